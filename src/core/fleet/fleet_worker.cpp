#include "fleet/fleet_worker.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <utility>

#include "base/translate.h"
#include "params/cp1251.h"

namespace zentavo::fleet {

int64_t UnixNow() { return static_cast<int64_t>(std::time(nullptr)); }

namespace {
// Retries while the store cannot be reached: soon at first, then every few seconds.
constexpr int kFirstBackoffMs = 250;
constexpr int kLastBackoffMs = 4000;

// A reason the store keeps in Russian, as the window shows it (the fixed
// ones are in the catalog; a reason with a name or an answer in it stays).
std::string Shown(const std::string& stored) { return Tr("core", stored.c_str()); }
}  // namespace

// ---- the crew ----------------------------------------------------------------------

FleetCrew::FleetCrew(IFleetStore& store, const RunInfo& run, IFleetObserver* observer,
                     const std::atomic<bool>& stop)
    : m_Store(store), m_Run(run), m_Observer(observer), m_Stop(stop) {}

bool FleetCrew::Stopping() const {
    if (m_Stop.load() || m_Halted.load() || m_StoreBroken.load()) return true;
    std::lock_guard lock(m_Lock);
    return m_Over;
}

FleetCrew::Turn FleetCrew::NextTurn() {
    if (Stopping()) return Turn::Leave;
    std::lock_guard lock(m_Lock);
    // The canary stage: no more numbers out than it has left to end.
    const int canary = m_Run.m_Options.m_Canary;
    if (canary > 0 && m_Ended < canary && m_Ended + m_InFlight >= canary) return Turn::Wait;
    ++m_InFlight;
    return Turn::Claim;
}

FleetCrew::Turn FleetCrew::NothingClaimable() {
    std::unique_lock lock(m_Lock);
    --m_InFlight;
    // A number of ours in flight may fail and come back; so may another
    // process's (a failure, or a lease that runs out).
    if (m_InFlight > 0) return Turn::Wait;
    StateCounts counts;
    std::string error;
    if (!m_Store.Counts(m_Run.m_Name, counts, error)) {
        lock.unlock();
        if (Outage(error)) return Turn::Wait;
        StoreFailed(error);
        return Turn::Leave;
    }
    if (counts.Of(NumberState::Calling) + counts.Of(NumberState::Writing) +
            counts.Of(NumberState::Verifying) >
        0)
        return Turn::Wait;
    m_Over = true;
    lock.unlock();
    Wake();
    return Turn::Leave;
}

void FleetCrew::Returned(bool ended) {
    {
        std::lock_guard lock(m_Lock);
        --m_InFlight;
    }
    if (ended) CheckThreshold();
    Wake();
}

bool FleetCrew::CheckThreshold() {
    int ended = 0, failed = 0;
    std::string error;
    if (!m_Store.Ended(m_Run.m_Name, ended, failed, error)) {
        // Looked at again after the next end, once the store answers.
        if (!Outage(error)) StoreFailed(error);
        return false;
    }
    const RunOptions& o = m_Run.m_Options;
    {
        std::lock_guard lock(m_Lock);
        m_Ended = ended;
        const int from = o.m_Canary > 0 ? o.m_Canary : 1;
        if (ended < from || failed * 100 <= o.m_MaxFailuresPercent * ended) return false;
        if (m_Halted.exchange(true)) return true;
    }
    Note(Fill(Tr("core", "Порог отказов превышен: не записано %1 из %2 номеров (допустимо %3 %); "
                         "рассылка %4 приостановлена"),
              {std::to_string(failed), std::to_string(ended), std::to_string(o.m_MaxFailuresPercent),
               m_Run.m_Name}));
    if (!m_Store.SetRunStatus(m_Run.m_Name, RunStatus::Halted, error)) StoreFailed(error);
    Wake();
    return true;
}

void FleetCrew::HaltedElsewhere() {
    m_Halted = true;
    Wake();
}

void FleetCrew::StoreFailed(const std::string& error) {
    if (!m_StoreBroken.exchange(true)) Note(error);
    Wake();
}

bool FleetCrew::Outage(const std::string& error) {
    std::string why;
    if (m_Store.Reachable(why)) return false;
    if (!m_Unreachable.exchange(true))
        Note(Fill(Tr("core", "%1\nНовые номера не берутся; платы, в которые идёт запись, "
                             "дописываются, их итоги ждут связи с хранилищем"),
                  {error}));
    return true;
}

void FleetCrew::StoreAnswered() {
    if (m_Unreachable.exchange(false)) Note(Fill(Tr("core", "Связь с хранилищем %1 восстановлена"), {m_Store.Where()}));
}

void FleetCrew::WaitOut(int& backoffMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(backoffMs);
    backoffMs = std::min(backoffMs * 2, kLastBackoffMs);
    std::unique_lock lock(m_Lock);
    while (!m_Stop.load() && !m_Halted.load() && !m_StoreBroken.load())
        if (m_Changed.wait_until(lock, until) == std::cv_status::timeout) break;
}

void FleetCrew::Keep(JournalEntry entry) {
    std::lock_guard lock(m_KeptLock);
    m_Unrecorded.push_back(std::move(entry));
}

std::vector<JournalEntry> FleetCrew::TakeUnrecorded() {
    std::lock_guard lock(m_KeptLock);
    return std::exchange(m_Unrecorded, {});
}

void FleetCrew::Note(const std::string& line) {
    if (!m_Observer) return;
    std::lock_guard lock(m_TellLock);
    m_Observer->Note(line);
}

void FleetCrew::Attempt(const AttemptRecord& record) {
    if (!m_Observer) return;
    std::lock_guard lock(m_TellLock);
    m_Observer->AttemptEnded(record);
}

void FleetCrew::Wait(int ms) {
    std::unique_lock lock(m_Lock);
    m_Changed.wait_for(lock, std::chrono::milliseconds(ms));
}

bool FleetCrew::Rest(int seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!Stopping()) {
        std::unique_lock lock(m_Lock);
        if (m_Changed.wait_until(lock, until) == std::cv_status::timeout) break;
    }
    return !Stopping();
}

void FleetCrew::Wake() {
    { std::lock_guard lock(m_Lock); }
    m_Changed.notify_all();
}

// ---- a worker ------------------------------------------------------------------------

// The worker's whole session as one job on its runner: the port opened by
// the worker itself, kept open from call to call.
class FleetWorker::Job : public IBoardJob {
public:
    explicit Job(FleetWorker& worker) : m_Worker(worker) {}
    JobResult Run(JobContext& ctx) override {
        m_Worker.Body(ctx);
        return JobResult::Done;
    }
    bool OpensPort() const override { return false; }

private:
    FleetWorker& m_Worker;
};

FleetWorker::FleetWorker(FleetCrew& crew, WorkerSetup setup)
    : m_Crew(crew),
      m_Setup(std::move(setup)),
      m_Port(&m_Host),
      m_Runner(m_Port, [this] { return m_Setup.m_Link; }, m_Host) {
    m_Port.SetSilent(true);
}

FleetWorker::~FleetWorker() { Join(); }

void FleetWorker::Start() {
    m_Thread = std::thread([this] {
        Job job(*this);
        m_Runner.Run(job);
    });
}

void FleetWorker::Join() {
    if (m_Thread.joinable()) m_Thread.join();
}

std::string FleetWorker::ModemShown() const {
    return Fill(Tr("core", "модем %1"), {m_Setup.m_Who.m_Modem});
}

bool FleetWorker::ModemFailed(JobContext& ctx, const std::string& why) {
    if (++m_Streak < m_Setup.m_ModemFailures) return true;
    m_Streak = 0;
    // A modem that vanished comes back under a fresh handle.
    ctx.ClosePort();
    if (m_Rested) {
        m_Crew.Note(Fill(Tr("core", "%1 выведен из работы до конца сеанса: %2"), {ModemShown(), Shown(why)}));
        return false;
    }
    m_Rested = true;
    const int rest = m_Setup.m_CoolDownSeconds;
    m_Crew.Note(Fill(Tr("core", "%1 выведен на %2 с: %3"), {ModemShown(), std::to_string(rest), Shown(why)}));
    if (!m_Crew.Rest(rest)) return false;
    m_Crew.Note(Fill(Tr("core", "%1 вернулся в работу"), {ModemShown()}));
    return true;
}

void FleetWorker::Holding(bool holding) {
    if (m_Setup.m_Holding) m_Setup.m_Holding->store(holding);
}

bool FleetWorker::RecordLate(const Claim& claim, const AttemptResult& result, std::string error) {
    int backoff = kFirstBackoffMs;
    bool refusedOnce = false;
    for (;;) {
        if (m_Crew.Outage(error)) {
            // Nothing waits for the store after a stop: the journal keeps it.
            if (m_Crew.Stopping()) {
                m_Crew.Keep({claim, result});
                return false;
            }
            m_Crew.WaitOut(backoff);
        } else if (std::exchange(refusedOnce, true)) {
            // The store answers but refuses it again (the first time may
            // have been a connection that broke as the server came back).
            m_Crew.Keep({claim, result});
            m_Crew.StoreFailed(error);
            return false;
        }
        // The first Finish may have reached the store before its answer was lost.
        bool recorded = false;
        if (RecordOnce(m_Crew.Store(), {claim, result}, recorded, error)) {
            m_Crew.StoreAnswered();
            return true;
        }
    }
}

void FleetWorker::Body(JobContext& ctx) {
    FleetCall call(ctx, m_Setup.m_Inputs);
    std::string error;
    if (!call.Ready(error)) {
        m_Crew.Note(ModemShown() + ": " + error);
        return;
    }
    IFleetStore& store = m_Crew.Store();
    const std::string& run = m_Crew.Run().m_Name;
    const WorkerId& who = m_Setup.m_Who;
    Claim claim;
    CallHooks hooks;
    hooks.m_Now = UnixNow;
    hooks.m_Stopping = [this] { return m_Crew.Stopping(); };
    hooks.m_Advance = [&](NumberState state, const std::string& message) {
        std::string why;
        if (store.Advance(claim, state, message, UnixNow(), why)) return true;
        m_Crew.Note(ModemShown() + ": " + why);
        return false;
    };
    auto giveBack = [&](const std::string& message) {
        std::string why;
        // A claim taken over meanwhile is no longer ours to give.
        if (!store.Release(claim, message, UnixNow(), why)) m_Crew.Note(ModemShown() + ": " + why);
        Holding(false);
        m_Crew.Returned(false);
    };

    int backoff = kFirstBackoffMs;
    while (!m_Crew.Stopping()) {
        if (!ctx.PortOpened()) {
            if (!ctx.OpenPort()) {
                if (!ModemFailed(ctx, Fill(Tr("core", "порт не открывается: %1"),
                                           {Cp1251ToUtf8(ctx.m_Port.Message())})))
                    break;
                m_Crew.Wait(200);
                continue;
            }
            ctx.m_Port.SetSilent(true);
        }
        const FleetCrew::Turn turn = m_Crew.NextTurn();
        if (turn == FleetCrew::Turn::Leave) break;
        if (turn == FleetCrew::Turn::Wait) {
            m_Crew.Wait(1000);
            continue;
        }
        const ClaimResult got = store.ClaimNext(run, who, UnixNow(), claim, error);
        if (got == ClaimResult::Failed) {
            m_Crew.Returned(false);
            // No new number while the store cannot be reached.
            if (m_Crew.Outage(error)) {
                m_Crew.WaitOut(backoff);
                continue;
            }
            m_Crew.StoreFailed(error);
            break;
        }
        m_Crew.StoreAnswered();
        backoff = kFirstBackoffMs;
        if (got == ClaimResult::Claimed) Holding(true);
        if (got == ClaimResult::None) {
            if (m_Crew.NothingClaimable() == FleetCrew::Turn::Leave) break;
            m_Crew.Wait(1000);
            continue;
        }
        // A stop that came while the claim was made: nothing dialled yet.
        if (m_Crew.Stopping()) {
            giveBack(ZENTAVO_TR_NOOP("core", "Остановлено до набора номера"));
            break;
        }

        CallEnd end = call.Work(claim, who, hooks);
        if (end.m_Outcome == CallOutcome::ModemFailed) {
            giveBack(Modem() + ": " + end.m_Why);
            if (!ModemFailed(ctx, end.m_Why)) break;
            continue;
        }
        if (end.m_Outcome == CallOutcome::NotStarted) {
            giveBack(ZENTAVO_TR_NOOP("core", "Остановлено до записи"));
            continue;
        }
        // The board is written whatever the store says now; its record
        // waits for the store (or, after a stop, for the journal).
        if (!store.Finish(claim, end.m_Result, UnixNow(), error) &&
            !RecordLate(claim, end.m_Result, error)) {
            Holding(false);
            m_Crew.Returned(false);
            break;
        }
        Holding(false);
        m_Crew.Attempt(end.m_Result.m_Record);
        m_Crew.Returned(true);
        if (!end.m_ModemFault) {
            m_Streak = 0;
        } else if (!ModemFailed(ctx, end.m_Why)) {
            break;
        }
    }
    ctx.ClosePort();
}

}  // namespace zentavo::fleet
