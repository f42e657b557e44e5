#pragma once
// The job runner: every board operation is a job object, and one runner runs
// one job at a time. The runner owns what all jobs share, so that a job holds
// only its own steps:
//   - the busy refusal (a second job is refused while one runs);
//   - the published state (RunnerState): what the job runs as from just
//     before it starts (Busy, or the kind a stoppable job names, so that a
//     window keeps its own stop command) until Idle again on every way out;
//   - opening the port with the link settings before the job runs (unless the
//     job opens it itself) and the per-job Close, with its wait, after it;
//   - the worker thread, and the stop request the job reads at its own points.
//
// A job's life, in order:
//   Prepare  calling thread, before anything else: checks (row, handler), tree
//            chores that must happen before the worker. false: nothing to do,
//            the flags stay as they were and nothing starts.
//   (state: the job's RunsAs; worker starts; port opened)
//   Run      worker: the job's exchanges. With OpensPort() the port is open;
//            when the open fails Run is skipped and the result is OpenFailed.
//   (port closed if it was opened)
//   Finish   worker, after the close: what follows the close (refresh the
//            tree, the confirmation box); sees the result of Run.
//   (progress bar taken away, state Idle)
//
// Writing a job:
//
//   class ReadBufferJob : public IBoardJob {
//   public:
//       JobResult Run(JobContext& ctx) override {
//           // ... ctx.m_Port.SendRequest(...), ctx.m_Link.m_Address ...
//           if (ctx.StopRequested()) return JobResult::Stopped;
//           return JobResult::Done;
//       }
//       void Finish(JobContext& ctx, JobResult r) override {
//           if (r == JobResult::Done)
//               ctx.m_Host.ShowMessage(Utf8ToCp1251("..."), MsgIcon::Information);
//       }
//       RunnerState RunsAs() const override { return RunnerState::PeriodicRead; }  // stoppable
//   };
//
// A job that needs the raw port with its own time-outs returns false from
// OpensPort() and calls ctx.OpenPort(interval, total) / ctx.ClosePort()
// itself (as often as it needs); the runner still closes a port left open.
// A job whose line differs from the configured one (production's fixed
// speed) changes its copy of the settings in AdjustLink.
// Richer results than JobResult live in the job's own members; the caller
// reads them once the job has ended (IsRunning() false, or Wait()).
//
// Starting one from a window (interface thread; the job's host hands every
// call to that thread):
//   runner.Start(std::make_shared<ReadBufferJob>(...));   // false: busy / nothing to do
//   runner.RequestStop();                                  // the stop command
//   if (!runner.IsRunning()) ... runner.LastResult() ...
// Without a window (command-line tool, tests), on the calling thread:
//   JobResult r = runner.Run(ReadBufferJob{...});
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "base/host.h"
#include "link/com_port.h"
#include "link/link_settings.h"

namespace zentavo {

enum class JobResult {
    Done,            // the job ran to its end
    NothingToDo,     // Prepare found nothing to do (no row, no handler): no port was opened
    Busy,            // another job is running
    OpenFailed,      // the port could not be opened
    ExchangeFailed,  // an exchange failed (after its tries)
    Stopped,         // the job ended early on its own terms (a handler's 2, a stop request)
    VerifyFailed,    // everything was written, but the read-back differs
};

// What a window may still offer while a job runs.
enum class RunnerState : uint8_t {
    Idle,          // no job
    Busy,          // a job runs: every command off
    PeriodicRead,  // the periodic integral-buffer reading: only its own toggle stays on
    GroupRun,      // the group run: only the group start/stop stays on
};

class JobRunner;
class IBoardJob;

// What a job works with. Made by the runner for each job; valid until Finish returns.
class JobContext {
public:
    CComPort& m_Port;
    IHost& m_Host;
    // The settings of the last OpenPort (taken afresh at every open: a port
    // dialog confirmed meanwhile applies from the next open), after the
    // job's AdjustLink.
    LinkSettings m_Link;

    // True once the stop command has been given for this job.
    bool StopRequested() const;
    // Opens the port with the link settings; the reply time-out serves as
    // both read time-outs unless given here. False: the link has reported it.
    bool OpenPort(int32_t intervalTimeout = -1, int32_t totalTimeout = -1);
    // The per-job Close (with its wait); nothing when this job has no port open.
    void ClosePort();
    bool PortOpened() const { return m_Opened; }

private:
    friend class JobRunner;
    JobContext(JobRunner& runner, IBoardJob& job);
    LinkSettings TakeLink() const;
    JobRunner& m_Runner;
    IBoardJob& m_Job;
    bool m_Opened = false;
};

class IBoardJob {
public:
    virtual ~IBoardJob() = default;
    virtual bool Prepare(JobContext& /*ctx*/) { return true; }
    virtual JobResult Run(JobContext& ctx) = 0;
    virtual void Finish(JobContext& /*ctx*/, JobResult /*result*/) {}
    // The state the runner publishes while the job runs.
    virtual RunnerState RunsAs() const { return RunnerState::Busy; }
    // False: the runner does not open the port; the job calls ctx.OpenPort.
    virtual bool OpensPort() const { return true; }
    // Changes the job's copy of the link settings before each open.
    virtual void AdjustLink(LinkSettings& /*link*/) const {}
};

class JobRunner {
public:
    using LinkProvider = std::function<LinkSettings()>;
    using StateListener = std::function<void(RunnerState)>;

    JobRunner(CComPort& port, LinkProvider link, IHost& host);
    ~JobRunner();  // waits for a running job
    JobRunner(const JobRunner&) = delete;
    JobRunner& operator=(const JobRunner&) = delete;

    // Prepares the job here and runs it on the worker thread. False when
    // nothing was started: a job is running (LastResult unchanged) or
    // Prepare found nothing to do (LastResult NothingToDo).
    bool Start(std::shared_ptr<IBoardJob> job);
    // The same steps on the calling thread.
    JobResult Run(IBoardJob& job);
    JobResult Run(IBoardJob&& job) { return Run(job); }

    bool IsRunning() const { return m_Running.load(); }
    // Blocks until the worker has ended. On the interface thread call it
    // only once IsRunning is false: a running job may be waiting in the host
    // for that very thread.
    void Wait();
    JobResult LastResult() const { return m_LastResult.load(); }
    // Asks the running job to stop where it next looks; nothing when idle.
    void RequestStop();

    // The published state; any thread.
    RunnerState State() const { return m_State.load(); }
    // Set once, before any job. Called at each change on the thread making
    // it: the caller of Start/Run when a job begins, the worker (or the
    // caller of Run) when it ends. It must not block on the interface thread.
    void SetStateListener(StateListener fn) { m_StateListener = std::move(fn); }

    CComPort& Port() { return m_Port; }
    IHost& Host() { return m_Host; }

private:
    friend class JobContext;
    bool Begin(IBoardJob& job, JobContext& ctx);
    JobResult Body(IBoardJob& job, JobContext& ctx);
    LinkSettings CurrentLink() const { return m_LinkProvider ? m_LinkProvider() : LinkSettings{}; }
    void Publish(RunnerState s);

    CComPort& m_Port;
    LinkProvider m_LinkProvider;
    IHost& m_Host;
    StateListener m_StateListener;

    std::mutex m_ThreadLock;  // guards m_Thread and m_Job between Start and Wait
    std::thread m_Thread;
    std::shared_ptr<IBoardJob> m_Job;  // kept until the next Start or the end
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_Stop{false};
    std::atomic<JobResult> m_LastResult{JobResult::NothingToDo};
    std::atomic<RunnerState> m_State{RunnerState::Idle};
};

}  // namespace zentavo
