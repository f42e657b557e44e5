// Two stations against one on one fleet run: each station a pool of its
// own store connection and a bank of simulated modems, both banks sharing
// one phone book. A run of N boards is worked by one station of M modems,
// then a second run of the same boards by two such stations at once. The
// goal: two stations write at least 1.8 times as many boards an hour.
//
// The store is a PostgreSQL server started here (flushing its commits as
// a real one does), or with --sqlite one file shared by both stations.
//
//   bench_stations [--boards N] [--modems M] [--dial MIN:MAX] [--sqlite]
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_util.h"
#include "fleet/fleet_pool.h"
#include "fleet/sha256.h"
#include "sim_modem_pool.h"
#include "storage/settings_file.h"
#include "support/call_files.h"
#include "support/pg_server.h"
#include "support/temp_folder.h"

using namespace zentavo;
using namespace zentavo::fleet;

namespace {

constexpr int kBaud = 115200;
constexpr int kModemGuardMs = 200;
// The pool's silence before "+++", 50 ms longer than the modem's own guard time.
constexpr int kEscapeGuardMs = 250;

// One object serves the pools of both stations, each run on a thread of its own, so the count is
// atomic.
class Quiet : public IFleetObserver {
public:
    void AttemptEnded(const AttemptRecord& r) override {
        // An attempt that ends in any other state counts for good: a later one that writes the
        // board does not take it back.
        if (r.m_Result != NumberState::Done) ++m_NotDone;
    }
    void Note(const std::string& line) override { std::fprintf(stderr, "  %s\n", line.c_str()); }
    std::atomic<int> m_NotDone{0};
};

// Takes the argument after `name` as the value and moves `i` onto it, so the caller's ++i steps
// past both. A flag given last, with no value, returns false and falls through to the caller's
// branch for unknown arguments.
bool Flag(int& i, int argc, char** argv, const char* name, std::string& value) {
    if (std::strcmp(argv[i], name) != 0 || i + 1 >= argc) return false;
    value = argv[++i];
    return true;
}

struct Stage {
    double m_PerHour = 0;
    bool m_AllDone = true;
};

}  // namespace

int main(int argc, char** argv) {
    int boards = 400, modems = 4, dialMin = 200, dialMax = 600;
    bool sqlite = false;
    for (int i = 1; i < argc; ++i) {
        std::string v;
        if (Flag(i, argc, argv, "--boards", v)) {
            boards = std::atoi(v.c_str());
        } else if (Flag(i, argc, argv, "--modems", v)) {
            modems = std::atoi(v.c_str());
        } else if (Flag(i, argc, argv, "--dial", v)) {
            // Both numbers are needed: "200:600" gives two, "200" only one. Zero boards fails the
            // minimum of 20 below.
            if (std::sscanf(v.c_str(), "%d:%d", &dialMin, &dialMax) != 2) boards = 0;
        } else if (std::strcmp(argv[i], "--sqlite") == 0) {
            sqlite = true;
        } else {
            boards = 0;
        }
    }
    // atoi gives 0 for text that is not a number, which the lower limits on boards and modems turn
    // down. The upper limit is for one bank, and two are started.
    if (boards < 20 || modems < 1 || modems > sim::kMaxPoolModems || dialMin < 0 ||
        dialMax < dialMin) {
        std::fprintf(stderr,
                     "usage: bench_stations [--boards N>=20] [--modems M] [--dial MIN:MAX] "
                     "[--sqlite]\n");
        return 2;
    }

    const test::TempFolder temp("bench-stations");
    const std::filesystem::path& dir = temp.Path();
    std::filesystem::create_directories(dir / "files");
    test::WriteCallSequences(dir / "files");

    std::string error;
    // A file path for SQLite or a connection string for PostgreSQL; the owner and the stations all
    // open the store with this same text.
    std::string where = temp.File("fleet.db");
    test::PgServer server(true);
    if (!sqlite) {
        if (!server.Start(error)) {
            std::fprintf(stderr, "PostgreSQL: %s\n", error.c_str());
            return 1;
        }
        where = server.Conninfo(server.NewDatabase());
    }

    auto book = std::make_shared<sim::SimPhoneBook>();
    book->SetKeepRequestLogs(false);
    std::vector<std::string> phones;
    for (int i = 0; i < boards; ++i) {
        // Adding to 1000000 keeps the tail at seven digits, so 400 boards get +79031000000 to
        // +79031000399, with no number twice.
        phones.push_back("+7903" + std::to_string(1000000 + i));
        if (!book->AddRemote(phones.back(), {}, error)) {
            std::fprintf(stderr, "simulator: %s\n", error.c_str());
            return 1;
        }
    }
    // A bank of modems per station.
    std::vector<std::unique_ptr<sim::SimModemPool>> banks;
    // Both banks are up before the first stage, so the one-station run is measured with the second
    // bank started but idle.
    for (int b = 0; b < 2; ++b) {
        sim::ModemPoolOptions mo;
        mo.m_Modems = modems;
        mo.m_Modem.m_DialDelayMs = dialMin;
        mo.m_Modem.m_DialMaxMs = dialMax;
        // Seeds 7 and 8, so that the banks do not draw the same dial delays in step.
        mo.m_Modem.m_Seed = 7 + b;
        mo.m_Modem.m_GuardMs = kModemGuardMs;
        mo.m_Modem.m_GsmBaud = kBaud;
        mo.m_Server.m_Baud = kBaud;
        banks.push_back(std::make_unique<sim::SimModemPool>(book));
        if (!banks.back()->Start(mo)) {
            std::fprintf(stderr, "simulator: %s\n", banks.back()->m_Message.c_str());
            return 1;
        }
    }
    SettingsImage image;
    image.SetDefaults();
    const std::string settings = SettingsText(image);

    // Works run `name` with `stations` stations at once.
    auto stage = [&](const std::string& name, int stations) {
        Stage out;
        std::unique_ptr<IFleetStore> owner = OpenFleetStore(where, error);
        RunInfo run;
        run.m_Name = name;
        run.m_SettingsName = "bench.txt";
        run.m_Settings = settings;
        run.m_SettingsSha256 = Sha256Hex(settings);
        run.m_Options.m_WaitAnswer = 400;
        run.m_Options.m_WaitConnect = 5000;
        if (!owner || !owner->CreateRun(run, phones, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            out.m_AllDone = false;
            return out;
        }
        // Declared before the pools and so destroyed after them: each pool is built on a reference
        // to its store. The unique_ptr keeps that store in place when the vector grows.
        std::vector<std::unique_ptr<IFleetStore>> stores;
        std::vector<std::unique_ptr<FleetPool>> pools;
        Quiet quiet;
        for (int s = 0; s < stations; ++s) {
            stores.push_back(OpenFleetStore(where, error));
            if (!stores.back()) {
                std::fprintf(stderr, "%s\n", error.c_str());
                out.m_AllDone = false;
                return out;
            }
            auto pool = std::make_unique<FleetPool>(*stores.back(), name);
            pool->m_Ports = banks[static_cast<std::size_t>(s)]->SlavePaths();
            pool->m_Link.BaudRate = kBaud;
            pool->m_Link.m_TimeOut = 500;
            pool->m_ProgramFolder = temp.Folder();
            // The stations share a program folder but journal apart. The folder counts from 0 and
            // the station name from 1, so station-0/ belongs to "station-1".
            pool->m_JournalFolder = temp.Folder() + "station-" + std::to_string(s) + "/";
            pool->m_Station = "station-" + std::to_string(s + 1);
            pool->m_EscapeGuardMs = kEscapeGuardMs;
            pool->m_Observer = &quiet;
            pools.push_back(std::move(pool));
        }
        // Sized before the threads start, so each writes its own element without a lock.
        // StoreFailed as the start value keeps an unset entry from passing for AllDone.
        std::vector<FleetEnd> ends(pools.size(), FleetEnd::StoreFailed);
        const bench::Stopwatch clock;
        std::vector<std::thread> threads;
        for (std::size_t s = 0; s < pools.size(); ++s)
            threads.emplace_back([&, s] { ends[s] = pools[s]->Run(); });
        for (auto& t : threads) t.join();
        // Taken after the last join, so the slower station sets the time. Opening the stores and
        // building the pools came before the clock started and is left out.
        const double wall = clock.Wall();
        out.m_PerHour = boards / wall * 3600.0;
        // The last station to find nothing left ends the run; any may see it done.
        bool any = false;
        for (FleetEnd e : ends) any = any || e == FleetEnd::AllDone;
        out.m_AllDone = any && quiet.m_NotDone == 0;
        std::printf("%9d %10.1f %10.0f%s\n", stations, wall, out.m_PerHour,
                    out.m_AllDone ? "" : "  (not every board done)");
        std::fflush(stdout);
        return out;
    };

    std::printf("boards %d, %d modems a station, dial %d..%d ms, %d bit/s, store %s\n", boards,
                modems, dialMin, dialMax, kBaud, sqlite ? "SQLite (one file)" : "PostgreSQL");
    std::printf("%9s %10s %10s\n", "stations", "wall s", "boards/h");
    const Stage one = stage("one-station", 1);
    const Stage two = stage("two-stations", 2);
    // A first stage that could not start leaves m_PerHour at 0; the ratio is then 0 and the goal
    // is missed.
    const double ratio = one.m_PerHour > 0 ? two.m_PerHour / one.m_PerHour : 0;
    std::printf("two stations over one: %.2f (goal >= 1.80)\n", ratio);
    for (auto& b : banks) b->Stop();
    // The goal decides the exit code too, on the unrounded ratio: 1.796 is printed as 1.80 and
    // still exits with 1.
    return one.m_AllDone && two.m_AllDone && ratio >= 1.8 ? 0 : 1;
}
