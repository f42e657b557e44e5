/*
 * Runs one exchange job with the board at a time for the settings tree and the Commands tab. Start
 * and RunSync both claim m_Running first, check the request in Prepare on the calling thread, and
 * then hand over to Body, on a new worker thread or on the same one. Body picks the Do function,
 * which opens the port, runs handlers of m_Commands and closes the port again. Settings travel
 * through the image shared by m_Tree and m_Commands, so a write commits the tree before its
 * handlers run and a read refreshes the tree after them.
 */
#include "commands/board_jobs.h"

#include <utility>
#include <vector>

#include "params/cp1251.h"

namespace zentavo {

namespace {

void Inform(IHost& host, const char* utf8) {
    host.ShowMessage(Utf8ToCp1251(utf8), MsgIcon::Information);
}

// Sets every enable slot again when the job leaves, whatever the way out.
struct EnableOnExit {
    ButtonEnable& m_Enable;
    ~EnableOnExit() { m_Enable.SetAll(); }
};

}  // namespace

BoardJobs::BoardJobs(CComPort& port, LinkProvider link, SettingsTree& tree,
                     ButtonEnable& enable, IHost& host)
    : m_Port(port),
      m_LinkProvider(std::move(link)),
      m_Tree(tree),
      m_Enable(enable),
      m_Host(host),
      m_Commands(port, tree.m_Image) {
    // The hook captures this, which stays valid because the class can't be copied and m_Commands
    // is its own member.
    m_Commands.m_CommitIdType = [this] { CommitIdType(); };
}

// The worker uses the members through this, so it must be joined before they go; destroying a
// joinable std::thread would also end the program.
BoardJobs::~BoardJobs() { Wait(); }

// Joins while holding the lock, so a Start on another thread waits here too. The worker never
// takes m_ThreadLock, so the join can't deadlock on it, and a second Wait finds nothing joinable
// and returns at once.
void BoardJobs::Wait() {
    std::lock_guard lock(m_ThreadLock);
    if (m_Thread.joinable()) m_Thread.join();
}

void BoardJobs::CommitIdType() {
    // The identifier request sends the type chosen in the tree.
    m_Host.WithTree([this] {
        const int row = m_Tree.FindRowByParamId(69);
        // Without such a row the image keeps the value it had.
        if (row >= 0) m_Tree.ConvertRow(ConvertDir::ToImage, row, 69);
    });
}

bool BoardJobs::OpenPort() {
    const LinkSettings s = m_LinkProvider ? m_LinkProvider() : LinkSettings{};
    // The handlers get the same copy the port is opened with, so routing and line settings agree
    // for the whole job even if the provider's answer changes meanwhile.
    m_Commands.m_Link = s;
    return m_Port.Open(s);
}

// The two walks pass with groupId 0, since DoWalk collects the groups itself, and Control checks
// only the command table. For a selected row the tree is expanded first, because row numbers count
// the fully expanded tree. The handler must exist for the direction asked: a block that can be
// read but not written passes for ReadSelected and fails for WriteSelected.
bool BoardJobs::Prepare(Kind kind, int row, int& groupId) {
    groupId = 0;
    if (kind == Kind::ReadAll || kind == Kind::WriteAll) return true;
    if (kind == Kind::Control) return CBoardCommands::ControlForRow(row) != nullptr;
    bool found = false;
    m_Host.WithTree([&] {
        m_Tree.ExpandAll(m_Tree.Root());
        if (ParamItem* item = ParamTree::ItemOf(m_Tree.NodeAtRow(row))) {
            groupId = item->m_GroupId;
            found = true;
        }
    });
    m_Host.TreeChanged();
    return found && CBoardCommands::HasHandler(groupId, kind == Kind::ReadSelected);
}

bool BoardJobs::Start(Kind kind, int row) {
    bool idle = false;
    // Claims the runner in one atomic step, so two callers can't both get through. A refused call
    // leaves the flags and m_LastResult alone.
    if (!m_Running.compare_exchange_strong(idle, true)) return false;
    // A control command with another row leaves the flags as they are.
    if (kind != Kind::Control) m_Enable.ClearAll();
    int groupId = 0;
    if (!Prepare(kind, row, groupId)) {
        // Gives back only what was cleared above; for Control nothing has been cleared yet.
        if (kind != Kind::Control) m_Enable.SetAll();
        m_LastResult = JobResult::NothingToDo;
        m_Running = false;
        return false;
    }
    m_Enable.ClearAll();
    std::lock_guard lock(m_ThreadLock);
    // A finished thread stays joinable until joined, and assigning over a joinable std::thread
    // ends the program.
    if (m_Thread.joinable()) m_Thread.join();  // the previous job has finished its work
    m_Thread = std::thread([this, kind, row, groupId] {
        // The result is stored before m_Running drops, so whoever sees IsRunning false reads this
        // job's result and not the one before.
        m_LastResult = Body(kind, row, groupId);
        m_Running = false;
    });
    return true;
}

JobResult BoardJobs::RunSync(Kind kind, int row) {
    bool idle = false;
    if (!m_Running.compare_exchange_strong(idle, true)) return JobResult::Busy;
    if (kind != Kind::Control) m_Enable.ClearAll();
    int groupId = 0;
    JobResult r = JobResult::NothingToDo;
    if (Prepare(kind, row, groupId)) {
        m_Enable.ClearAll();
        r = Body(kind, row, groupId);
    } else if (kind != Kind::Control) {
        m_Enable.SetAll();
    }
    m_LastResult = r;
    m_Running = false;
    return r;
}

bool BoardJobs::StartReadSelected(int row) { return Start(Kind::ReadSelected, row); }
bool BoardJobs::StartWriteSelected(int row) { return Start(Kind::WriteSelected, row); }
bool BoardJobs::StartReadAll(int selectedRow) { return Start(Kind::ReadAll, selectedRow); }
bool BoardJobs::StartWriteAll(int selectedRow) { return Start(Kind::WriteAll, selectedRow); }
bool BoardJobs::StartControl(int commandsRow) { return Start(Kind::Control, commandsRow); }

JobResult BoardJobs::ReadSelected(int row) { return RunSync(Kind::ReadSelected, row); }
JobResult BoardJobs::WriteSelected(int row) { return RunSync(Kind::WriteSelected, row); }
JobResult BoardJobs::ReadAll(int selectedRow) { return RunSync(Kind::ReadAll, selectedRow); }
JobResult BoardJobs::WriteAll(int selectedRow) { return RunSync(Kind::WriteAll, selectedRow); }
JobResult BoardJobs::Control(int commandsRow) { return RunSync(Kind::Control, commandsRow); }

JobResult BoardJobs::Body(Kind kind, int row, int groupId) {
    EnableOnExit enableOnExit{m_Enable};
    // Reset once per job and not per handler, so a walk adds up the errors of all its blocks.
    m_Commands.m_BoardErrorCount = 0;
    switch (kind) {
        case Kind::ReadSelected: return DoReadSelected(row, groupId);
        case Kind::WriteSelected: return DoWriteSelected(groupId);
        case Kind::ReadAll: return DoWalk(true, row);
        case Kind::WriteAll: return DoWalk(false, row);
        case Kind::Control: return DoControl(row);
    }
    return JobResult::NothingToDo;
}

JobResult BoardJobs::DoReadSelected(int row, int groupId) {
    if (!OpenPort()) return JobResult::OpenFailed;
    const int r = m_Commands.Run(groupId, true);
    // Any non-zero value ends the job here, whereas DoWalk passes over negative ones.
    if (r != 0) {
        m_Port.Close();
        return r == 1 ? JobResult::ExchangeFailed : JobResult::Stopped;
    }
    // Closed before the message box, so the port isn't held while the box waits for its reader.
    m_Port.Close();
    m_Host.WithTree([this] { m_Tree.RefreshAll(); });
    m_Host.TreeChanged();
    m_Host.SizeColumns();
    m_Host.SelectRow(row);
    Inform(m_Host, "Данные о выделенном параметре считаны из модема");
    return JobResult::Done;
}

JobResult BoardJobs::DoWriteSelected(int groupId) {
    if (!OpenPort()) return JobResult::OpenFailed;
    // Commits the whole tree, not just the selected row, and must come before Run, whose handlers
    // work on that image.
    m_Host.WithTree([this] { m_Tree.CommitAll(); });
    m_Host.TreeChanged();
    // Cleared so that the test before the confirmation reflects this write alone. After a board
    // error the job still returns Done, just without the message.
    m_Commands.m_BoardError = false;
    const int r = m_Commands.Run(groupId, false);
    if (r != 0) {
        m_Port.Close();
        return r == 1 ? JobResult::ExchangeFailed : JobResult::Stopped;
    }
    m_Port.Close();
    m_Host.SizeColumns();
    if (!m_Commands.m_BoardError) Inform(m_Host, "Данные о выделенном параметре записаны в модем");
    return JobResult::Done;
}

JobResult BoardJobs::DoWalk(bool read, int selectedRow) {
    if (!OpenPort()) return JobResult::OpenFailed;
    // The GroupIds of all rows, taken once: nothing may rebuild the tree
    // while a job runs, and the walk then needs no more tree access.
    std::vector<int> groups;
    m_Host.WithTree([&] {
        m_Tree.ExpandAll(m_Tree.Root());
        if (!read) m_Tree.CommitAll();
        const int rows = m_Tree.RowCount();
        groups.reserve(static_cast<std::size_t>(rows));
        for (int i = 0; i < rows; ++i) {
            ParamItem* item = ParamTree::ItemOf(m_Tree.NodeAtRow(i));
            // A row without an item still gets an entry, which keeps the index in groups equal to
            // the row number that SelectRow needs.
            groups.push_back(item ? item->m_GroupId : 0);
        }
    });
    m_Host.TreeChanged();
    const int remembered = selectedRow >= 0 ? selectedRow : 1;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // Rows of one block carry one GroupId: run its handler once.
        if (i > 0 && groups[i] == groups[i - 1]) continue;
        m_Host.SelectRow(static_cast<int>(i));
        const int r = m_Commands.Run(groups[i], read);
        // Negative results don't end the walk; it goes on with the next row.
        if (r > 0) {
            m_Port.Close();
            return r == 1 ? JobResult::ExchangeFailed : JobResult::Stopped;
        }
        // Asked only after a handler has returned, so no block is cut short; repeated rows skipped
        // above don't ask.
        if (!read && m_StopRequested && m_StopRequested()) break;
    }
    if (read) {
        m_Port.Close();
        m_Host.WithTree([this] { m_Tree.RefreshAll(); });
        m_Host.TreeChanged();
        m_Host.SizeColumns();
        m_Host.SelectRow(remembered);
        Inform(m_Host, "Данные считаны из модема");
    } else {
        m_Host.SizeColumns();
        m_Host.SelectRow(remembered);
        m_Port.Close();
        Inform(m_Host, "Данные записаны в модем");
    }
    return JobResult::Done;
}

JobResult BoardJobs::DoControl(int row) {
    if (!OpenPort()) return JobResult::OpenFailed;
    m_Host.TreeChanged();
    const int r = m_Commands.Control(row);
    // Every non-zero result counts as a failed exchange; there is no Stopped case as with Run.
    if (r != 0) {
        m_Port.Close();
        return JobResult::ExchangeFailed;
    }
    m_Port.Close();
    m_Host.SizeColumns();
    Inform(m_Host, "Команда передана в модем");
    return JobResult::Done;
}

}  // namespace zentavo
