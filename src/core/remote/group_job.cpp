/*
 * Runs the group's phone list as one job: it ties the open, close and write-all hooks of the modem
 * steps to the job's context, lets CGroupRun work through the rows and turns the way it ended into
 * a JobResult. The hooks capture locals of Run by reference and must not outlive that call,
 * whereas m_Run stays in the job so that its records can be read later. RequestGroupStop signals
 * both the group state and the runner.
 */
#include "remote/group_job.h"

#include <utility>

namespace zentavo {

GroupRunJob::GroupRunJob(SettingsBoard& board, CGroupSetup& setup, IGroupView& view,
                         std::vector<std::string> rows, GroupJobSettings settings)
    : m_Board(board),
      m_Setup(setup),
      m_View(view),
      m_Rows(std::move(rows)),
      m_Settings(std::move(settings)) {}

bool GroupRunJob::Prepare(JobContext&) { return m_Setup.m_State.TryStart(); }

JobResult GroupRunJob::Run(JobContext& ctx) {
    m_Run.emplace(m_Setup.m_Log, m_Setup.m_State, ctx.m_Host, m_View);
    CGroupRun& run = *m_Run;
    run.m_MaxPasses = m_Settings.m_MaxPasses;

    GroupTimes times;
    times.m_ReplyTimeOut = ctx.m_Link.m_TimeOut;
    times.m_WaitAnsTime = m_Settings.m_WaitAnsTime;
    times.m_ConnectWaitAnsTime = m_Settings.m_ConnectWaitAnsTime;
    CGroupModemSteps steps(ctx.m_Port, run, m_Settings.m_FilesFolder, times);
    steps.m_EscapeGuardMs = m_Settings.m_EscapeGuardMs;
    steps.m_Open = [&ctx](std::string& failure) {
        if (ctx.OpenPort()) return true;
        failure = ctx.m_Port.Message();
        return false;
    };
    steps.m_Close = [&ctx] { ctx.ClosePort(); };
    WriteAllJob writeAll(m_Board);
    steps.m_WriteAll = [&](std::string& failure) {
        // One WriteAllJob serves the whole run, so it is prepared anew before each board.
        writeAll.Prepare(ctx);
        const JobResult r = writeAll.Run(ctx);
        if (r == JobResult::Done) return true;
        // A board that kept old values is dialled again, as after a failed exchange.
        failure = r == JobResult::VerifyFailed ? WriteDifferencesLine(writeAll.m_Differences)
                                               : ctx.m_Port.Message();
        return false;
    };

    // The write handlers report to this run while it lasts.
    CBoardCommands& commands = m_Board.m_Commands;
    IGroupLog* const before = commands.m_GroupLog;
    commands.m_GroupLog = &run;
    // Puts the former log back on any way out of Run, an exception included, so that m_Commands
    // does not keep a pointer into this job.
    struct Restore {
        CBoardCommands& c;
        IGroupLog* log;
        ~Restore() { c.m_GroupLog = log; }
    } restore{commands, before};

    m_End = run.Run(m_Rows, steps);
    switch (m_End) {
        case GroupRunEnd::ListDone: return JobResult::Done;
        case GroupRunEnd::OpenFailed: return JobResult::OpenFailed;
        // Both become JobResult::Stopped; End() tells them apart.
        case GroupRunEnd::Stopped:
        case GroupRunEnd::PassLimit: break;
    }
    return JobResult::Stopped;
}

bool RequestGroupStop(CGroupSetup& setup, JobRunner& runner) {
    // The group state is set first, so that when the runner's stop makes a write-all return,
    // CGroupRun already finds the stop and places no further call. A refused request leaves the
    // runner alone.
    if (!setup.RequestStop()) return false;
    runner.RequestStop();
    return true;
}

}  // namespace zentavo
