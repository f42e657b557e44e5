// Several stations on one run: each a FleetPool with a store object of its
// own and a bank of three simulated modems, all the banks sharing one phone
// book, on the embedded store and on a real PostgreSQL server started here.
// One table of scenarios for both stores; what needs a server is marked.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board_values.h"
#include "fleet/fleet_journal.h"
#include "fleet/fleet_pool.h"
#include "fleet/sha256.h"
#include "sim_modem_pool.h"
#include "storage/settings_file.h"
#include "support/call_files.h"
#include "support/pg_server.h"
#include "support/temp_folder.h"
#include "support/wait.h"

namespace zentavo::fleet {
namespace {

using Phones = std::vector<std::string>;

// One server for the whole program, started on first use, stopped at the end.
std::unique_ptr<test::PgServer> g_Server;

class ServerEnvironment : public ::testing::Environment {
public:
    void TearDown() override { g_Server.reset(); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

enum class Kind : uint8_t { Sqlite, Postgres };
struct Scenario;

int64_t UnixSeconds();

// A station's log: attempts counted, notes kept.
class Log : public IFleetObserver {
public:
    void AttemptEnded(const AttemptRecord&) override { ++m_Ended; }
    void Note(const std::string& line) override {
        std::lock_guard g(m_Lock);
        m_Notes += line + "\n";
    }
    std::string Notes() {
        std::lock_guard g(m_Lock);
        return m_Notes;
    }
    std::atomic<int> m_Ended{0};

private:
    std::mutex m_Lock;
    std::string m_Notes;
};

struct Station {
    std::string m_Name;
    std::unique_ptr<IFleetStore> m_Store;
    std::unique_ptr<sim::SimModemPool> m_Sims;
    Log m_Log;
    std::unique_ptr<FleetPool> m_Pool;
    std::thread m_Thread;
    std::atomic<FleetEnd> m_End{FleetEnd::StoreFailed};
};

class FleetStations : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        if (GetParam() == Kind::Postgres) {
            std::string error;
            if (!g_Server) g_Server = std::make_unique<test::PgServer>();
            if (test::PgServer::FindBinaries().empty())
                GTEST_SKIP() << test::kNoServerPrograms;
            ASSERT_TRUE(g_Server->Start(error)) << error;
            const std::string db = g_Server->NewDatabase();
            ASSERT_FALSE(db.empty());
            m_Where = g_Server->Conninfo(db);
        } else {
            m_Where = m_Dir.File("fleet-" + std::to_string(++m_Stores) + ".db");
        }
        const auto files = m_Dir.Path() / "files";
        std::filesystem::create_directories(files);
        test::WriteCallSequences(files);
        SettingsImage image;
        test::FillNonDefault(image);
        m_Settings = SettingsText(image);
    }
    void TearDown() override {
        for (auto& s : m_Stations) {
            if (s->m_Pool) s->m_Pool->RequestStop();
            if (s->m_Thread.joinable()) s->m_Thread.join();
            if (s->m_Sims) s->m_Sims->Stop();
        }
        if (g_Server && !g_Server->Running()) {
            std::string error;
            g_Server->Start(error);
        }
    }

    std::unique_ptr<IFleetStore> Open() {
        std::string error;
        std::unique_ptr<IFleetStore> store = OpenFleetStore(m_Where, error);
        EXPECT_TRUE(store) << error;
        return store;
    }
    void CreateRun(const Phones& phones, int leaseSeconds) {
        for (const auto& p : phones) {
            std::string error;
            ASSERT_TRUE(m_Book->AddRemote(p, sim::RemoteOptions{}, error)) << error;
        }
        RunInfo run;
        run.m_Name = "shared";
        run.m_SettingsName = "fleet.txt";
        run.m_Settings = m_Settings;
        run.m_SettingsSha256 = Sha256Hex(m_Settings);
        run.m_Options.m_WaitAnswer = 150;
        run.m_Options.m_WaitConnect = 1500;
        run.m_Options.m_LeaseSeconds = leaseSeconds;
        run.m_Created = 1;
        std::string error;
        auto store = Open();
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->CreateRun(run, phones, error)) << error;
    }
    // A station of three modems, working the run on a thread of its own.
    Station& StartStation(const std::string& name) {
        auto s = std::make_unique<Station>();
        s->m_Name = name;
        s->m_Store = Open();
        s->m_Sims = std::make_unique<sim::SimModemPool>(m_Book);
        sim::ModemPoolOptions o;
        o.m_Modems = 3;
        o.m_Modem.m_DialDelayMs = 20;
        o.m_Modem.m_GuardMs = 100;
        o.m_Modem.m_RestartMs = 800;
        o.m_Modem.m_GsmBaud = 0;
        EXPECT_TRUE(s->m_Sims->Start(o)) << s->m_Sims->m_Message;
        s->m_Pool = std::make_unique<FleetPool>(*s->m_Store, "shared");
        FleetPool& pool = *s->m_Pool;
        pool.m_Ports = s->m_Sims->SlavePaths();
        pool.m_Link.m_TimeOut = 300;
        pool.m_Observer = &s->m_Log;
        pool.m_ProgramFolder = m_Dir.Folder();
        pool.m_JournalFolder = m_Dir.Folder() + name + "/";
        pool.m_Station = name;
        pool.m_EscapeGuardMs = 150;
        Station* raw = s.get();
        s->m_Thread = std::thread([raw] { raw->m_End = raw->m_Pool->Run(); });
        m_Stations.push_back(std::move(s));
        return *raw;
    }
    void JoinAll() {
        for (auto& s : m_Stations)
            if (s->m_Thread.joinable()) s->m_Thread.join();
    }
    int Ended() {
        int n = 0;
        for (auto& s : m_Stations) n += s->m_Log.m_Ended.load();
        return n;
    }

    // Every number has exactly one done record; the done records by station.
    void RunScenario(const Scenario& sc);
    std::map<std::string, int> ExpectOneDoneEach(const Phones& phones) {
        auto store = Open();
        std::map<std::string, int> byStation;
        if (!store) return byStation;
        std::vector<AttemptRecord> records;
        std::string error;
        EXPECT_TRUE(store->History("", records, error)) << error;
        std::map<std::string, int> done;
        for (const auto& r : records)
            if (r.m_Result == NumberState::Done) {
                ++done[r.m_Phone];
                ++byStation[r.m_Station];
            }
        for (const auto& p : phones) EXPECT_EQ(done[p], 1) << p;
        StateCounts counts;
        EXPECT_TRUE(store->Counts("shared", counts, error)) << error;
        EXPECT_EQ(counts.Of(NumberState::Done), static_cast<int>(phones.size()));
        return byStation;
    }

    test::TempFolder m_Dir{"fleet-stations"};
    int m_Stores = 0;
    std::string m_Where;
    std::string m_Settings;
    std::shared_ptr<sim::SimPhoneBook> m_Book = std::make_shared<sim::SimPhoneBook>();
    std::vector<std::unique_ptr<Station>> m_Stations;
};

int64_t UnixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Phones Numbers(int n) {
    Phones p;
    for (int i = 1; i <= n; ++i) p.push_back("+7901" + std::to_string(1000000 + i));
    return p;
}

// What happens to the run while both stations work it.
enum class Trouble : uint8_t {
    None,         // both work to the end
    ServerAway,   // the server stops for a few seconds mid-run (a server store only)
    StationDied,  // a station died holding claims: the others take them once the leases end
};

struct Scenario {
    Trouble trouble;
    int numbers;
    int lease;
};

// Long runs of hundreds of boards are bench/fleet/bench_stations; these keep
// each fault with as few boards as show it.
constexpr Scenario kShareTheWork{Trouble::None, 60, 30};
constexpr Scenario kServerAway{Trouble::ServerAway, 36, 5};
constexpr Scenario kStationDied{Trouble::StationDied, 30, 5};

// Every number ends done once, whatever happens mid-run.
void FleetStations::RunScenario(const Scenario& sc) {
    const Phones phones = Numbers(sc.numbers);
    CreateRun(phones, sc.lease);
    std::unique_ptr<IFleetStore> ghost;
    if (sc.trouble == Trouble::StationDied) {
        // Claims of a process on another machine that will never renew them.
        ghost = Open();
        const WorkerId dead{"west", "/dev/ttyUSB0", "op", 999999};
        for (int i = 0; i < 3; ++i) {
            Claim c;
            std::string error;
            ASSERT_EQ(ghost->ClaimNext("shared", dead, UnixSeconds(), c, error),
                      ClaimResult::Claimed)
                << error;
        }
        ghost.reset();
    }
    Station& north = StartStation("north");
    Station& south = StartStation("south");

    if (sc.trouble == Trouble::ServerAway) {
        ASSERT_TRUE(test::WaitUntil([&] { return Ended() >= sc.numbers / 4; },
                                    std::chrono::seconds(120)));
        g_Server->Stop();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        std::string error;
        ASSERT_TRUE(g_Server->Start(error)) << error;
        const int before = Ended();
        // Both go on once it answers again.
        EXPECT_TRUE(test::WaitUntil(
            [&] { return north.m_Log.m_Ended > 0 && south.m_Log.m_Ended > 0 && Ended() > before + 12; },
            std::chrono::seconds(120)));
    }
    JoinAll();
    EXPECT_EQ(north.m_End.load(), FleetEnd::AllDone) << north.m_Log.Notes();
    EXPECT_EQ(south.m_End.load(), FleetEnd::AllDone) << south.m_Log.Notes();
    const auto byStation = ExpectOneDoneEach(phones);
    EXPECT_GT(byStation.count("north") ? byStation.at("north") : 0, 0);
    EXPECT_GT(byStation.count("south") ? byStation.at("south") : 0, 0);
    if (sc.trouble == Trouble::None) {
        // Spread: neither station did almost everything.
        EXPECT_GT(byStation.at("north"), sc.numbers / 5);
        EXPECT_GT(byStation.at("south"), sc.numbers / 5);
    }
    if (sc.trouble == Trouble::ServerAway) {
        // Nothing was left behind in a journal: both waited the server out.
        for (const char* name : {"north", "south"})
            EXPECT_FALSE(std::filesystem::exists(
                JournalPath(m_Dir.Folder() + name + "/", Open()->Where())));
        EXPECT_NE((north.m_Log.Notes() + south.m_Log.Notes()).find("восстановлена"),
                  std::string::npos);
    }
    for (const auto& p : phones) EXPECT_GE(m_Book->CallCount(p), 1) << p;
}

TEST_P(FleetStations, TwoStationsShareTheWorkAndEachNumberEndsDoneOnce) {
    RunScenario(kShareTheWork);
}

TEST_P(FleetStations, BothStationsWaitOutAServerThatGoesAwayAndComesBack) {
    if (GetParam() != Kind::Postgres) GTEST_SKIP() << "a file store is never away";
    RunScenario(kServerAway);
}

TEST_P(FleetStations, ClaimsOfAStationThatDiedGoToTheOthersOnceTheirLeasesEnd) {
    RunScenario(kStationDied);
}

// The server stays away until a station is stopped: what it wrote goes
// to its journal, and its next start records it, once.
TEST_P(FleetStations, ResultsOfAStationStoppedDuringAnOutageComeBackFromItsJournal) {
    if (GetParam() != Kind::Postgres) GTEST_SKIP() << "a file store is never away";
    const Phones phones = Numbers(24);
    CreateRun(phones, 5);
    Station& north = StartStation("north");
    ASSERT_TRUE(test::WaitUntil([&] { return north.m_Log.m_Ended >= 6; }, std::chrono::seconds(120)));
    g_Server->Stop();
    // The boards in the middle of their writes end; then the station is stopped.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    north.m_Pool->RequestStop();
    north.m_Thread.join();
    const std::string journal = JournalPath(m_Dir.Folder() + "north/", north.m_Store->Where());
    const bool journaled = std::filesystem::exists(journal);
    if (journaled) {
        EXPECT_EQ(north.m_End.load(), FleetEnd::StoreFailed);
    }
    std::string error;
    ASSERT_TRUE(g_Server->Start(error)) << error;

    // The next start replays the journal first, then works the run to its end.
    m_Stations.clear();
    Station& again = StartStation("north");
    again.m_Thread.join();
    EXPECT_EQ(again.m_End.load(), FleetEnd::AllDone) << again.m_Log.Notes();
    if (journaled) {
        EXPECT_NE(again.m_Log.Notes().find("Из журнала записано попыток"), std::string::npos)
            << again.m_Log.Notes();
    }
    EXPECT_FALSE(std::filesystem::exists(journal));
    ExpectOneDoneEach(phones);
}

INSTANTIATE_TEST_SUITE_P(Stores, FleetStations, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const auto& param) {
                             return param.param == Kind::Sqlite ? std::string("Sqlite")
                                                                : std::string("Postgres");
                         });

}  // namespace
}  // namespace zentavo::fleet
