/*
 * Keeps the phone list and the log window in step with m_Setup and turns the group commands into
 * calls on it. Start gives the runner a GroupRunJob with this object as its view; the job's calls
 * come back through m_Host.WithTree, which runs them on the interface thread. Log lines go another
 * way, from the log's sink through the logLine signal to AppendLog.
 */
#include "pages/group_parts.h"

#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QTreeWidget>

#include "app/qt_text.h"

namespace zentavo::gui {

namespace {
constexpr int kPhoneColumnWidth = 200;  // at creation; the user may change it
}  // namespace

CGroupParts::CGroupParts(CProgramConfig& config, EnableSlots& enable, GuiHost& host,
                         JobRunner& runner, SettingsBoard& board, PickFile pick, QWidget* page)
    : QObject(page),
      m_Config(config),
      m_Enable(enable),
      m_Host(host),
      m_Runner(runner),
      m_Board(board),
      m_Pick(std::move(pick)),
      m_Setup(config) {
    m_PhoneList = new QTreeWidget(page);
    m_PhoneList->setObjectName(QStringLiteral("phoneList"));
    m_PhoneList->setColumnCount(1);
    m_PhoneList->setHeaderLabels({tr("Номер телефона")});
    m_PhoneList->setRootIsDecorated(false);
    m_PhoneList->setColumnWidth(0, kPhoneColumnWidth);
    m_PhoneList->header()->setStretchLastSection(false);
    // Connected after the first width is set, so that does not emit. The mode is unchanged here;
    // the signal is reused to have the page laid out to the new width.
    connect(m_PhoneList->header(), &QHeaderView::sectionResized, this,
            [this] { emit modeChanged(GroupMode()); });

    m_LogList = new QListWidget(page);
    m_LogList->setObjectName(QStringLiteral("logList"));
    m_LogList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The sink runs under the log's lock, on whichever thread logs: it only
    // posts the line (queued when the worker logs).
    connect(this, &CGroupParts::logLine, this, &CGroupParts::AppendLog);
    m_Setup.m_Log.SetSink([this](const std::string& line) { emit logLine(Q(line)); });

    // Runs with the sink in place, so lines logged during start-up reach the list.
    m_Setup.StartUp();
    FillPhoneList();
}

// The sink captures this and m_Setup outlives the destructor's body: a line logged later would
// emit from an object already half destroyed.
CGroupParts::~CGroupParts() { m_Setup.m_Log.SetSink({}); }

int CGroupParts::PhoneColumnWidth() const { return m_PhoneList->columnWidth(0); }

void CGroupParts::AppendLog(const QString& line) {
    // takeItem gives up ownership, hence the delete. Dropping before adding keeps the list at
    // kWindowLines at most.
    while (m_LogList->count() >= static_cast<int>(CGroupLog::kWindowLines))
        delete m_LogList->takeItem(0);
    m_LogList->addItem(line);
    m_LogList->setCurrentRow(m_LogList->count() - 1);
}

void CGroupParts::FillPhoneList() {
    m_PhoneList->clear();
    QList<QTreeWidgetItem*> items;
    for (const auto& r : m_Setup.m_Rows) items.push_back(new QTreeWidgetItem({Q(r)}));
    m_PhoneList->addTopLevelItems(items);
}

void CGroupParts::Show(const GroupBox& box) {
    m_Host.ShowMessage(box.m_Text, box.m_Icon, MsgButtons::Ok);
}

void CGroupParts::ToggleMode() {
    if (!m_Setup.ToggleMode()) return;
    m_Enable.SetGroup(GroupMode());
    emit modeChanged(GroupMode());
}

void CGroupParts::OpenList() {
    if (!GroupMode() || !m_Setup.m_State.IsIdle()) return;
    m_Enable.ClearAll();
    const QString path = m_Pick(false);
    if (!path.isEmpty()) {
        const GroupBox box = m_Setup.OpenList(QFile::encodeName(path).toStdString());
        FillPhoneList();
        Show(box);
    }
    // Reached on Cancel too, or the commands would stay disabled.
    m_Enable.SetAll();
}

void CGroupParts::SaveRows(const std::vector<std::string>& rows) {
    const QString path = m_Pick(true);
    if (path.isEmpty()) return;
    Show(m_Setup.SaveList(QFile::encodeName(path).toStdString(), rows));
}

void CGroupParts::SaveList() {
    if (!GroupMode()) return;
    // A run keeps its slot; the save leaves the flags to it.
    const bool running = !m_Setup.m_State.IsIdle();
    if (!running) m_Enable.ClearAll();
    SaveRows(m_Setup.m_Rows);
    // Goes by the state seen before the dialog, so the flags are given back only if they were
    // cleared here, even when a run ends meanwhile.
    if (!running) m_Enable.SetAll();
}

bool CGroupParts::Start() {
    if (!GroupMode() || !m_Setup.m_State.IsIdle()) return false;
    GroupJobSettings s;
    s.m_FilesFolder = m_Config.SequenceFolder();
    s.m_WaitAnsTime = static_cast<uint32_t>(m_Config.m_Values.WaitAnsTime);
    s.m_ConnectWaitAnsTime = static_cast<uint32_t>(m_Config.m_Values.ConnectWaitAnsTime);
    auto job = std::make_shared<GroupRunJob>(m_Board, m_Setup, *this, m_Setup.m_Rows, s);
    if (!m_Runner.Start(job)) return false;
    // Kept only once the runner has taken the job: after a refusal LastJob still gives the earlier
    // run.
    m_Job = std::move(job);
    return true;
}

void CGroupParts::Stop() {
    if (!GroupMode()) return;
    RequestGroupStop(m_Setup, m_Runner);
}

// An early return leaves only the group slot enabled, for the run just started or asked to stop.
void CGroupParts::Toolbar(bool firstTab) {
    m_Enable.SetOnly(EnableSlot::Group);
    if (firstTab && GroupMode()) {
        if (m_Setup.m_State.IsIdle()) {
            if (Start()) return;
        } else {
            Stop();
            return;
        }
    }
    // Nothing runs that would give the flags back.
    if (m_Setup.m_State.IsIdle() && !m_Runner.IsRunning()) m_Enable.SetAll();
}

void CGroupParts::StopForClose() { RequestGroupStop(m_Setup, m_Runner); }

// ---- the run's worker ------------------------------------------------------------

void CGroupParts::PhoneRowsChanged(const std::vector<std::string>& rows) {
    // m_Rows is replaced on the interface thread, where the open and save commands use it.
    m_Host.WithTree([&] {
        m_Setup.m_Rows = rows;
        FillPhoneList();
    });
}

void CGroupParts::SelectPhoneRow(int row) {
    m_Host.WithTree([&] {
        // Null when the row is outside the list; the selection then stays as it was.
        QTreeWidgetItem* item = m_PhoneList->topLevelItem(row);
        if (!item) return;
        m_PhoneList->setCurrentItem(item);
        m_PhoneList->scrollToItem(item);
    });
}

bool CGroupParts::AskSaveRemaining() {
    const QString text = tr("Сохранить список оставшихся номеров?");
    bool ok = false;
    // ok is filled by reference, so the answer counts on WithTree returning only after the lambda
    // has run.
    m_Host.WithTree([&] {
        ok = m_Host.Prompts().Message(text, MsgIcon::Question, MsgButtons::OkCancel,
                                      tr("Сохранить")) == MsgResult::Ok;
    });
    return ok;
}

void CGroupParts::SaveRemaining(const std::vector<std::string>& rows) {
    m_Host.WithTree([&] { SaveRows(rows); });
}

}  // namespace zentavo::gui
