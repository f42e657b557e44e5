// The fleet store's behaviours as one table run over both stores: the
// embedded file and the shared server (a real PostgreSQL server started by
// the tests in a folder of their own). Then what only a server store meets:
// a role without rights, a server that goes away and comes back, secrets.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fleet/fleet_store.h"
#include "fleet/pg_store.h"
#include "fleet/sha256.h"
#include "support/pg_server.h"
#include "support/temp_folder.h"

namespace zentavo::fleet {
namespace {

using test::PgServer;
using test::TempFolder;


// One server for the whole program, started on first use, stopped at the end.
std::unique_ptr<PgServer> g_Server;

class ServerEnvironment : public ::testing::Environment {
public:
    void TearDown() override { g_Server.reset(); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

PgServer* SharedServer(std::string& error) {
    if (!g_Server) g_Server = std::make_unique<PgServer>();
    return g_Server->Start(error) ? g_Server.get() : nullptr;
}

// Rows of one query as "a|b|c" lines; a refused query gives one "error: ..." line.
std::vector<std::string> PgRows(const std::string& conninfo, const std::string& sql) {
    std::vector<std::string> out;
    PGconn* conn = PQconnectdb(conninfo.c_str());
    PGresult* r = PQexec(conn, sql.c_str());
    const ExecStatusType st = PQresultStatus(r);
    if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) {
        for (int i = 0; i < PQntuples(r); ++i) {
            std::string line;
            for (int j = 0; j < PQnfields(r); ++j) line += (j ? "|" : "") + std::string(PQgetvalue(r, i, j));
            out.push_back(line);
        }
    } else {
        out.push_back(std::string("error: ") + PQerrorMessage(conn));
    }
    PQclear(r);
    PQfinish(conn);
    return out;
}

std::vector<std::string> SqliteRows(const std::string& path, const std::string& sql) {
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            std::string line;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const auto* t = sqlite3_column_text(st, i);
                line += (i ? "|" : "") + std::string(t ? reinterpret_cast<const char*>(t) : "");
            }
            out.push_back(line);
        }
        if (rc != SQLITE_DONE) out.push_back(std::string("error: ") + sqlite3_errmsg(db));
    } else {
        out.push_back(std::string("error: ") + sqlite3_errmsg(db));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

RunInfo SampleRun(int maxAttempts = 2, int leaseSeconds = 60) {
    RunInfo r;
    r.m_Name = "r1";
    r.m_SettingsName = "net.txt";
    r.m_Settings = std::string("[Net]\r\nApn=internet\r\n\0\xff", 24);
    r.m_Options.m_MaxAttempts = maxAttempts;
    r.m_Options.m_LeaseSeconds = leaseSeconds;
    r.m_Created = 1000;
    return r;
}

WorkerId Worker(const std::string& modem, const std::string& station = "st1",
                int64_t pid = getpid()) {
    return {station, modem, "oper", pid};
}

AttemptResult Result(const Claim& c, NumberState state, const WorkerId& who) {
    AttemptResult r;
    r.m_State = state;
    r.m_Reason = state == NumberState::Failed ? FailReason::Busy : FailReason::None;
    r.m_Record.m_Phone = c.m_Phone;
    r.m_Record.m_Run = "r1";
    r.m_Record.m_Station = who.m_Station;
    r.m_Record.m_Modem = who.m_Modem;
    r.m_Record.m_Result = state;
    r.m_Record.m_Reason = r.m_Reason;
    return r;
}

// ---- Both stores ----------------------------------------------------------------

enum class Kind { Sqlite, Postgres };

class BothStores : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        if (GetParam() == Kind::Sqlite) {
            m_Where = m_Folder.File("fleet.db");
        } else {
            if (PgServer::FindBinaries().empty()) GTEST_SKIP() << test::kNoServerPrograms;
            PgServer* server = SharedServer(m_Error);
            ASSERT_TRUE(server) << m_Error;
            const std::string db = server->NewDatabase();
            ASSERT_FALSE(db.empty());
            m_Where = server->Conninfo(db);
        }
        m_Store = Open();
        ASSERT_TRUE(m_Store) << m_Error;
    }
    // Another object on the same store (another station or worker).
    std::unique_ptr<IFleetStore> Open() {
        std::string error;
        auto store = OpenFleetStore(m_Where, error);
        EXPECT_TRUE(store) << error;
        return store;
    }
    std::vector<std::string> Rows(const std::string& sql) {
        return GetParam() == Kind::Sqlite ? SqliteRows(m_Where, sql) : PgRows(m_Where, sql);
    }
    void Create(const std::vector<std::string>& phones, const RunInfo& run = SampleRun()) {
        ASSERT_TRUE(m_Store->CreateRun(run, phones, m_Error)) << m_Error;
    }
    Claim MustClaim(const WorkerId& who, int64_t now, IFleetStore* store = nullptr) {
        Claim c;
        EXPECT_EQ((store ? store : m_Store.get())->ClaimNext("r1", who, now, c, m_Error),
                  ClaimResult::Claimed)
            << m_Error;
        return c;
    }
    ClaimResult TryClaim(const WorkerId& who, int64_t now) {
        Claim c;
        return m_Store->ClaimNext("r1", who, now, c, m_Error);
    }

    TempFolder m_Folder{"pgstore"};
    std::string m_Where;
    std::string m_Error;
    std::unique_ptr<IFleetStore> m_Store;
};

TEST_P(BothStores, AClaimCycleAppendsAnEventPerChangeAndEventsStayAsWritten) {
    Create({"101", "102", "103"});
    const WorkerId w = Worker("m1");
    const Claim c = MustClaim(w, 1000);
    EXPECT_EQ(c.m_Phone, "101");
    EXPECT_EQ(c.m_Attempt, 1);
    ASSERT_TRUE(m_Store->Advance(c, NumberState::Writing, "пишу", 1001, m_Error)) << m_Error;
    ASSERT_TRUE(m_Store->Finish(c, Result(c, NumberState::Done, w), 1002, m_Error)) << m_Error;
    EXPECT_EQ(MustClaim(w, 1003).m_Phone, "102");

    const std::vector<std::string> events = {
        "101|pending|", "102|pending|", "103|pending|", "101|calling|m1",
        "101|writing|m1", "101|done|m1", "102|calling|m1"};
    const std::string sql =
        "SELECT n.phone, e.state, e.modem FROM events e JOIN numbers n ON n.id = e.number"
        " ORDER BY e.id";
    EXPECT_EQ(Rows(sql), events);
    for (const char* change : {"DELETE FROM events", "UPDATE events SET state = 'done'"}) {
        const auto r = Rows(change);
        ASSERT_FALSE(r.empty()) << change;
        EXPECT_EQ(r[0].rfind("error: ", 0), 0u) << change;
    }
    EXPECT_EQ(Rows(sql), events);
}

TEST_P(BothStores, ALapsedLeaseGoesToAnyStationAndAStaleFinishIsNoSecondDone) {
    Create({"101"});
    const WorkerId a = Worker("m1", "st1");
    const WorkerId b = Worker("m2", "st2");
    auto other = Open();
    const Claim first = MustClaim(a, 1000);
    Claim none;
    EXPECT_EQ(other->ClaimNext("r1", b, 1030, none, m_Error), ClaimResult::None);
    ASSERT_TRUE(m_Store->RenewLeases("r1", a, 1050, m_Error)) << m_Error;  // to 1110
    EXPECT_EQ(other->ClaimNext("r1", b, 1100, none, m_Error), ClaimResult::None);
    const Claim second = MustClaim(b, 1111, other.get());
    EXPECT_EQ(second.m_Phone, "101");
    EXPECT_EQ(second.m_Attempt, 2);
    EXPECT_NE(second.m_Token, first.m_Token);

    EXPECT_FALSE(m_Store->Advance(first, NumberState::Writing, "", 1112, m_Error));
    EXPECT_NE(m_Error.find("101"), std::string::npos) << m_Error;
    // The first station wrote the board anyway: its attempt is kept, the
    // number stays with the second.
    ASSERT_TRUE(m_Store->Finish(first, Result(first, NumberState::Done, a), 1113, m_Error));
    std::vector<NumberRow> rows;
    ASSERT_TRUE(m_Store->Numbers("r1", rows, m_Error)) << m_Error;
    EXPECT_EQ(rows.at(0).m_State, NumberState::Calling);
    EXPECT_EQ(rows.at(0).m_Station, "st2");

    ASSERT_TRUE(other->Finish(second, Result(second, NumberState::Done, b), 1120, m_Error));
    ASSERT_TRUE(m_Store->Finish(first, Result(first, NumberState::Done, a), 1121, m_Error));
    EXPECT_EQ(Rows("SELECT count(*) FROM events WHERE state = 'done'"),
              std::vector<std::string>{"1"});
    std::vector<AttemptRecord> history;
    ASSERT_TRUE(m_Store->History("101", history, m_Error)) << m_Error;
    EXPECT_EQ(history.size(), 3u);
    EXPECT_EQ(TryClaim(a, 5000), ClaimResult::None);
}

TEST_P(BothStores, ADeadClaimantOfThisStationGivesItsNumberBackAtOnce) {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0);
    Create({"101"});
    MustClaim(Worker("m1", "st1", child), 1000);
    // Another station cannot know that process: it waits for the lease.
    EXPECT_EQ(TryClaim(Worker("m3", "st2"), 1001), ClaimResult::None);
    auto other = Open();
    const Claim c = MustClaim(Worker("m2", "st1"), 1001, other.get());
    EXPECT_EQ(c.m_Phone, "101");
    EXPECT_EQ(c.m_Attempt, 2);
}

TEST_P(BothStores, HistorySnapshotsAndRetryKeepEveryByte) {
    Create({"101", "102"}, SampleRun(1));
    const WorkerId w = Worker("m1");
    const Claim c1 = MustClaim(w, 1000);
    AttemptResult failed = Result(c1, NumberState::Failed, w);
    // Values a text array or an escape could mangle.
    failed.m_Record.m_Changed = {{"Net", "Apn", "a\"b", "c\\d"},
                                 {"Сеть", "Пароль", "{x,y}", "********"},
                                 {"S", "K", "", "NULL"}};
    failed.m_HasSnapshot = true;
    failed.m_Snapshot = {"101", "r1", 1000, "", std::string("[Net]\r\n\0\xff\\x00", 12)};
    ASSERT_TRUE(m_Store->Finish(c1, failed, 1001, m_Error)) << m_Error;
    const Claim c2 = MustClaim(w, 1002);
    ASSERT_TRUE(m_Store->Finish(c2, Result(c2, NumberState::Done, w), 1003, m_Error));
    EXPECT_EQ(TryClaim(w, 1004), ClaimResult::None);  // 101 is out of attempts
    int ended = 0, failures = 0;
    ASSERT_TRUE(m_Store->Ended("r1", ended, failures, m_Error)) << m_Error;
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(failures, 1);

    std::vector<AttemptRecord> history;
    ASSERT_TRUE(m_Store->History("101", history, m_Error)) << m_Error;
    ASSERT_EQ(history.size(), 1u);
    ASSERT_EQ(history[0].m_Changed.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(history[0].m_Changed[i].m_Section, failed.m_Record.m_Changed[i].m_Section);
        EXPECT_EQ(history[0].m_Changed[i].m_Key, failed.m_Record.m_Changed[i].m_Key);
        EXPECT_EQ(history[0].m_Changed[i].m_Old, failed.m_Record.m_Changed[i].m_Old);
        EXPECT_EQ(history[0].m_Changed[i].m_New, failed.m_Record.m_Changed[i].m_New);
    }
    EXPECT_EQ(history[0].m_Result, NumberState::Failed);
    EXPECT_EQ(history[0].m_Reason, FailReason::Busy);
    Snapshot sn;
    ASSERT_TRUE(m_Store->LastSnapshot("101", "", sn, m_Error)) << m_Error;
    EXPECT_EQ(sn.m_Settings, failed.m_Snapshot.m_Settings);
    EXPECT_EQ(sn.m_Sha256, Sha256Hex(failed.m_Snapshot.m_Settings));
    RunInfo run;
    ASSERT_TRUE(m_Store->LoadRun("r1", run, m_Error)) << m_Error;
    EXPECT_EQ(run.m_Settings, SampleRun().m_Settings);

    ASSERT_TRUE(m_Store->RetryFailed("r1", 1005, m_Error)) << m_Error;
    const Claim again = MustClaim(w, 1006);
    EXPECT_EQ(again.m_Phone, "101");
    EXPECT_EQ(again.m_Attempt, 1);
    StateCounts counts;
    ASSERT_TRUE(m_Store->Counts("r1", counts, m_Error)) << m_Error;
    EXPECT_EQ(counts.Of(NumberState::Done), 1);
    EXPECT_EQ(counts.Of(NumberState::Calling), 1);
}

// The whole history: attempts by id, each with its own changed keys, those
// without keys among them.
TEST_P(BothStores, HistoryOfAllPhonesGivesEachAttemptItsOwnKeys) {
    Create({"101", "102", "103"}, SampleRun(1));
    const WorkerId w = Worker("m1");
    const std::vector<std::vector<ChangedKey>> keys = {
        {{"Net", "Apn", "old", "new"}},
        {},
        {{"Gsm", "Phone", "1", "2"}, {"Gsm", "Port", "3", "4"}},
    };
    for (const auto& changed : keys) {
        const Claim c = MustClaim(w, 1000);
        AttemptResult done = Result(c, NumberState::Done, w);
        done.m_Record.m_Changed = changed;
        ASSERT_TRUE(m_Store->Finish(c, done, 1001, m_Error)) << m_Error;
    }
    std::vector<AttemptRecord> all;
    ASSERT_TRUE(m_Store->History("", all, m_Error)) << m_Error;
    ASSERT_EQ(all.size(), 3u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all[i].m_Phone, std::to_string(101 + i));
        ASSERT_EQ(all[i].m_Changed.size(), keys[i].size());
        for (std::size_t k = 0; k < keys[i].size(); ++k) {
            EXPECT_EQ(all[i].m_Changed[k].m_Key, keys[i][k].m_Key);
            EXPECT_EQ(all[i].m_Changed[k].m_New, keys[i][k].m_New);
        }
    }
    std::vector<AttemptRecord> one;
    ASSERT_TRUE(m_Store->History("103", one, m_Error)) << m_Error;
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].m_Changed.size(), 2u);
}

TEST_P(BothStores, ClaimantsInThreadsNeverHoldOneNumberTogether) {
    constexpr int kNumbers = 60;
    std::vector<std::string> phones;
    for (int i = 0; i < kNumbers; ++i) phones.push_back(std::to_string(1000 + i));
    Create(phones, SampleRun(3));
    std::mutex mutex;
    std::set<int64_t> held;
    std::vector<std::string> faults;
    auto work = [&](int index) {
        std::string error;
        auto store = OpenFleetStore(m_Where, error);
        const WorkerId w = Worker("m" + std::to_string(index));
        Claim c;
        while (store && store->ClaimNext("r1", w, 2000, c, error) == ClaimResult::Claimed) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (!held.insert(c.m_NumberId).second) faults.push_back("twice: " + c.m_Phone);
            }
            // Every fifth number fails its first call and is claimed again.
            const bool fails = c.m_Attempt == 1 && std::stoi(c.m_Phone) % 5 == 0;
            const NumberState end = fails ? NumberState::Failed : NumberState::Done;
            {
                std::lock_guard<std::mutex> lock(mutex);
                held.erase(c.m_NumberId);
            }
            if (!store->Finish(c, Result(c, end, w), 2001, error)) break;
        }
        std::lock_guard<std::mutex> lock(mutex);
        if (!store || !error.empty()) faults.push_back(error);
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < 6; ++i) threads.emplace_back(work, i);
    for (std::thread& t : threads) t.join();
    EXPECT_TRUE(faults.empty()) << faults.front();
    StateCounts counts;
    ASSERT_TRUE(m_Store->Counts("r1", counts, m_Error)) << m_Error;
    EXPECT_EQ(counts.Of(NumberState::Done), kNumbers);
    EXPECT_EQ(Rows("SELECT count(*) FROM attempts"),
              std::vector<std::string>{std::to_string(kNumbers + kNumbers / 5)});
    EXPECT_EQ(Rows("SELECT count(*) FROM events WHERE state = 'calling'"),
              std::vector<std::string>{std::to_string(kNumbers + kNumbers / 5)});
}

INSTANTIATE_TEST_SUITE_P(Stores, BothStores, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const ::testing::TestParamInfo<Kind>& p) {
                             return p.param == Kind::Sqlite ? "Sqlite" : "Postgres";
                         });

// ---- The server store alone --------------------------------------------------------

TEST(PgStoreWhere, ServerAddressesAreToldFromFilePaths) {
    struct Case {
        const char* where;
        bool server;
    };
    const Case cases[] = {
        {"postgresql://station@db.example/fleet?sslmode=verify-full", true},
        {"postgres://db.example", true},
        {"host=/run/postgresql dbname=fleet", true},
        {"dbname=fleet", true},
        {"service=fleet", true},
        {"  sslmode = require host=db", true},
        {"files/fleet.db", false},
        {"a=b.db", false},
        {"/var/lib/x=y.db", false},
        {"postgresql:/not-a-uri", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(PgStore::IsConnectionString(c.where), c.server) << c.where;
    const std::string safe =
        PgStore::SafeText("postgresql://station:sekret@db.example:5433/fleet?sslmode=verify-full");
    EXPECT_EQ(safe, "PostgreSQL host=db.example port=5433 dbname=fleet user=station");
    EXPECT_EQ(PgStore::SafeText("host=/tmp password=sekret dbname=f"),
              "PostgreSQL host=/tmp dbname=f");
}

class PgOnly : public ::testing::Test {
protected:
    void SetUp() override {
        if (PgServer::FindBinaries().empty()) GTEST_SKIP() << test::kNoServerPrograms;
        m_Server = SharedServer(m_Error);
        ASSERT_TRUE(m_Server) << m_Error;
        m_Db = m_Server->NewDatabase();
        ASSERT_FALSE(m_Db.empty());
    }
    bool Sql(const std::string& sql) {
        std::string error;
        const bool ok = m_Server->Sql(sql, error, m_Db);
        EXPECT_TRUE(ok) << sql << ": " << error;
        return ok;
    }

    PgServer* m_Server = nullptr;
    std::string m_Db;
    std::string m_Error;
};

TEST_F(PgOnly, ARoleThatMayNotCreateIsToldTheStatementAndWorksOnceGranted) {
    std::string ignored;
    m_Server->Sql("CREATE ROLE station LOGIN", ignored);  // may be there from an earlier case
    const std::string asStation = m_Server->Conninfo(m_Db, "station");
    std::string error;
    EXPECT_FALSE(PgStore::Open(asStation, error));
    EXPECT_NE(error.find("CREATE TABLE fleet_schema(version integer NOT NULL)"), std::string::npos)
        << error;
    EXPECT_NE(error.find("station"), std::string::npos) << error;
    EXPECT_EQ(PgRows(m_Server->Conninfo(m_Db), "SELECT to_regclass('fleet_schema') IS NULL"),
              std::vector<std::string>{"t"});

    // The owner creates the schema, then grants what a station needs and no more.
    ASSERT_TRUE(PgStore::Open(m_Server->Conninfo(m_Db), error)) << error;
    ASSERT_TRUE(Sql("GRANT SELECT ON fleet_schema TO station;"
                    "GRANT SELECT, INSERT, UPDATE ON runs, numbers TO station;"
                    "GRANT SELECT, INSERT ON events, attempts, changed_keys, snapshots TO station;"
                    "GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO station"));
    auto store = PgStore::Open(asStation, error);
    ASSERT_TRUE(store) << error;
    ASSERT_TRUE(store->CreateRun(SampleRun(), {"101"}, error)) << error;
    const WorkerId w = Worker("m1");
    Claim c;
    ASSERT_EQ(store->ClaimNext("r1", w, 1000, c, error), ClaimResult::Claimed) << error;
    ASSERT_TRUE(store->Finish(c, Result(c, NumberState::Done, w), 1001, error)) << error;
    EXPECT_FALSE(store->RetryFailed("nope", 1002, error));
    EXPECT_NE(error.find("«nope»"), std::string::npos) << error;
}

TEST_F(PgOnly, AStoreOfANewerSchemaIsRefusedUnchanged) {
    std::string error;
    ASSERT_TRUE(PgStore::Open(m_Server->Conninfo(m_Db), error)) << error;
    ASSERT_TRUE(Sql("UPDATE fleet_schema SET version = 7"));
    EXPECT_FALSE(PgStore::Open(m_Server->Conninfo(m_Db), error));
    EXPECT_NE(error.find("схема 7"), std::string::npos) << error;
    EXPECT_EQ(PgRows(m_Server->Conninfo(m_Db), "SELECT version FROM fleet_schema"),
              std::vector<std::string>{"7"});
}

TEST_F(PgOnly, AConnectionCutIsReopenedAndAFinishCutInFlightIsRecordedOnce) {
    std::string error;
    auto store = PgStore::Open(m_Server->Conninfo(m_Db), error);
    ASSERT_TRUE(store) << error;
    ASSERT_TRUE(store->CreateRun(SampleRun(), {"101", "102"}, error)) << error;
    const WorkerId w = Worker("m1");
    Claim c;
    ASSERT_EQ(store->ClaimNext("r1", w, 1000, c, error), ClaimResult::Claimed) << error;

    // Closed by the server while idle: the next call reconnects before it sends.
    ASSERT_TRUE(Sql("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                    " WHERE application_name = 'zentavo' AND datname = current_database()"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(store->Advance(c, NumberState::Writing, "", 1001, error)) << error;

    // Cut while the finish is on the server: the first try is rolled back
    // with the connection, the repeat finds no attempt of the claim and sends it again.
    ASSERT_TRUE(Sql("CREATE SEQUENCE cuts;"
                    "CREATE FUNCTION cut() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN"
                    " IF nextval('cuts') = 1 THEN PERFORM pg_terminate_backend(pg_backend_pid());"
                    " END IF; RETURN NEW; END$$;"
                    "CREATE TRIGGER cut AFTER INSERT ON attempts FOR EACH ROW EXECUTE FUNCTION cut()"));
    ASSERT_TRUE(store->Finish(c, Result(c, NumberState::Done, w), 1002, error)) << error;
    EXPECT_EQ(PgRows(m_Server->Conninfo(m_Db), "SELECT last_value FROM cuts"),
              std::vector<std::string>{"2"});  // cut once, then through
    EXPECT_EQ(PgRows(m_Server->Conninfo(m_Db), "SELECT count(*) FROM attempts"),
              std::vector<std::string>{"1"});
    EXPECT_EQ(PgRows(m_Server->Conninfo(m_Db),
                     "SELECT count(*) FROM events WHERE state = 'done'"),
              std::vector<std::string>{"1"});
}

// A server of its own: stopped for a while mid-run and started again.
TEST(PgServerStopped, CallsFailNamingTheServerWithoutSecretsAndWorkWhenItReturns) {
    if (PgServer::FindBinaries().empty()) GTEST_SKIP() << test::kNoServerPrograms;
    PgServer server;
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    auto store = OpenFleetStore(server.Conninfo() + " password=sekret", error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->Where().find("sekret"), std::string::npos);
    ASSERT_TRUE(store->CreateRun(SampleRun(), {"101", "102"}, error)) << error;
    const WorkerId w = Worker("m1");
    Claim c;
    ASSERT_EQ(store->ClaimNext("r1", w, 1000, c, error), ClaimResult::Claimed) << error;

    server.Stop();
    StateCounts counts;
    EXPECT_FALSE(store->Counts("r1", counts, error));
    EXPECT_EQ(error.rfind("Нет связи с хранилищем " + store->Where(), 0), 0u) << error;
    EXPECT_EQ(error.find("sekret"), std::string::npos) << error;
    Claim none;
    EXPECT_EQ(store->ClaimNext("r1", w, 1001, none, error), ClaimResult::Failed);
    EXPECT_FALSE(store->Finish(c, Result(c, NumberState::Done, w), 1002, error));
    std::this_thread::sleep_for(std::chrono::seconds(2));

    ASSERT_TRUE(server.Start(error)) << error;
    ASSERT_TRUE(store->Finish(c, Result(c, NumberState::Done, w), 1003, error)) << error;
    ASSERT_EQ(store->ClaimNext("r1", w, 1004, c, error), ClaimResult::Claimed) << error;
    EXPECT_EQ(c.m_Phone, "102");
    ASSERT_TRUE(store->Counts("r1", counts, error)) << error;
    EXPECT_EQ(counts.Of(NumberState::Done), 1);
}

}  // namespace
}  // namespace zentavo::fleet
