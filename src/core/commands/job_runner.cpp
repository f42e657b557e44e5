/*
 * Takes a job object through Prepare, the port opening, Run, the port closing and Finish, one job
 * at a time. Start does this with a worker thread and Run on the calling thread; both claim
 * m_Running and share Begin and Body. The JobContext carries the port, the host and a fresh copy
 * of the link settings to the job.
 */
#include "commands/job_runner.h"

#include <utility>

namespace zentavo {

JobContext::JobContext(JobRunner& runner, IBoardJob& job)
    : m_Port(runner.m_Port),
      m_Host(runner.m_Host),
      m_Runner(runner),
      m_Job(job) {
    // Filled already here, so Prepare can read the settings before any port is open.
    m_Link = TakeLink();
}

LinkSettings JobContext::TakeLink() const {
    LinkSettings s = m_Runner.CurrentLink();
    // The job changes a copy, so its adjustments never reach the provider's settings.
    m_Job.AdjustLink(s);
    return s;
}

bool JobContext::StopRequested() const { return m_Runner.m_Stop.load(); }

bool JobContext::OpenPort(int32_t intervalTimeout, int32_t totalTimeout) {
    m_Link = TakeLink();
    bool ok = false;
    // A single time-out is enough to take the other branch: OpenPort(50) uses 50 between bytes and
    // m_TimeOut in total.
    if (intervalTimeout < 0 && totalTimeout < 0) {
        ok = m_Port.Open(m_Link);
    } else {
        const LinkSettings& s = m_Link;
        ok = m_Port.Open(DevicePath(s), s.BaudRate, s.ByteSize, s.StopBits, s.Parity, s.RTSControl,
                         s.DTRControl, intervalTimeout < 0 ? s.m_TimeOut : intervalTimeout,
                         totalTimeout < 0 ? s.m_TimeOut : totalTimeout);
    }
    m_Opened = ok;
    return ok;
}

void JobContext::ClosePort() {
    // Closed also when the line took the port away meanwhile: Close then
    // only waits and says nothing.
    if (!m_Opened) return;
    m_Opened = false;
    m_Port.Close();
}

JobRunner::JobRunner(CComPort& port, LinkProvider link, IHost& host)
    : m_Port(port), m_LinkProvider(std::move(link)), m_Host(host) {}

void JobRunner::Publish(RunnerState s) {
    m_State = s;
    if (m_StateListener) m_StateListener(s);
}

JobRunner::~JobRunner() { Wait(); }

void JobRunner::Wait() {
    std::lock_guard lock(m_ThreadLock);
    if (m_Thread.joinable()) m_Thread.join();
    // Released only after the join, because the worker holds a bare pointer to the job.
    m_Job.reset();
}

void JobRunner::RequestStop() {
    if (m_Running.load()) m_Stop = true;
}

bool JobRunner::Begin(IBoardJob& job, JobContext& ctx) {
    // Forgets a stop meant for an earlier job.
    m_Stop = false;
    if (!job.Prepare(ctx)) {
        m_LastResult = JobResult::NothingToDo;
        // Begin gives up the claim itself when it refuses, so its callers simply return.
        m_Running = false;
        return false;
    }
    Publish(job.RunsAs());
    return true;
}

JobResult JobRunner::Body(IBoardJob& job, JobContext& ctx) {
    // Takes the progress bar away and publishes Idle when the job leaves,
    // whatever the way out.
    struct IdleOnExit {
        JobRunner& m_Runner;
        ~IdleOnExit() {
            m_Runner.m_Host.ProgressDone();
            m_Runner.Publish(RunnerState::Idle);
        }
    } idleOnExit{*this};
    // Stands when the open fails; ClosePort and Finish still follow, so the job learns of it.
    JobResult r = JobResult::OpenFailed;
    if (!job.OpensPort() || ctx.OpenPort()) r = job.Run(ctx);
    ctx.ClosePort();
    job.Finish(ctx, r);
    return r;
}

bool JobRunner::Start(std::shared_ptr<IBoardJob> job) {
    if (!job) return false;
    bool idle = false;
    if (!m_Running.compare_exchange_strong(idle, true)) return false;
    {
        // This context serves Prepare only. The worker builds its own, so whatever must survive
        // Prepare belongs in the job, not in the context.
        JobContext prep(*this, *job);
        if (!Begin(*job, prep)) return false;
    }
    std::lock_guard lock(m_ThreadLock);
    if (m_Thread.joinable()) m_Thread.join();  // the previous job has finished its work
    m_Job = std::move(job);
    m_Thread = std::thread([this, j = m_Job.get()] {
        JobContext ctx(*this, *j);
        m_LastResult = Body(*j, ctx);
        m_Running = false;
    });
    return true;
}

JobResult JobRunner::Run(IBoardJob& job) {
    bool idle = false;
    if (!m_Running.compare_exchange_strong(idle, true)) return JobResult::Busy;
    JobContext ctx(*this, job);
    if (!Begin(job, ctx)) return JobResult::NothingToDo;
    const JobResult r = Body(job, ctx);
    m_LastResult = r;
    m_Running = false;
    return r;
}

}  // namespace zentavo
