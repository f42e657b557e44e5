// What the shared store costs, on a PostgreSQL server of the benchmark's own
// (started from the system's server package, commits flushed to the disk):
//   contention: 8 workers, each with its own connection, working one run of
//               2,000 numbers (claim, a step, a finish with a 16 KB snapshot
//               and 20 changed keys). Goal: the median claim at most 10 ms.
//   round trips: statements one worker sends per board, the run's first and
//               last claims included. Goal: at most 3.
// Claims and steps do not wait for the server's disk; a finish does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fleet/pg_store.h"
#include "fleet/sha256.h"
#include "support/pg_server.h"

namespace {

using namespace zentavo::fleet;
using zentavo::test::PgServer;

// One server for every benchmark of the program.
PgServer* Server(std::string& error) {
    static PgServer server(true);
    if (PgServer::FindBinaries().empty()) {
        error = "no PostgreSQL server programs under /usr/lib/postgresql/*/bin";
        return nullptr;
    }
    return server.Start(error) ? &server : nullptr;
}

// A store on a new database of the server with a run "bench" of `numbers`.
std::string NewRun(int numbers, std::string& error) {
    PgServer* server = Server(error);
    if (!server) return {};
    const std::string db = server->NewDatabase();
    if (db.empty()) {
        error = "no database";
        return {};
    }
    const std::string conninfo = server->Conninfo(db);
    auto store = PgStore::Open(conninfo, error);
    if (!store) return {};
    RunInfo r;
    r.m_Name = "bench";
    r.m_SettingsName = "net.txt";
    r.m_Settings = std::string(16 * 1024, 'w');
    std::vector<std::string> phones;
    for (int i = 0; i < numbers; ++i) phones.push_back("+7912" + std::to_string(1000000 + i));
    if (!store->CreateRun(r, phones, error)) return {};
    return conninfo;
}

AttemptResult BoardDone(const Claim& c, const std::string& snapshot, const std::string& modem) {
    AttemptResult r;
    r.m_State = NumberState::Done;
    r.m_Message = "записано";
    AttemptRecord& h = r.m_Record;
    h.m_Phone = c.m_Phone;
    h.m_Run = "bench";
    h.m_Station = "station";
    h.m_Modem = modem;
    h.m_User = "oper";
    h.m_BeforeSha256 = Sha256Hex(snapshot);
    h.m_AfterSha256 = std::string(64, 'a');
    h.m_Result = NumberState::Done;
    for (int k = 0; k < 20; ++k)
        h.m_Changed.push_back({"Section" + std::to_string(k / 5), "Key" + std::to_string(k),
                               "old value " + std::to_string(k), "new value " + std::to_string(k)});
    r.m_HasSnapshot = true;
    r.m_Snapshot = {c.m_Phone, "bench", 0, h.m_BeforeSha256, snapshot};
    return r;
}

// Works the run to its end as one worker; the claims' times in `claimMs`.
bool Work(PgStore& store, const std::string& modem, std::vector<double>& claimMs,
          std::string& error) {
    const std::string snapshot(16 * 1024, 's');
    const WorkerId me{"station", modem, "oper", getpid()};
    for (int64_t now = 1000;; ++now) {
        Claim c;
        const auto start = std::chrono::steady_clock::now();
        const ClaimResult got = store.ClaimNext("bench", me, now, c, error);
        claimMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        if (got == ClaimResult::None) return true;
        if (got != ClaimResult::Claimed ||
            !store.Advance(c, NumberState::Writing, "", now, error) ||
            !store.Finish(c, BoardDone(c, snapshot, modem), now, error))
            return false;
    }
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

void BM_PgClaimUnderContention(benchmark::State& state) {
    const int workers = static_cast<int>(state.range(0));
    constexpr int kNumbers = 1000;
    std::vector<double> all;
    for (auto _ : state) {
        std::string error;
        const std::string conninfo = NewRun(kNumbers, error);
        if (conninfo.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        std::vector<std::unique_ptr<PgStore>> stores;
        for (int i = 0; i < workers; ++i) {
            stores.push_back(PgStore::Open(conninfo, error));
            if (!stores.back()) {
                state.SkipWithError(error.c_str());
                return;
            }
        }
        std::mutex mutex;
        std::vector<std::string> faults;
        std::vector<std::thread> threads;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < workers; ++i) {
            threads.emplace_back([&, i] {
                std::vector<double> mine;
                std::string e;
                const bool ok = Work(*stores[static_cast<std::size_t>(i)],
                                     "/dev/ttyUSB" + std::to_string(i), mine, e);
                std::lock_guard<std::mutex> lock(mutex);
                all.insert(all.end(), mine.begin(), mine.end());
                if (!ok) faults.push_back(e);
            });
        }
        for (std::thread& t : threads) t.join();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!faults.empty()) {
            state.SkipWithError(faults.front().c_str());
            return;
        }
        state.counters["boards_per_s"] = kNumbers / seconds;
    }
    state.counters["claim_median_ms"] = Percentile(all, 0.5);
    state.counters["claim_p95_ms"] = Percentile(all, 0.95);
    state.counters["claim_max_ms"] = Percentile(all, 1.0);
}
BENCHMARK(BM_PgClaimUnderContention)->ArgName("workers")->Arg(1)->Arg(8)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_PgRoundTripsPerBoard(benchmark::State& state) {
    constexpr int kNumbers = 500;
    for (auto _ : state) {
        std::string error;
        const std::string conninfo = NewRun(kNumbers, error);
        auto store = conninfo.empty() ? nullptr : PgStore::Open(conninfo, error);
        if (!store) {
            state.SkipWithError(error.c_str());
            return;
        }
        std::vector<double> claims;
        const int64_t before = store->StatementsSent();
        if (!Work(*store, "/dev/ttyUSB0", claims, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.counters["statements_per_board"] =
            static_cast<double>(store->StatementsSent() - before) / kNumbers;
        state.counters["claim_median_ms"] = Percentile(claims, 0.5);
    }
}
BENCHMARK(BM_PgRoundTripsPerBoard)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
