/*
 * Runs one production write on the port the runner has opened and reduces its outcome to the
 * runner's coarser result. Run lends the job's link settings and stop request to the CProduction
 * object before calling Write. Finish goes by m_Result, except when the port did not open, and
 * hands back the routing last used before the button is enabled again.
 */
#include "commands/production_job.h"

#include "params/cp1251.h"

namespace zentavo {

JobResult ProductionJob::Run(JobContext& ctx) {
    CBoardCommands& commands = m_Production.Commands();
    ApplyProductionRules(ctx.m_Port, commands);
    commands.m_Link = ctx.m_Link;
    m_Production.m_StopRequested = [&ctx] { return ctx.StopRequested(); };
    m_Result = m_Production.Write();
    // The lambda refers to ctx, which belongs to this run, so it must not stay behind.
    m_Production.m_StopRequested = nullptr;
    switch (m_Result) {
        case ProductionResult::Done: return JobResult::Done;
        case ProductionResult::OpenFailed: return JobResult::OpenFailed;
        case ProductionResult::ExchangeFailed: return JobResult::ExchangeFailed;
        case ProductionResult::VerifyFailed: return JobResult::VerifyFailed;
        // Only m_Result still tells these three apart.
        case ProductionResult::NotFound:
        case ProductionResult::BoardError:
        case ProductionResult::Stopped: return JobResult::Stopped;
    }
    return JobResult::Stopped;
}

void ProductionJob::Finish(JobContext& ctx, JobResult r) {
    if (r == JobResult::OpenFailed) {
        // The link has shown why; the line records the press.
        m_Result = ProductionResult::OpenFailed;
        m_Production.LogProduction(false, 0);
    } else if (m_Result == ProductionResult::Done) {
        ctx.m_Host.ShowMessage(TrCp("core", "Данные записаны в модем"), MsgIcon::Information);
    }
    if (m_KeepRouting) m_KeepRouting(m_Production.Commands().m_Link);
    if (m_EnableButton) m_EnableButton();
}

}  // namespace zentavo
