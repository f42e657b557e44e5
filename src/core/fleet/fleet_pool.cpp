#include "fleet/fleet_pool.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "base/translate.h"
#include "fleet/fleet_journal.h"
#include "fleet/fleet_worker.h"
#include "storage/file_open.h"

namespace zentavo::fleet {

namespace {

// Looks after the pool while its workers work: renews this process's
// leases every third of the lease time and follows the run's status in the
// store (a stop from another process, a halt by another pool) about every second.
class Heartbeat {
public:
    Heartbeat(IFleetStore& store, FleetCrew& crew, const std::vector<WorkerId>& workers,
              const std::vector<std::unique_ptr<std::atomic<bool>>>& holding,
              std::atomic<bool>& stop)
        : m_Store(store), m_Crew(crew), m_Workers(workers), m_Holding(holding), m_Stop(stop) {
        // Started in the body, since Beat() uses the lock and the flags, which must exist by then.
        m_Thread = std::thread([this] { Beat(); });
    }
    ~Heartbeat() {
        {
            // Set under the lock, so the change can't fall between Beat()'s test of m_Done and its
            // wait and lose the wake-up.
            std::lock_guard lock(m_Lock);
            m_Done = true;
        }
        m_Wake.notify_all();
        m_Thread.join();
    }

private:
    using Clock = std::chrono::steady_clock;

    void Beat() {
        const std::string& run = m_Crew.Run().m_Name;
        // A lease of 60 s gives 60000 / 3 = 20000 ms; a lease of 0 gives the floor of 100 ms.
        const auto renewEvery = std::chrono::milliseconds(
            std::max(100, m_Crew.Run().m_Options.m_LeaseSeconds * 1000 / 3));
        const auto pollEvery = std::chrono::seconds(1);
        auto nextRenew = Clock::now() + renewEvery;
        auto nextPoll = Clock::now() + pollEvery;
        bool stopTold = false;
        std::unique_lock lock(m_Lock);
        while (!m_Done) {
            // The stop flag is looked at often: waiting workers are woken at once.
            m_Wake.wait_for(lock, std::chrono::milliseconds(100));
            if (m_Done) break;
            // The lock is free during the store calls, so the destructor can set m_Done meanwhile;
            // the loop tests it again after locking, so a notify missed here does no harm.
            lock.unlock();
            if (m_Stop.load() && !stopTold) {
                stopTold = true;
                m_Crew.Note(Fill(Tr("core", "Остановка рассылки %1: модемы заканчивают записываемые "
                                            "платы и завершают звонки"),
                                 {run}));
                m_Crew.Wake();
            }
            const auto now = Clock::now();
            std::string error;
            if (now >= nextPoll) {
                nextPoll = now + pollEvery;
                RunInfo info;
                if (!m_Store.LoadRun(run, info, error)) {
                    Trouble(error);
                } else if (info.m_Status == RunStatus::StopRequested ||
                           info.m_Status == RunStatus::Stopped) {
                    // Told and passed on by the next turn, about 100 ms later, through the same
                    // branch as a RequestStop().
                    m_Stop = true;
                } else if (info.m_Status == RunStatus::Halted && !m_Crew.Halted()) {
                    m_Crew.HaltedElsewhere();
                }
            }
            if (now >= nextRenew) {
                nextRenew = now + renewEvery;
                for (std::size_t i = 0; i < m_Workers.size(); ++i)
                    if (m_Holding[i]->load() &&
                        !m_Store.RenewLeases(run, m_Workers[i], UnixNow(), error))
                        Trouble(error);
            }
            lock.lock();
        }
    }
    // The workers meet a failing store at their next step; told here once.
    void Trouble(const std::string& error) {
        if (m_Troubled) return;
        m_Troubled = true;
        m_Crew.Note(error);
    }

    IFleetStore& m_Store;
    FleetCrew& m_Crew;
    const std::vector<WorkerId>& m_Workers;
    const std::vector<std::unique_ptr<std::atomic<bool>>>& m_Holding;  // by worker
    std::atomic<bool>& m_Stop;
    std::mutex m_Lock;
    std::condition_variable m_Wake;
    bool m_Done = false;
    bool m_Troubled = false;
    std::thread m_Thread;
};

}  // namespace

FleetPool::FleetPool(IFleetStore& store, std::string run)
    : m_Store(store), m_RunName(std::move(run)) {}

// Only the flag is set; the heartbeat sees it on its next turn and wakes the waiting workers.
// Asked before the heartbeat starts, it is kept until then.
void FleetPool::RequestStop() { m_Stop = true; }

FleetEnd FleetPool::Run() {
    auto note = [this](const std::string& line) {
        if (m_Observer) m_Observer->Note(line);
    };
    const std::string journalFolder =
        m_JournalFolder.empty() ? m_ProgramFolder + "files/" : m_JournalFolder;
    std::string error;
    // What the last session could not record goes in before any new claim.
    int replayed = 0;
    const bool journalIn = ReplayJournal(m_Store, journalFolder, replayed, note, error);
    // Told before the failure is looked at, since a replay may record some attempts and then fail.
    if (replayed > 0)
        note(Fill(Tr("core", "Из журнала записано попыток: %1"), {std::to_string(replayed)}));
    if (!journalIn) {
        note(error);
        return FleetEnd::StoreFailed;
    }
    RunInfo run;
    if (!m_Store.LoadRun(m_RunName, run, error)) {
        note(error);
        return FleetEnd::StoreFailed;
    }

    CallInputs inputs;
    inputs.m_RunName = run.m_Name;
    inputs.m_SettingsName = run.m_SettingsName;
    inputs.m_Settings = run.m_Settings;
    inputs.m_Options = run.m_Options;
    inputs.m_FilesFolder = run.m_Options.m_FilesFolder.empty() ? m_ProgramFolder + "files"
                                                               : run.m_Options.m_FilesFolder;
    inputs.m_ProfileFile = m_ProfileFile;
    inputs.m_EscapeGuardMs = m_EscapeGuardMs;
    // The settings and the profile are read once here, so that a bad file
    // ends the run before any port is touched.
    {
        Profile profile;
        SettingsImage image;
        if (!LoadRunProfile(run.m_Options.m_Profile, m_ProfileFile, profile, error) ||
            !LoadSettingsBytes(run.m_SettingsName, run.m_Settings, image, error)) {
            note(error);
            return FleetEnd::StoreFailed;
        }
    }

    // Overwrites an earlier StopRequested or Stopped, which the heartbeat would otherwise read as
    // a stop of this session. It comes after the checks above, so a bad settings file leaves the
    // status as it was.
    if (!m_Store.SetRunStatus(m_RunName, RunStatus::Active, error)) {
        note(error);
        return FleetEnd::StoreFailed;
    }
    run.m_Status = RunStatus::Active;
    FleetCrew crew(m_Store, run, m_Observer, m_Stop);
    // A run resumed over its threshold dials nobody.
    if (crew.CheckThreshold()) return FleetEnd::Halted;
    if (crew.StoreBroken()) return FleetEnd::StoreFailed;

    WorkerId me;
    me.m_Station = m_Station.empty() ? HostName() : m_Station;
    me.m_User = UserName();
    me.m_Pid = ProcessId();
    std::vector<std::unique_ptr<FleetWorker>> workers;
    std::vector<WorkerId> ids;
    std::vector<std::unique_ptr<std::atomic<bool>>> holding;
    for (const std::string& port : m_Ports) {
        WorkerSetup setup;
        setup.m_Link = m_Link;
        setup.m_Link.PortName = port;
        setup.m_Inputs = inputs;
        setup.m_Who = me;
        setup.m_Who.m_Modem = port;
        setup.m_ModemFailures = std::max(1, m_ModemFailures);
        setup.m_CoolDownSeconds = std::max(0, m_CoolDownSeconds);
        // The heartbeat renews leases under this identity, so it must equal the worker's own; the
        // copy is taken before setup is moved away below.
        ids.push_back(setup.m_Who);
        // Held by pointer: an atomic can't be moved when the vector grows, and the worker is given
        // this address.
        holding.push_back(std::make_unique<std::atomic<bool>>(false));
        setup.m_Holding = holding.back().get();
        workers.push_back(std::make_unique<FleetWorker>(crew, std::move(setup)));
    }
    {
        // Begins before the first worker and is joined after the last, so leases are renewed
        // throughout, and crew, ids and holding outlive its thread.
        Heartbeat heartbeat(m_Store, crew, ids, holding, m_Stop);
        for (auto& w : workers) w->Start();
        for (auto& w : workers) w->Join();
    }
    // Taken once the workers are joined and can add no more. Anything found here outranks a stop
    // or a halt: the session ends as StoreFailed, with no status written.
    const std::vector<JournalEntry> unrecorded = crew.TakeUnrecorded();
    if (!unrecorded.empty()) {
        const std::string path = JournalPath(journalFolder, m_Store.Where());
        std::error_code ec;
        std::filesystem::create_directories(PathFromUtf8(journalFolder), ec);
        if (AppendJournal(path, unrecorded, error)) {
            note(Fill(Tr("core", "Итоги %1 попыток не дошли до хранилища и сохранены в журнале %2; "
                                 "их запишет следующий запуск на этом хранилище"),
                      {std::to_string(unrecorded.size()), path}));
        } else {
            // The last place the results can go: the log, line by line.
            note(error);
            for (const JournalEntry& e : unrecorded) note(JournalLine(e));
        }
        return FleetEnd::StoreFailed;
    }

    if (crew.StoreBroken()) return FleetEnd::StoreFailed;
    if (crew.Halted()) return FleetEnd::Halted;
    int ended = 0, failed = 0;
    StateCounts counts;
    if (!m_Store.Ended(m_RunName, ended, failed, error) ||
        !m_Store.Counts(m_RunName, counts, error)) {
        note(error);
        return FleetEnd::StoreFailed;
    }
    // Finished means that every number has ended, not that all succeeded: with 10 numbers, 10
    // ended and 2 of them failed, the status is Finished but the answer is Remaining, exit status
    // 4. Tested before the stop flag, so a stop that came as the last number ended still leaves
    // the run Finished.
    if (ended == counts.Total()) {
        if (!m_Store.SetRunStatus(m_RunName, RunStatus::Finished, error)) {
            note(error);
            return FleetEnd::StoreFailed;
        }
        if (failed > 0) return FleetEnd::Remaining;
        return counts.Of(NumberState::BoardErrors) > 0 ? FleetEnd::BoardErrors : FleetEnd::AllDone;
    }
    if (m_Stop.load()) {
        if (!m_Store.SetRunStatus(m_RunName, RunStatus::Stopped, error)) {
            note(error);
            return FleetEnd::StoreFailed;
        }
        note(Fill(Tr("core", "Рассылка %1 остановлена"), {m_RunName}));
        return FleetEnd::Stopped;
    }
    // Numbers are left and no stop was asked, so the status stays as the store has it.
    return FleetEnd::Remaining;
}

}  // namespace zentavo::fleet
