#pragma once
// Board jobs: read/write the selected block, read/write all blocks of the
// settings tree, and the control commands of the Commands tab. Each job opens
// the port, runs the handlers of src/core/commands/board_commands.h, closes
// the port and reports through the host; ButtonEnable is cleared before a job
// starts and set again on every way out.
//
// Use from a window: call a Start* function on the interface thread; it
// returns false when nothing was started (a job is running, no row, no
// handler), and otherwise the job runs on a worker thread of its own. The
// worker does every tree operation inside IHost::WithTree and never touches a
// widget. IsRunning/Wait/LastResult follow the job; the destructor waits for it.
// Wait blocks: on the interface thread call it only once IsRunning is false
// (a running job may still be waiting in WithTree or ShowMessage for that thread).
//
// Use without a window (command-line tool, tests): the synchronous functions
// run the same job on the calling thread and return its result.
//
// Messages shown (Windows-1251, information icon) on success:
//   read selected  "Данные о выделенном параметре считаны из модема"
//   write selected "Данные о выделенном параметре записаны в модем" (not after a board error)
//   read all       "Данные считаны из модема"
//   write all      "Данные записаны в модем"
//   control        "Команда передана в модем"
// A port that cannot be opened and a failed exchange are shown by the link
// (unless its m_Silent is set) and end the job without the confirmation.
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "button_enable.h"
#include "commands/board_commands.h"
#include "host.h"
#include "link/com_port.h"
#include "link/link_settings.h"
#include "params/settings_tree.h"

namespace zentavo {

enum class JobResult {
    Done,            // the job ran to its confirmation
    NothingToDo,     // no row, a row without a handler: no port was opened
    Busy,            // another job is running
    OpenFailed,      // the port could not be opened
    ExchangeFailed,  // a handler's exchange failed (after its tries)
    Stopped,         // a handler returned 2 (89 index mismatch, production board error)
};

class BoardJobs {
public:
    using LinkProvider = std::function<LinkSettings()>;

    BoardJobs(CComPort& port, LinkProvider link, SettingsTree& tree, ButtonEnable& enable,
              IHost& host);
    ~BoardJobs();
    BoardJobs(const BoardJobs&) = delete;
    BoardJobs& operator=(const BoardJobs&) = delete;

    // Worker-thread jobs. `row` is a row of the settings tree (display order,
    // whole tree expanded); `selectedRow` is the row re-selected after a
    // walk (-1: row 1). Control takes a row of the Commands tree (1..4).
    bool StartReadSelected(int row);
    bool StartWriteSelected(int row);
    bool StartReadAll(int selectedRow = -1);
    bool StartWriteAll(int selectedRow = -1);
    bool StartControl(int commandsRow);
    bool IsRunning() const { return m_Running.load(); }
    void Wait();
    JobResult LastResult() const { return m_LastResult.load(); }

    // The same jobs on the calling thread.
    JobResult ReadSelected(int row);
    JobResult WriteSelected(int row);
    JobResult ReadAll(int selectedRow = -1);
    JobResult WriteAll(int selectedRow = -1);
    JobResult Control(int commandsRow);

    // The handlers (production flag, group log sink, board-error flag).
    CBoardCommands& Commands() { return m_Commands; }
    // Board error codes seen during the last job (reads, writes, control).
    int BoardErrorCount() const { return m_Commands.m_BoardErrorCount.load(); }

    // Asked after each handler of write all: true leaves the walk (group run stop).
    std::function<bool()> m_StopRequested;

private:
    enum class Kind { ReadSelected, WriteSelected, ReadAll, WriteAll, Control };
    bool Start(Kind kind, int row);
    JobResult RunSync(Kind kind, int row);
    // Checks done before a worker starts (row and handler); false: nothing to do.
    bool Prepare(Kind kind, int row, int& groupId);
    JobResult Body(Kind kind, int row, int groupId);
    JobResult DoReadSelected(int row, int groupId);
    JobResult DoWriteSelected(int groupId);
    JobResult DoWalk(bool read, int selectedRow);
    JobResult DoControl(int row);
    bool OpenPort();
    void CommitIdType();

    CComPort& m_Port;
    LinkProvider m_LinkProvider;
    SettingsTree& m_Tree;
    ButtonEnable& m_Enable;
    IHost& m_Host;
    CBoardCommands m_Commands;

    std::mutex m_ThreadLock;  // guards m_Thread between Start and Wait
    std::thread m_Thread;
    std::atomic<bool> m_Running{false};
    std::atomic<JobResult> m_LastResult{JobResult::NothingToDo};
};

}  // namespace zentavo
