#pragma once
// The group run as a board job on the JobRunner: it runs as GroupRun (a
// window keeps only its own start/stop button), opens the port
// itself for the whole run, and writes the settings tree into every board of
// the phone list with the write-all job.
//
//   auto job = std::make_shared<GroupRunJob>(board, setup, view, rows, settings);
//   runner.Start(job);                   // false: busy, or the group state is not 0
//   RequestGroupStop(setup, runner);     // "Стоп"
//   ... once ended: job->Result(), job->RunState().Rows() ...
//
// Prepare moves the group state from 0 to 1; the run returns it to 0.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/call_waits.h"
#include "commands/job_runner.h"
#include "commands/settings_jobs.h"
#include "remote/group_run.h"
#include "remote/group_setup.h"
#include "remote/group_steps.h"

namespace zentavo {

struct GroupJobSettings {
    std::string m_FilesFolder;   // the sequence files' folder
    uint32_t m_WaitAnsTime = kWaitAnswerMs;
    uint32_t m_ConnectWaitAnsTime = kWaitConnectMs;
    int m_MaxPasses = 0;         // 0: until the list is empty or a stop
    int m_EscapeGuardMs = 1200;
};

class GroupRunJob : public IBoardJob {
public:
    GroupRunJob(SettingsBoard& board, CGroupSetup& setup, IGroupView& view,
                std::vector<std::string> rows, GroupJobSettings settings);

    bool Prepare(JobContext& ctx) override;
    JobResult Run(JobContext& ctx) override;
    RunnerState RunsAs() const override { return RunnerState::GroupRun; }
    bool OpensPort() const override { return false; }

    // After the job: how it ended and the run's lists and records.
    GroupRunEnd End() const { return m_End; }
    const CGroupRun& RunState() const { return *m_Run; }
    bool HasRun() const { return m_Run.has_value(); }

private:
    SettingsBoard& m_Board;
    CGroupSetup& m_Setup;
    IGroupView& m_View;
    std::vector<std::string> m_Rows;
    GroupJobSettings m_Settings;
    std::optional<CGroupRun> m_Run;
    GroupRunEnd m_End = GroupRunEnd::OpenFailed;
};

// "Стоп" (and the toolbar's stop): state 1 -> 2 with its log line, and the
// runner's stop so that the write-all leaves after the parameter in progress.
bool RequestGroupStop(CGroupSetup& setup, JobRunner& runner);

}  // namespace zentavo
