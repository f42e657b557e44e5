// What the fleet store costs a run, on the system's temporary folder with
// synchronous=FULL:
//   per board: claim, two steps, and the finish with a 16 KB snapshot and a
//              history record of 20 changed keys. Goal: at most 5 ms.
//   recovery:  a run of 10,000 numbers whose process was killed with a few
//              hundred numbers in progress; opening the store and the first
//              claim (a dead claimant's number). Goal: at most 1 s.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fleet/sha256.h"
#include "fleet/sqlite_store.h"
#include "support/temp_folder.h"

namespace {

using namespace zentavo::fleet;
using zentavo::test::TempFolder;

std::vector<std::string> Phones(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back("+7912" + std::to_string(1000000 + i));
    return out;
}

RunInfo Run(const std::string& name) {
    RunInfo r;
    r.m_Name = name;
    r.m_SettingsName = "net.txt";
    r.m_Settings = std::string(16 * 1024, 'w');
    return r;
}

// Called inside the timed loop, so the figure per board also holds a SHA-256 over the 16 KB
// snapshot and the building of the changed keys.
AttemptResult BoardDone(const Claim& c, const std::string& snapshot) {
    AttemptResult r;
    r.m_State = NumberState::Done;
    r.m_Message = "записано";
    AttemptRecord& h = r.m_Record;
    h.m_Phone = c.m_Phone;
    h.m_Run = "bench";
    h.m_Station = "station";
    h.m_Modem = "/dev/ttyUSB0";
    h.m_User = "oper";
    h.m_BeforeSha256 = Sha256Hex(snapshot);
    h.m_AfterSha256 = std::string(64, 'a');
    h.m_Result = NumberState::Done;
    // Four sections of five keys: k = 7 gives Section1, Key7.
    for (int k = 0; k < 20; ++k)
        h.m_Changed.push_back({"Section" + std::to_string(k / 5), "Key" + std::to_string(k),
                               "old value " + std::to_string(k), "new value " + std::to_string(k)});
    r.m_HasSnapshot = true;
    r.m_Snapshot = {c.m_Phone, "bench", 0, h.m_BeforeSha256, snapshot};
    return r;
}

// One flush of a 4 KB write to the disk under `folder`, in ms: the floor of
// every synced commit.
double FlushMs(const TempFolder& folder) {
    const std::string path = folder.File("flush.probe");
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    // A result of 0 here means the probe file could not be created, not a fast disk.
    if (fd < 0) return 0;
    char block[4096] = {};
    const auto start = std::chrono::steady_clock::now();
    constexpr int kRounds = 50;
    for (int i = 0; i < kRounds; ++i) {
        // Each round writes the next 4 KB block, so the file grows with every flush, to 200 KB
        // over the 50 rounds.
        if (pwrite(fd, block, sizeof block, off_t{i} * 4096) != 4096 || fdatasync(fd) != 0) break;
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    close(fd);
    unlink(path.c_str());
    return took.count() / kRounds;
}

// Arg 1: every commit synced (the default); 0: claims and steps ride on the finish's sync.
void BM_StorePerBoard(benchmark::State& state) {
    TempFolder folder("fleet-bench");
    std::string error;
    SqliteStoreOptions options;
    options.m_SyncSteps = state.range(0) != 0;
    auto store = SqliteStore::Open(folder.File("fleet.db"), error, options);
    if (!store) {
        state.SkipWithError(error.c_str());
        return;
    }
    int runs = 0;
    // Adds a run of 2000 numbers and makes it the current one: `runs` is raised here, and the loop
    // builds the name it claims from out of it.
    const auto newRun = [&] {
        RunInfo r = Run("bench" + std::to_string(++runs));
        return store->CreateRun(r, Phones(2000), error);
    };
    if (!newRun()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::string snapshot(16 * 1024, 's');
    const WorkerId me{"station", "/dev/ttyUSB0", "oper", getpid()};
    int64_t now = 1000;
    for (auto _ : state) {
        Claim c;
        ClaimResult got = store->ClaimNext("bench" + std::to_string(runs), me, ++now, c, error);
        // None means the current run's 2000 numbers are used up. The next run is made with the
        // timer stopped and the claim repeated on it, so the 2001st board is the first of bench2.
        if (got == ClaimResult::None) {
            state.PauseTiming();
            const bool made = newRun();
            state.ResumeTiming();
            if (!made) break;
            got = store->ClaimNext("bench" + std::to_string(runs), me, now, c, error);
        }
        const AttemptResult done = BoardDone(c, snapshot);
        // The steps of one board in order. The || stops at the first that fails, so nothing is
        // advanced or finished on a claim that was not granted.
        if (got != ClaimResult::Claimed || !store->Advance(c, NumberState::Writing, "", now, error) ||
            !store->Advance(c, NumberState::Verifying, "", now, error) ||
            !store->Finish(c, done, now, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    // Probed after the loop, outside the timings, on the disk the store is on. It gives the result
    // a scale: if each of the four calls commits once and a flush takes 0.8 ms, 3.2 ms go on
    // flushing alone.
    state.counters["flush_ms"] = FlushMs(folder);
}
// Wall time, because waiting for a disk flush costs next to no CPU time.
BENCHMARK(BM_StorePerBoard)->ArgName("sync_steps")->Arg(1)->Arg(0)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

constexpr int kRecoveryNumbers = 10000;
constexpr int kLeftInProgress = 300;

// The store a killed process left: 10,000 numbers, the first half done with
// an attempt, its events and a 4 KB snapshot each (put in directly, unsynced,
// to be quick), then 300 claimed by a process that SIGKILL ends before it
// finishes them (its WAL not checkpointed).
class KilledRun {
public:
    // An early return leaves m_Ok false, and the benchmark then skips with an error instead of
    // timing a half-built store.
    KilledRun() : m_Folder("fleet-recovery") {
        const std::string path = m_Folder.File("fleet.db");
        std::string error;
        {
            // The block closes the store before the file is edited through plain SQLite and before
            // the fork: an SQLite connection must not be carried over into a child process.
            auto store = SqliteStore::Open(path, error);
            if (!store || !store->CreateRun(Run("big"), Phones(kRecoveryNumbers), error)) return;
        }
        sqlite3* db = nullptr;
        const std::string half = std::to_string(kRecoveryNumbers / 2);
        // Each INSERT picks its rows by their state at that moment, so the order matters: the
        // events for 'calling' go in before those rows turn 'done', the attempts and snapshots
        // after. synchronous=OFF holds for this connection only.
        const std::string sql =
            "PRAGMA synchronous=OFF; BEGIN;"
            "UPDATE numbers SET state = 'calling', attempts = 1, station = 'station',"
            " modem = '/dev/ttyUSB0', updated = 900 WHERE position < " + half + ";"
            "INSERT INTO events(number, run, time, state, reason, station, modem, message)"
            " SELECT id, run, updated, state, '', station, modem, '' FROM numbers WHERE state = 'calling';"
            "UPDATE numbers SET state = 'done', updated = 950 WHERE state = 'calling';"
            "INSERT INTO events(number, run, time, state, reason, station, modem, message)"
            " SELECT id, run, updated, state, '', station, modem, '' FROM numbers WHERE state = 'done';"
            "INSERT INTO attempts(number, phone, run, station, modem, os_user, started, ended,"
            " before_sha256, after_sha256, result, reason, message)"
            " SELECT id, phone, 'big', station, modem, 'oper', 900, 950, hex(randomblob(32)),"
            " hex(randomblob(32)), 'done', '', '' FROM numbers WHERE state = 'done';"
            "INSERT INTO snapshots(phone, run, taken, sha256, settings)"
            " SELECT phone, 'big', 920, hex(randomblob(32)), randomblob(4096) FROM numbers"
            " WHERE state = 'done';"
            "COMMIT;";
        const bool filled = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        if (!filled) return;
        const pid_t pid = fork();
        if (pid == 0) {
            auto store = SqliteStore::Open(path, error);
            // getpid() runs in the child, so the claims carry the id of a process that is dead by
            // the time the benchmark claims.
            const WorkerId me{"station", "/dev/ttyUSB0", "oper", getpid()};
            Claim c;
            for (int i = 0; i < kLeftInProgress; ++i)
                if (!store || store->ClaimNext("big", me, 1000, c, error) != ClaimResult::Claimed)
                    _exit(1);
            raise(SIGKILL);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // Only death by SIGKILL counts; a failed claim ends the child with _exit(1). If fork
        // failed there is no child to wait for, and status stays 0, which reads as a normal exit.
        m_Ok = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
    bool Ok() const { return m_Ok; }
    // The killed store's files copied to `folder` (no -shm: as after a power cut).
    std::string CopyTo(const TempFolder& folder) const {
        namespace fs = std::filesystem;
        for (const char* f : {"fleet.db", "fleet.db-wal"}) {
            std::error_code ec;
            fs::copy_file(m_Folder.Path() / f, folder.Path() / f,
                          fs::copy_options::overwrite_existing, ec);
        }
        return folder.File("fleet.db");
    }

private:
    TempFolder m_Folder;
    bool m_Ok = false;
};

void BM_RecoveryOpenAndFirstClaim(benchmark::State& state) {
    // Static, so the store of 10,000 numbers is built once, on the first call, and shared by any
    // later one.
    static const KilledRun killed;
    if (!killed.Ok()) {
        state.SkipWithError("the killed run could not be prepared");
        return;
    }
    const WorkerId me{"station", "/dev/ttyUSB1", "oper", getpid()};
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<TempFolder>("fleet-resume");
        const std::string path = killed.CopyTo(*folder);
        std::string error;
        state.ResumeTiming();
        auto store = SqliteStore::Open(path, error);
        Claim c;
        // The timed part is the opening, with whatever recovery the WAL needs, and this one claim;
        // the copying and the cleanup run with the timer stopped.
        const bool claimed = store && store->ClaimNext("big", me, 1001, c, error) == ClaimResult::Claimed;
        state.PauseTiming();
        // The killed process claimed each of its numbers once, so one of them comes back as
        // attempt 2. A number not claimed before would show 1, meaning the dead claims were passed
        // over.
        if (!claimed || c.m_Attempt != 2) {
            state.SkipWithError(error.empty() ? "no dead claimant's number came back" : error.c_str());
            break;
        }
        // The store is closed before the folder that holds its files goes.
        store.reset();
        folder.reset();
        state.ResumeTiming();
    }
}
// A fixed ten rounds keeps the untimed work bounded: each one copies the whole store, about 20 MB
// of snapshots alone.
BENCHMARK(BM_RecoveryOpenAndFirstClaim)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
