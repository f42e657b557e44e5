/*
 * Runs a connection command's passes as a board job, with the stop check and the opening and
 * closing of the port going through the job context, and reduces the detailed pass result to the
 * runner's coarser one.
 */
#include "remote/connection_job.h"

namespace zentavo {

JobResult JobResultOf(PassResult r) {
    switch (r) {
        case PassResult::Succeeded: return JobResult::Done;
        case PassResult::Stopped: return JobResult::Stopped;
        case PassResult::OpenFailed: return JobResult::OpenFailed;
        case PassResult::FileFailed:
        case PassResult::WriteFailed:
        case PassResult::ReadFailed:
        case PassResult::WrongAnswer: return JobResult::ExchangeFailed;
    }
    return JobResult::ExchangeFailed;
}

JobResult ConnectionJob::Run(JobContext& ctx) {
    CConnectionPasses passes(ctx.m_Port, m_View ? *m_View : ctx.m_Host);
    passes.m_PauseMs = m_PauseMs;
    passes.m_ExternalStop = [this, &ctx] {
        return ctx.StopRequested() || (m_AlsoStop && m_AlsoStop());
    };
    // Through the context, so that the runner knows the port is open.
    passes.m_Open = [&ctx](const LinkSettings&, int32_t interval, int32_t total) {
        return ctx.OpenPort(interval, total);
    };
    passes.m_Close = [&ctx] { ctx.ClosePort(); };
    // Kept before it is reduced, because four different failures become ExchangeFailed and
    // Result() must still tell them apart.
    m_Result = passes.Run(m_Setup);
    return JobResultOf(m_Result);
}

}  // namespace zentavo
