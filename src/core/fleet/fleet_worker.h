#pragma once
// The workers of a fleet pool and what they share.
//
// FleetCrew is the pool's side: the store and the run, the gate every
// claim passes (the stop, the canary stage, the failure threshold, the end
// of the run), the log and the attempts told to the observer. FleetWorker is
// one modem: a thread with its own port, job runner and call (fleet_call.h)
// that claims, calls and records until the crew says to leave, taking itself
// out for a rest after a streak of modem failures.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/host.h"
#include "commands/job_runner.h"
#include "fleet/fleet_call.h"
#include "fleet/fleet_journal.h"
#include "fleet/fleet_pool.h"
#include "fleet/fleet_store.h"
#include "link/com_port.h"

namespace zentavo::fleet {

int64_t UnixNow();

// This process as the store names its workers (fleet_worker_posix/_win32).
std::string HostName();
std::string UserName();
int64_t ProcessId();

class FleetCrew {
public:
    FleetCrew(IFleetStore& store, const RunInfo& run, IFleetObserver* observer,
              const std::atomic<bool>& stop);

    enum class Turn : uint8_t { Claim, Wait, Leave };
    // Before a claim. Claim: the caller may claim one number, counted in
    // flight until Returned. Wait: the canary stage has as many numbers out
    // as it may have. Leave: stop, halt, store failure or the run is over.
    Turn NextTurn();
    // The claim found nothing: Wait while numbers may still come back
    // (ours or another process's in flight), Leave once the run is over.
    Turn NothingClaimable();
    // A claim is done with: given back, or ended (then the failure
    // threshold is looked at again).
    void Returned(bool ended);
    // The threshold over the store's figures. True (the run halted, its
    // status set) when more than the run's percentage of the ended numbers
    // failed, once max(canary, 1) numbers have ended.
    bool CheckThreshold();
    // Another process halted the run: this pool stops as after its own halt.
    void HaltedElsewhere();

    // Nothing new may start: a stop, a halt, a store failure, the end.
    bool Stopping() const;
    bool Halted() const { return m_Halted.load(); }
    bool StoreBroken() const { return m_StoreBroken.load(); }
    void StoreFailed(const std::string& error);

    // A store call failed with `error`. True when the store cannot be
    // reached (told once until it answers again): the caller waits it out
    // with WaitOut and tries again. False for a store that answers but
    // fails: the caller ends as after StoreFailed.
    bool Outage(const std::string& error);
    // A store call went through: an outage, if any, is over (told).
    void StoreAnswered();
    // Sleeps `backoffMs` (or until a stop) and doubles it, up to a few seconds.
    void WaitOut(int& backoffMs);
    // An attempt the store could not take before the session ended: the
    // pool puts it in the journal.
    void Keep(JournalEntry entry);
    std::vector<JournalEntry> TakeUnrecorded();

    void Note(const std::string& line);
    void Attempt(const AttemptRecord& record);

    // Sleeps up to `ms`, or until something changes (a claim comes back, a stop).
    void Wait(int ms);
    // A modem's rest; false when the run stopped or ended meanwhile.
    bool Rest(int seconds);
    void Wake();

    IFleetStore& Store() { return m_Store; }
    const RunInfo& Run() const { return m_Run; }

private:
    IFleetStore& m_Store;
    const RunInfo& m_Run;
    IFleetObserver* m_Observer;
    const std::atomic<bool>& m_Stop;

    mutable std::mutex m_Lock;
    std::condition_variable m_Changed;
    std::mutex m_TellLock;  // one observer call at a time
    int m_InFlight = 0;
    int m_Ended = 0;        // the store's figure, taken at each end
    bool m_Over = false;
    std::atomic<bool> m_Halted{false};
    std::atomic<bool> m_StoreBroken{false};
    std::atomic<bool> m_Unreachable{false};
    std::mutex m_KeptLock;
    std::vector<JournalEntry> m_Unrecorded;
};

struct WorkerSetup {
    LinkSettings m_Link;        // PortName: this worker's port
    CallInputs m_Inputs;
    WorkerId m_Who;
    int m_ModemFailures = 3;
    int m_CoolDownSeconds = 60;
    // Set while the worker holds a claim it works on: only then does the
    // heartbeat renew its leases, so that a claim it lost track of (one
    // whose answer was lost with the store's connection) runs out.
    std::atomic<bool>* m_Holding = nullptr;
};

class FleetWorker {
public:
    FleetWorker(FleetCrew& crew, WorkerSetup setup);
    ~FleetWorker();  // joins
    FleetWorker(const FleetWorker&) = delete;
    FleetWorker& operator=(const FleetWorker&) = delete;

    void Start();
    void Join();
    const WorkerId& Who() const { return m_Setup.m_Who; }

private:
    class Job;
    void Body(JobContext& ctx);
    // One more modem failure; false when the modem is out for the session
    // (or the run ended during its rest).
    bool ModemFailed(JobContext& ctx, const std::string& why);
    // Records an attempt whose Finish failed with `error`: waits out a lost
    // connection and tries again; kept for the journal when the session
    // ends first or the store fails. True once recorded.
    bool RecordLate(const Claim& claim, const AttemptResult& result, std::string error);
    void Holding(bool holding);
    // The store's word for the modem (in the messages numbers keep), and the window's.
    std::string Modem() const { return "модем " + m_Setup.m_Who.m_Modem; }
    std::string ModemShown() const;

    FleetCrew& m_Crew;
    WorkerSetup m_Setup;
    NullHost m_Host;
    CComPort m_Port;
    JobRunner m_Runner;
    std::thread m_Thread;
    int m_Streak = 0;
    bool m_Rested = false;
};

}  // namespace zentavo::fleet
