#include "fleet/fleet_window.h"

#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <ctime>
#include <optional>

#include "fleet/fleet_history_dialog.h"
#include "fleet/fleet_phones.h"
#include "fleet/fleet_session.h"
#include "fleet/fleet_table_model.h"
#include "fleet/run_draft.h"

namespace zentavo::gui {

using fleet::FleetEnd;
using fleet::NumberState;
using fleet::RunInfo;
using fleet::RunStatus;

namespace {

std::optional<FleetStartValues>& StartOverride() {
    static std::optional<FleetStartValues> values;
    return values;
}

QString U8(const std::string& s) { return QString::fromStdString(s); }

// A store as the core takes it: a server's connection string as UTF-8, a
// file's path in the system's encoding.
std::string StoreAddress8(const QString& text) {
    const std::string utf8 = text.toStdString();
    return fleet::IsServerStore(utf8) ? utf8 : QFile::encodeName(text).toStdString();
}

QString EndText(FleetEnd end) {
    switch (end) {
    case FleetEnd::AllDone: return QCoreApplication::translate("FleetWindow", "все номера записаны");
    case FleetEnd::BoardErrors: return QCoreApplication::translate("FleetWindow", "все номера записаны, часть плат сообщила об ошибках");
    case FleetEnd::Remaining: return QCoreApplication::translate("FleetWindow", "остались незаписанные номера");
    case FleetEnd::Stopped: return QCoreApplication::translate("FleetWindow", "остановлен");
    case FleetEnd::Halted: return QCoreApplication::translate("FleetWindow", "остановлен: превышен порог отказов");
    case FleetEnd::StoreFailed: return QCoreApplication::translate("FleetWindow", "ошибка хранилища");
    }
    return {};
}

}  // namespace

void SetFleetStartValues(const FleetStartValues& values) {
    const bool any = !values.m_Ports.isEmpty() || !values.m_PhoneList.isEmpty() ||
                     !values.m_Settings.isEmpty() || !values.m_Store.isEmpty();
    StartOverride() = any ? std::optional(values) : std::nullopt;
}

FleetWindow::FleetWindow(Workspace& ws, QWidget* parent)
    : QWidget(parent, Qt::Window), m_Space(ws), m_Host(this),
      m_Now([] { return static_cast<int64_t>(std::time(nullptr)); }) {
    setWindowTitle(tr("Запись в парк плат"));
    setObjectName(QStringLiteral("fleetWindow"));
    const FleetStartValues start = StartOverride().value_or(ws.FleetStart());
    const QString storePath = start.m_Store.isEmpty()
                                  ? U8(fleet::DefaultStorePath(ws.Config().m_ProgramFolder))
                                  : start.m_Store;
    m_Form = new FleetForm(start.m_Ports, start.m_Settings, start.m_PhoneList, storePath, this);

    m_Start = new QPushButton(tr("Старт"), this);
    m_Start->setToolTip(tr("Создать рассылку из файла настроек и списка номеров и начать запись"));
    m_Stop = new QPushButton(tr("Стоп"), this);
    m_Stop->setToolTip(tr("Дописать платы, которые пишутся сейчас, и завершить звонки"));
    m_Resume = new QPushButton(tr("Продолжить"), this);
    m_Resume->setToolTip(tr("Продолжить выбранную рассылку на отмеченных модемах"));
    m_Retry = new QPushButton(tr("Повторить неудачные"), this);
    m_Retry->setToolTip(tr("Вернуть неудачным номерам выбранной рассылки их попытки"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_Start, m_Stop, m_Resume, m_Retry}) buttons->addWidget(b);
    buttons->addStretch(1);

    m_Bar = new FleetCountsBar(this);
    m_Table = new FleetRunTable(this);

    auto* v = new QVBoxLayout(this);
    v->addWidget(m_Form);
    v->addLayout(buttons);
    v->addWidget(m_Bar);
    v->addWidget(m_Table, 1);

    connect(m_Form, &FleetForm::settingsPickClicked, this, &FleetWindow::ChooseSettingsFile);
    connect(m_Form, &FleetForm::phonesPickClicked, this, &FleetWindow::ChoosePhoneList);
    connect(m_Form, &FleetForm::openStoreClicked, this, [this] {
        // The field shows a server without its connection string: opened again as it was.
        const QString text = StoreField()->text().trimmed();
        OpenStore(m_Store && text == m_StoreShown ? U8(m_StoreAddress) : text);
    });
    connect(m_Form, &FleetForm::runChosen, this, [this] { Refresh(); });
    connect(m_Start, &QPushButton::clicked, this, [this] { StartRun(); });
    connect(m_Stop, &QPushButton::clicked, this, &FleetWindow::StopRun);
    connect(m_Resume, &QPushButton::clicked, this, [this] { ResumeRun(); });
    connect(m_Retry, &QPushButton::clicked, this, &FleetWindow::RetryFailed);
    connect(m_Table, &FleetRunTable::historyAsked, this, &FleetWindow::OpenHistory);

    // The store is read again once a second: runs of other processes show too.
    m_Timer = new QTimer(this);
    m_Timer->setInterval(1000);
    connect(m_Timer, &QTimer::timeout, this, &FleetWindow::Refresh);
    m_Timer->start();

    resize(1100, 760);
    OpenStore(storePath);
}

FleetWindow::~FleetWindow() {
    // Before the host goes: the session's last hand-overs land in it.
    m_Session.reset();
}

void FleetWindow::showEvent(QShowEvent* e) {
    // The base class goes first. Qt already counts the widget as visible during its show event, so
    // Refresh passes its visibility test and the figures are current at once, without waiting for
    // the timer.
    QWidget::showEvent(e);
    Refresh();
}

void FleetWindow::SetClock(std::function<int64_t()> now) {
    m_Now = std::move(now);
    // The rate window and the time left depend on the current time, so they are worked out again
    // with the new clock.
    ShowProgress();
}

bool FleetWindow::OpenStore(const QString& path) {
    if (Running()) return false;
    std::string error;
    const std::string address = StoreAddress8(path);
    std::unique_ptr<fleet::IFleetStore> store = fleet::OpenFleetStore(address, error);
    if (!store) {
        m_Store.reset();
        m_StoreAddress.clear();
        m_StoreShown.clear();
        // A connection string may hold a password: it leaves the field.
        if (fleet::IsServerStore(address)) StoreField()->clear();
        m_Form->ClearRuns();
        Model()->SetRows({});
        StatusLabel()->setText(U8(error));
        Refuse(tr("Не удалось открыть хранилище: %1").arg(U8(error)));
        UpdateButtons();
        return false;
    }
    // A server is shown as the store names it, never by its connection string.
    m_StoreShown = fleet::IsServerStore(address) ? U8(store->Where()) : path;
    m_StoreAddress = address;
    m_Store = std::move(store);
    StoreField()->setText(m_StoreShown);
    m_Form->ForgetRuns();
    Refresh();
    return true;
}

void FleetWindow::Refresh() {
    // A closed window reads nothing until it is shown again.
    if (!isVisible() && !Running()) return;
    if (!m_Store) {
        UpdateButtons();
        return;
    }
    std::string error;
    std::vector<RunInfo> runs;
    std::vector<fleet::NumberRow> rows;
    if (!m_Store->ListRuns(runs, error)) {
        // The store may be busy with a writer for a moment: say so, try again next second.
        StatusLabel()->setText(U8(error));
        return;
    }
    m_Form->ShowRuns(runs);
    const QString run = CurrentRun();
    if (!run.isEmpty() && !m_Store->Numbers(run.toStdString(), rows, error)) {
        StatusLabel()->setText(U8(error));
        return;
    }
    Model()->SetRows(std::move(rows));
    QString status;
    if (const RunInfo* r = m_Form->ChosenRun())
        status = tr("Рассылка «%1»: %2; файл настроек %3")
                     .arg(run, FleetRunStatusText(r->m_Status), U8(r->m_SettingsName));
    if (Running()) status += tr("; работает в этом окне");
    StatusLabel()->setText(status);
    ShowProgress();
    UpdateButtons();
}

void FleetWindow::ShowProgress() {
    const RunInfo* r = m_Form->ChosenRun();
    const int maxAttempts = r ? r->m_Options.m_MaxAttempts : fleet::RunOptions{}.m_MaxAttempts;
    m_Progress = MeasureProgress(Model()->AllRows(), maxAttempts, m_Now());
    m_Bar->Show(m_Progress);
}

void FleetWindow::UpdateButtons() {
    const bool store = m_Store != nullptr;
    const bool chosen = store && !CurrentRun().isEmpty();
    const RunInfo* r = m_Form->ChosenRun();
    const RunStatus status = r ? r->m_Status : RunStatus::Finished;
    m_Start->setEnabled(store && !Running());
    m_Resume->setEnabled(chosen && !Running());
    // A run of another process is stopped through the store, as `fleet stop` does.
    m_Stop->setEnabled(Running() ? !m_Session->StopRequested() : chosen && status == RunStatus::Active);
    m_Retry->setEnabled(chosen && m_Progress.m_Counts.Of(NumberState::Failed) > 0);
    m_Form->OpenStoreButton()->setEnabled(!Running());
    StoreField()->setEnabled(!Running());
}

void FleetWindow::Refuse(const QString& text) {
    m_Space.Prompts().Message(text, MsgIcon::Warning, MsgButtons::Ok, windowTitle());
}

void FleetWindow::AppendLog(const QString& line) { m_Table->AppendLog(m_Now(), line); }

bool FleetWindow::StartRun() {
    if (Running() || !m_Store) return false;
    if (CheckedPorts().empty()) {
        Refuse(tr("Отметьте порты модемов, через которые звонить."));
        return false;
    }
    fleet::RunDraft draft;
    const QString refusal = m_Form->Draft(m_Space.Config(), m_Now(), draft);
    if (!refusal.isEmpty()) {
        Refuse(refusal);
        return false;
    }
    if (!draft.m_Refused.empty()) {
        QStringList refused;
        for (const fleet::RefusedLine& r : draft.m_Refused) refused << U8(fleet::RefusedLineText(r));
        const QString text = tr("Эти строки списка номеров не приняты:\n%1\n\n"
                                "Начать запись без них?")
                                 .arg(refused.join(QLatin1Char('\n')));
        if (m_Space.Prompts().Message(text, MsgIcon::Question, MsgButtons::OkCancel, windowTitle()) !=
            MsgResult::Ok)
            return false;
    }

    const RunInfo& info = draft.m_Run;
    std::string error;
    if (!m_Store->CreateRun(info, draft.m_Phones, error)) {
        Refuse(error.empty() ? tr("Рассылка «%1» уже есть в хранилище.").arg(U8(info.m_Name))
                             : U8(error));
        return false;
    }
    NameField()->clear();
    Refresh();
    ChooseRun(U8(info.m_Name));
    AppendLog(tr("Рассылка «%1»: %n номеров, файл настроек %2", nullptr, static_cast<int>(draft.m_Phones.size()))
                  .arg(U8(info.m_Name), U8(info.m_SettingsName)));
    return Work(U8(info.m_Name));
}

bool FleetWindow::ResumeRun() {
    const QString run = CurrentRun();
    if (Running() || !m_Store || run.isEmpty()) return false;
    if (CheckedPorts().empty()) {
        Refuse(tr("Отметьте порты модемов, через которые звонить."));
        return false;
    }
    // The pool makes the run active again.
    return Work(run);
}

bool FleetWindow::Work(const QString& run) {
    const std::vector<std::string> ports = CheckedPorts();
    std::string error;
    // The session gets its own store object because the pool uses it on other threads, while the
    // window goes on reading m_Store from the interface thread.
    std::unique_ptr<fleet::IFleetStore> store = fleet::OpenFleetStore(m_StoreAddress, error);
    if (!store) {
        Refuse(tr("Не удалось открыть хранилище: %1").arg(U8(error)));
        return false;
    }
    // From the pool's threads: handed over, never a widget touched there.
    FleetSession::Hooks hooks;
    hooks.attempt = [this](const fleet::AttemptRecord& r) {
        // The record is captured by value: the hook's reference need not outlive the call, and the
        // posted function runs later on the interface thread.
        m_Host.Post([this, r] {
            QString line = tr("%1 через %2: %3")
                               .arg(U8(r.m_Phone), U8(r.m_Modem), FleetStateAndReason(r.m_Result, r.m_Reason));
            if (!r.m_Message.empty()) line += QStringLiteral(" - ") + FleetMessageText(r.m_Message);
            AppendLog(line);
            Refresh();
        });
    };
    hooks.note = [this](const std::string& line) { m_Host.Post([this, line] { AppendLog(U8(line)); }); };
    // Ended joins the pool's thread, so it cannot run on that thread, which would be waiting for
    // itself. Posting it lets the thread finish.
    hooks.ended = [this](FleetEnd end) { m_Host.Post([this, end] { Ended(end); }); };
    m_Session = std::make_unique<FleetSession>(std::move(store), run.toStdString(), std::move(hooks));
    fleet::FleetPool& pool = m_Session->Pool();
    // The pool is set up in full before Start, since its thread begins reading these fields at
    // once.
    pool.m_Ports = ports;
    pool.m_Link = m_Space.CurrentLink();
    pool.m_ProgramFolder = m_Space.Config().m_ProgramFolder;
    pool.m_ProfileFile = m_Space.CurrentProfile().m_ProfileFileName;
    // Runs after the window's own values are in place, so a setup function can replace them.
    if (m_PoolSetup) m_PoolSetup(pool);
    m_Session->Start();
    AppendLog(tr("Рассылка «%1»: запись через %n модем(а/ов)", nullptr, static_cast<int>(ports.size())).arg(run));
    Refresh();
    return true;
}

void FleetWindow::StopRun() {
    if (Running()) {
        // Only asks. The session stays until its ended hook has been posted and Ended has run, so
        // the window keeps responding in the meantime.
        m_Session->RequestStop();
        AppendLog(tr("Остановка: платы, которые пишутся, будут дописаны"));
        UpdateButtons();
        return;
    }
    const QString run = CurrentRun();
    if (!m_Store || run.isEmpty()) return;
    std::string error;
    // With no session here the request is written to the store as a status, for whichever process
    // works the run to find.
    if (!m_Store->SetRunStatus(run.toStdString(), RunStatus::StopRequested, error)) {
        Refuse(U8(error));
        return;
    }
    AppendLog(tr("Рассылка «%1»: запрошена остановка").arg(run));
    Refresh();
}

void FleetWindow::RetryFailed() {
    const QString run = CurrentRun();
    if (!m_Store || run.isEmpty()) return;
    std::string error;
    // Refresh below rereads the numbers, so the table and the time left take in the attempts given
    // back.
    if (!m_Store->RetryFailed(run.toStdString(), m_Now(), error)) {
        Refuse(U8(error));
        return;
    }
    AppendLog(tr("Рассылка «%1»: неудачным номерам возвращены попытки").arg(run));
    Refresh();
}

void FleetWindow::Ended(FleetEnd end) {
    // A posted call can arrive when the session is already gone; there is nothing left to close
    // then.
    if (!m_Session) return;
    // The name is copied first because the session that holds it is destroyed two lines on.
    const QString run = U8(m_Session->RunName());
    // The ended hook is the thread's last act, so this wait is short.
    m_Session->Join();
    m_Session.reset();
    AppendLog(tr("Рассылка «%1»: %2").arg(run, EndText(end)));
    Refresh();
    // Emitted last, when the session is gone and the display is up to date, so a slot may start
    // another run straight away.
    emit runEnded(static_cast<int>(end));
}

void FleetWindow::OpenHistory(int row) {
    const fleet::NumberRow* r = Model()->RowAt(row);
    if (!r || !m_Store) return;
    const std::string phone = r->m_Phone;
    std::vector<fleet::AttemptRecord> records;
    std::string error;
    if (!m_Store->History(phone, records, error)) {
        Refuse(U8(error));
        return;
    }
    FleetHistoryDialog dlg(U8(phone), std::move(records), this);
    m_Space.Prompts().RunDialog(dlg);
}

}  // namespace zentavo::gui
