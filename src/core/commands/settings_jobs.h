#pragma once
// The jobs of the settings tree and the Commands tab: read/write the selected
// block, read/write all blocks, and the control commands. They run on a
// JobRunner (commands/job_runner.h) and move values through the handlers of
// commands/board_commands.h and the tree's SettingsImage.
//
// Messages shown (Windows-1251, information icon) on success:
//   read selected  "Данные о выделенном параметре считаны из модема"
//   write selected "Данные о выделенном параметре записаны в модем" (not after a board error)
//   read all       "Данные считаны из модема"
//   write all      "Данные записаны в модем"
//   control        "Команда передана в модем"
// A port that cannot be opened and a failed exchange are shown by the link
// (unless it is Silent()) and end the job without the confirmation.
//
// Read all and write all move the host's progress bar, one step a block
// (the titles are the menu's "Читать все настройки" / "Записать все
// настройки"). With the board's m_VerifyWrites on, write all and write
// selected read every written block back (commands/write_check.h); a
// difference replaces the confirmation with one error box listing them and
// the job ends VerifyFailed.
//
//   SettingsBoard board(port, tree);
//   runner.Start(std::make_shared<ReadAllJob>(board, selectedRow));
//   JobResult r = runner.Run(WriteSelectedJob{board, row});
#include <string>
#include <vector>

#include "commands/board_commands.h"
#include "commands/job_runner.h"
#include "commands/write_check.h"
#include "params/settings_tree.h"

namespace zentavo {

// The settings tree and the handlers that fill and send its image: what the
// settings jobs work on. One per tree, living as long as the tree and the port.
class SettingsBoard {
public:
    SettingsBoard(CComPort& port, SettingsTree& tree);
    SettingsBoard(const SettingsBoard&) = delete;
    SettingsBoard& operator=(const SettingsBoard&) = delete;

    // Board error codes seen during the last job (reads, writes, control).
    int BoardErrorCount() const { return m_Commands.m_BoardErrorCount.load(); }

    SettingsTree& m_Tree;
    // The handlers (production flag, group log sink, board-error flag).
    CBoardCommands m_Commands;
    // Verify after write: read back what write all / write selected wrote
    // (the window's "Проверять запись", zentavo-cli --verify). Off by default.
    std::atomic<bool> m_VerifyWrites{false};
};

// Common ground of the jobs below: the handlers take the job's link settings
// and the identifier request reads the type from the tree.
class SettingsJob : public IBoardJob {
public:
    explicit SettingsJob(SettingsBoard& board) : m_Board(board) {}
    // What the last read-back found (empty: it matched or did not run).
    std::vector<WriteDifference> m_Differences;
    // What the block that ended the job Stopped said (Windows-1251): a reply
    // of 89 for another connection, production's board error. Empty otherwise.
    std::string m_Refusal;
    // Starts the board-error count afresh; the jobs below call it once their
    // own checks have passed.
    bool Prepare(JobContext& ctx) override;
    JobResult Run(JobContext& ctx) override;

protected:
    virtual JobResult Steps(JobContext& ctx) = 0;
    // A handler's failure as the job's result; a refusal's text goes to m_Refusal.
    JobResult FailedWith(const HandlerOutcome& outcome);
    // The rows of `groups` (the tree's GroupIds by row) that were written,
    // then the read-back when the board asks for it: Done or VerifyFailed
    // (differences in m_Differences), or a failed read's result.
    JobResult Verify(JobContext& ctx, const std::vector<WriteCheckRow>& rows);
    // The rows of the tree for the read-back, `group` 0: every row. Call
    // inside WithTree, after the tree is expanded.
    std::vector<WriteCheckRow> RowsOf(int group) const;
    // The differences box, when Verify found some.
    void ShowDifferences(JobContext& ctx) const;
    SettingsBoard& m_Board;
};

// The block of one row: `row` is a row of the settings tree in display
// order with the whole tree expanded (Prepare expands it); nothing starts
// when the row has no block or its block no handler in that direction.
class SelectedJob : public SettingsJob {
public:
    bool Prepare(JobContext& ctx) override;

protected:
    SelectedJob(SettingsBoard& board, int row, bool read)
        : SettingsJob(board), m_Row(row), m_Read(read) {}
    int m_Row;
    bool m_Read;
    int m_GroupId = 0;
};

class ReadSelectedJob : public SelectedJob {
public:
    ReadSelectedJob(SettingsBoard& board, int row) : SelectedJob(board, row, true) {}
    void Finish(JobContext& ctx, JobResult r) override;

protected:
    JobResult Steps(JobContext& ctx) override;
};

class WriteSelectedJob : public SelectedJob {
public:
    WriteSelectedJob(SettingsBoard& board, int row) : SelectedJob(board, row, false) {}
    void Finish(JobContext& ctx, JobResult r) override;

protected:
    JobResult Steps(JobContext& ctx) override;
};

// Every block of the tree once, in row order. `selectedRow` is re-selected
// at the end (-1: row 1). Write all leaves the walk after a handler when the
// stop command was given (the group run).
class ReadAllJob : public SettingsJob {
public:
    ReadAllJob(SettingsBoard& board, int selectedRow = -1)
        : SettingsJob(board), m_SelectedRow(selectedRow) {}
    void Finish(JobContext& ctx, JobResult r) override;

protected:
    JobResult Steps(JobContext& ctx) override;
    // The walk of both directions.
    JobResult Walk(JobContext& ctx, bool read);
    int Remembered() const { return m_SelectedRow >= 0 ? m_SelectedRow : 1; }
    int m_SelectedRow;
};

class WriteAllJob : public ReadAllJob {
public:
    WriteAllJob(SettingsBoard& board, int selectedRow = -1) : ReadAllJob(board, selectedRow) {}
    void Finish(JobContext& ctx, JobResult r) override;

protected:
    JobResult Steps(JobContext& ctx) override;
};

// A row of the Commands tree (1..4); other rows start nothing.
class ControlJob : public SettingsJob {
public:
    ControlJob(SettingsBoard& board, int commandsRow) : SettingsJob(board), m_Row(commandsRow) {}
    bool Prepare(JobContext& ctx) override;
    void Finish(JobContext& ctx, JobResult r) override;

protected:
    JobResult Steps(JobContext& ctx) override;
    int m_Row;
};

}  // namespace zentavo
