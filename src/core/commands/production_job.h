#pragma once
// One press of the production button as a job of the runner
// (commands/job_runner.h). The runner opens the port with its link
// settings — at 115200 whatever the configured speed —, the job identifies the board and writes its profile (CProduction::Write),
// the runner closes the port, and the job confirms "Данные записаны в
// модем" or, when the port did not open, logs the failure line.
//
//   CProduction production(port, commands, profile, host, programFolder);
//   auto job = std::make_shared<ProductionJob>(production);
//   job->m_KeepRouting = [](const LinkSettings& l) { ... };  // optional
//   runner.Start(job);                 // or runner.Run(*job) without a window
//   ... job->Result() once the runner is idle ...
//
// A stop request of the runner leaves the walk after the block being written.
#include <functional>

#include "commands/job_runner.h"
#include "commands/production.h"

namespace zentavo {

class ProductionJob : public IBoardJob {
public:
    explicit ProductionJob(CProduction& production) : m_Production(production) {}

    JobResult Run(JobContext& ctx) override;
    void Finish(JobContext& ctx, JobResult r) override;
    // Production's line runs at a fixed speed.
    void AdjustLink(LinkSettings& link) const override { link.BaudRate = kProductionBaud; }

    // How the press ended (OpenFailed until the job has run).
    ProductionResult Result() const { return m_Result; }

    // Called at the end with the routing the identification left (address,
    // system block, direct flag), which stays in force for the next press
    // but is not stored. Runs on the job's thread.
    std::function<void(const LinkSettings&)> m_KeepRouting;
    // Called last on every ending (done, failed, port not opened): the
    // production button may be pressed again. Runs on the job's thread.
    std::function<void()> m_EnableButton;

private:
    CProduction& m_Production;
    ProductionResult m_Result = ProductionResult::OpenFailed;
};

}  // namespace zentavo
