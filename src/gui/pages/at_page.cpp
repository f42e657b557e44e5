#include "pages/at_page.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "widgets/history_combo_box.h"
#include "modem/modem_jobs.h"
#include "modem/terminal.h"
#include "widgets/output_window_view.h"
#include "pages/output_page.h"
#include "app/qt_text.h"
#include "params/cp1251.h"
#include "workspace.h"

namespace zentavo::gui {

CAtPage::CAtPage(Workspace& ws, QWidget* parent) : CPage(ws, parent, "atPage") {
    m_Window = new COutputWindowView(WindowKind::AtCommands, this);
    m_Window->setObjectName(QStringLiteral("atList"));
    m_Combo = new HistoryComboBox(kAtHistorySection, kHistoryPrefix, true, this);
    m_Combo->setObjectName(QStringLiteral("atCombo"));
    m_Combo->Load(*ws.Config().Store());
    // After start-up the box always shows the prompt, as ordinary text.
    m_Combo->SetText(Cp(tr("Введите АТ-команду")));
    m_Combo->setMaxVisibleItems(8);
    m_Combo->UseTerminalKeys();
    // Enter runs "Передать команду" itself, under the same enable rule.
    connect(m_Combo, &HistoryComboBox::entered, this, [this] { emit commandRequested(Cmd::AtSend); });

    IConfigStore& store = *ws.Config().Store();
    m_AutoAnswer = new QCheckBox(tr("Принимать ответ автоматически"), this);
    m_AutoAnswer->setObjectName(QStringLiteral("atAutoAnswer"));
    m_AutoAnswer->setChecked(store.GetInt(kConfigSection, kAtAutoAnswerKey, 0) == 1);
    m_AnswerDelay = new QSpinBox(this);
    m_AnswerDelay->setObjectName(QStringLiteral("atAnswerDelay"));
    m_AnswerDelay->setRange(0, kAtAnswerDelayMax);
    m_AnswerDelay->setSingleStep(100);
    m_AnswerDelay->setSuffix(tr(" мс"));
    m_AnswerDelay->setValue(std::clamp(
        store.GetInt(kConfigSection, kAtAnswerDelayKey, kAtAnswerDelayDefault), 0, kAtAnswerDelayMax));
    m_AnswerDelay->setEnabled(m_AutoAnswer->isChecked());
    // Kept at once, as the terminator items are.
    connect(m_AutoAnswer, &QCheckBox::toggled, this, [this](bool on) {
        m_Space.Config().Store()->SetInt(kConfigSection, kAtAutoAnswerKey, on ? 1 : 0);
        m_AnswerDelay->setEnabled(on);
    });
    connect(m_AnswerDelay, &QSpinBox::valueChanged, this, [this](int ms) {
        m_Space.Config().Store()->SetInt(kConfigSection, kAtAnswerDelayKey, ms);
    });
    auto* options = new QHBoxLayout;
    options->setContentsMargins(2, 2, 2, 2);
    options->addWidget(m_AutoAnswer);
    options->addWidget(new QLabel(tr("через"), this));
    options->addWidget(m_AnswerDelay);
    options->addStretch(1);

    // The window over the command box, with 4 pixels left under the box;
    // the automatic answer's row between them.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(0);
    column->addWidget(m_Window);
    column->addLayout(options);
    column->addWidget(m_Combo);

    On({Cmd::WriteSelected, Cmd::AtSend}, [this] { Send(); });
    On({Cmd::ReadSelected, Cmd::AtReceive},
       [this] { m_Space.StartJob(std::make_shared<AtAnswerJob>(*m_Window)); });
    On({Cmd::ClearWindow, Cmd::AtClear}, [this] { m_Window->ClearLines(); });
    On({Cmd::Save, Cmd::AtSave}, [this] { SaveWindowLines(m_Space, *m_Window); });
}

void CAtPage::Send() {
    const std::string text = m_Combo->Text();  // as typed, blanks and all
    const uint8_t lastSymbol = m_Space.Config().m_Values.LastSymbol;
    // A command the one-byte length cannot carry is refused by the job before
    // anything changes; the history keeps only what was sent.
    auto job = std::make_shared<AtSendJob>(*m_Window, text, lastSymbol);
    if (m_AutoAnswer->isChecked()) {
        static SystemClock clock;  // no state: outlives any job
        job->FetchAnswerAfter(m_AnswerDelay->value(), clock);
    }
    if (m_Space.StartJob(job)) m_Combo->AddAndSave(*m_Space.Config().Store());
}

}  // namespace zentavo::gui
