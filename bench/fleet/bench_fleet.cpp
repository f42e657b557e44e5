// A fleet run over simulated boards on 1, 2, 4 and 8 modems, one stage
// after the other in one process: the same boards written again at each
// stage, a fleet run of its own per stage on one store.
//
// The world: a bank of simulated external modems sharing one phone book,
// dial set-up drawn from 200..600 ms (seeded), the PC's line to each modem
// and the call both paced at 115200 bit/s, the snapshot on, profile 0.
// Per stage: boards per hour and its ratio to one modem (the goal: at least
// 0.9 x N); the program's CPU time per modem (the goal: at most 1 % of a
// core per modem); the resident memory from the tenth board to the last
// (the goal: at most 1 MB over a thousand boards), and how much of that is
// SQLite's own heap, its page cache growing with the file up to its limit.
//
// The simulator runs in this process. Its threads are those alive once its
// modems are up (the main thread aside); their CPU time, read from
// /proc/self/task at both ends of a stage, is taken off the process's.
// What remains is the pool's workers, its heartbeat and the store.
//
//   bench_fleet [--boards N] [--modems 1,2,4,8] [--dial MIN:MAX] [--wait-answer MS]
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "bench_util.h"
#include "fleet/fleet_pool.h"
#include "fleet/sha256.h"
#include "sim_modem_pool.h"
#include "storage/settings_file.h"
#include "support/call_files.h"
#include "support/temp_folder.h"

using namespace zentavo;
using namespace zentavo::fleet;

namespace {

constexpr int kBaud = 115200;
constexpr int kModemGuardMs = 200;   // the modem's silence after "+++" before its OK
constexpr int kEscapeGuardMs = 250;  // the pool's silence before "+++"

long RssKb() {
    long pages = 0, resident = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

std::set<long> Threads() {
    std::set<long> ids;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(std::atol(e.path().filename().c_str()));
    return ids;
}

// CPU seconds of one thread of this process (user + system).
double ThreadCpu(long tid) {
    const std::string path = "/proc/self/task/" + std::to_string(tid) + "/stat";
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return 0;
    char text[1024] = {};
    const std::size_t got = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    const char* close = std::strrchr(text, ')');
    if (got == 0 || !close) return 0;
    // After the name: the state (field 3) ... utime (14), stime (15).
    unsigned long long utime = 0, stime = 0;
    if (std::sscanf(close + 2, "%*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %llu %llu", &utime,
                    &stime) != 2)
        return 0;
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double CpuOf(const std::set<long>& threads) {
    double s = 0;
    for (long t : threads) s += ThreadCpu(t);
    return s;
}

class Sampler : public IFleetObserver {
public:
    void AttemptEnded(const AttemptRecord& r) override {
        std::lock_guard g(m_Lock);
        ++m_Ended;
        if (r.m_Result != NumberState::Done) ++m_NotDone;
        if (m_Ended == 10) {
            m_Tenth = RssKb();
            m_SqliteTenth = sqlite3_memory_used();
        }
        m_Last = RssKb();
        m_SqliteLast = sqlite3_memory_used();
    }
    void Note(const std::string& line) override { std::fprintf(stderr, "  %s\n", line.c_str()); }
    std::mutex m_Lock;
    int m_Ended = 0, m_NotDone = 0;
    long m_Tenth = 0, m_Last = 0;
    int64_t m_SqliteTenth = 0, m_SqliteLast = 0;  // SQLite's heap (its page cache among it)
};

bool Flag(int& i, int argc, char** argv, const char* name, std::string& value) {
    if (std::strcmp(argv[i], name) != 0 || i + 1 >= argc) return false;
    value = argv[++i];
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int boards = 1000, dialMin = 200, dialMax = 600, waitAnswer = 400;
    std::vector<int> stages = {1, 2, 4, 8};
    for (int i = 1; i < argc; ++i) {
        std::string v;
        if (Flag(i, argc, argv, "--boards", v)) {
            boards = std::atoi(v.c_str());
        } else if (Flag(i, argc, argv, "--wait-answer", v)) {
            waitAnswer = std::atoi(v.c_str());
        } else if (Flag(i, argc, argv, "--dial", v)) {
            if (std::sscanf(v.c_str(), "%d:%d", &dialMin, &dialMax) != 2) boards = 0;
        } else if (Flag(i, argc, argv, "--modems", v)) {
            stages.clear();
            for (const char* p = v.c_str(); *p;) {
                stages.push_back(std::atoi(p));
                p = std::strchr(p, ',');
                if (!p) break;
                ++p;
            }
        } else {
            boards = 0;
        }
    }
    const int most = stages.empty() ? 0 : *std::max_element(stages.begin(), stages.end());
    if (boards < 20 || waitAnswer <= 0 || dialMin < 0 || dialMax < dialMin || most < 1 ||
        most > sim::kMaxPoolModems ||
        std::any_of(stages.begin(), stages.end(), [](int n) { return n < 1; })) {
        std::fprintf(stderr,
                     "usage: bench_fleet [--boards N>=20] [--modems 1,2,4,8] [--dial MIN:MAX] "
                     "[--wait-answer MS]\n");
        return 2;
    }

    const test::TempFolder temp("bench-fleet");
    const std::filesystem::path& dir = temp.Path();
    std::filesystem::create_directories(dir / "files");
    test::WriteCallSequences(dir / "files");

    auto book = std::make_shared<sim::SimPhoneBook>();
    book->SetKeepRequestLogs(false);  // a thousand boards' frames are the simulator's memory
    std::vector<std::string> phones;
    std::string error;
    for (int i = 0; i < boards; ++i) {
        phones.push_back("+7902" + std::to_string(1000000 + i));
        if (!book->AddRemote(phones.back(), {}, error)) {
            std::fprintf(stderr, "simulator: %s\n", error.c_str());
            return 1;
        }
    }
    sim::SimModemPool sims(book);
    sim::ModemPoolOptions mo;
    mo.m_Modems = most;
    mo.m_Modem.m_DialDelayMs = dialMin;
    mo.m_Modem.m_DialMaxMs = dialMax;
    mo.m_Modem.m_Seed = 7;
    mo.m_Modem.m_GuardMs = kModemGuardMs;
    mo.m_Modem.m_GsmBaud = kBaud;
    mo.m_Server.m_Baud = kBaud;
    if (!sims.Start(mo)) {
        std::fprintf(stderr, "simulator: %s\n", sims.m_Message.c_str());
        return 1;
    }
    std::set<long> simThreads = Threads();
    simThreads.erase(static_cast<long>(getpid()));

    std::unique_ptr<IFleetStore> store = OpenFleetStore((dir / "fleet.db").string(), error);
    if (!store) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    SettingsImage image;
    image.SetDefaults();
    const std::string settings = SettingsText(image);

    std::printf("boards %d a stage, dial %d..%d ms, lines and calls at %d bit/s, answer wait %d ms,"
                " snapshot on\n",
                boards, dialMin, dialMax, kBaud, waitAnswer);
    std::printf("%7s %10s %10s %8s %8s %12s %9s %10s\n", "modems", "wall s", "boards/h",
                "xN ratio", "cpu s", "cpu/modem %", "rss +kB", "sqlite +kB");
    double single = 0;
    bool ok = true;
    for (int n : stages) {
        const std::string name = "bench-" + std::to_string(n);
        RunInfo run;
        run.m_Name = name;
        run.m_SettingsName = "bench.txt";
        run.m_Settings = settings;
        run.m_SettingsSha256 = Sha256Hex(settings);
        run.m_Options.m_WaitAnswer = static_cast<uint32_t>(waitAnswer);
        run.m_Options.m_WaitConnect = 5000;
        if (!store->CreateRun(run, phones, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        const std::vector<std::string> all = sims.SlavePaths();
        FleetPool pool(*store, name);
        pool.m_Ports.assign(all.begin(), all.begin() + n);
        pool.m_Link.BaudRate = kBaud;
        pool.m_Link.m_TimeOut = 500;
        pool.m_ProgramFolder = temp.Folder();
        pool.m_EscapeGuardMs = kEscapeGuardMs;
        Sampler sampler;
        pool.m_Observer = &sampler;

        const double sim0 = CpuOf(simThreads);
        const bench::Stopwatch clock;
        const FleetEnd end = pool.Run();
        const double wall = clock.Wall();
        const double cpu = clock.ProcessCpu() - (CpuOf(simThreads) - sim0);

        const double perHour = boards / wall * 3600.0;
        if (n == 1) single = perHour;
        const double ratio = single > 0 ? perHour / single : 0;
        std::printf("%7d %10.1f %10.0f %8.2f %8.2f %12.3f %9ld %10lld%s\n", n, wall, perHour,
                    single > 0 ? ratio / n : 0.0, cpu, 100.0 * cpu / wall / n,
                    sampler.m_Last - sampler.m_Tenth,
                    static_cast<long long>((sampler.m_SqliteLast - sampler.m_SqliteTenth) / 1024),
                    end == FleetEnd::AllDone ? "" : "  (not every board done)");
        std::fflush(stdout);
        if (end != FleetEnd::AllDone || sampler.m_NotDone > 0) ok = false;
    }
    std::printf("xN ratio: boards per hour on N modems over N times those on one (goal >= 0.90)\n");
    sims.Stop();
    return ok ? 0 : 1;
}
