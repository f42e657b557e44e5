#include "pages/at_page.h"

#include <QVBoxLayout>
#include <memory>

#include "widgets/history_combo_box.h"
#include "modem/modem_jobs.h"
#include "modem/terminal.h"
#include "widgets/output_window_view.h"
#include "pages/output_page.h"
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
    m_Combo->SetText(Utf8ToCp1251("Введите АТ-команду"));
    m_Combo->setMaxVisibleItems(8);
    // The window over the command box, with 4 pixels left under the box.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(0);
    column->addWidget(m_Window);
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
    if (m_Space.StartJob(std::make_shared<AtSendJob>(*m_Window, text, lastSymbol)))
        m_Combo->AddAndSave(*m_Space.Config().Store());
}

}  // namespace zentavo::gui
