// The SQLite store on a file of the test's own: migration, runs, the claim
// cycle and what each change leaves in the event table.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "fleet/sha256.h"
#include "fleet/sqlite_store.h"
#include "support/temp_folder.h"

namespace zentavo::fleet {
namespace {

using test::TempFolder;

// Rows of one query as "a|b|c" lines, read beside the store with a plain connection.
std::vector<std::string> Rows(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::vector<std::string> out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                std::string line;
                for (int i = 0; i < sqlite3_column_count(st); ++i) {
                    if (i) line += '|';
                    const auto* t = sqlite3_column_text(st, i);
                    line += t ? reinterpret_cast<const char*>(t) : "";
                }
                out.push_back(line);
            }
        } else {
            out.push_back(std::string("error: ") + sqlite3_errmsg(db));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

RunInfo SampleRun(const std::string& name, int64_t created = 1000) {
    RunInfo r;
    r.m_Name = name;
    r.m_SettingsName = "net.txt";
    r.m_Settings = std::string("[Net]\r\nApn=internet\r\n\0\xff", 24);
    r.m_Options.m_MaxAttempts = 2;
    r.m_Options.m_LeaseSeconds = 60;
    r.m_Options.m_Verify = true;
    r.m_Options.m_FilesFolder = "/srv/files/";
    r.m_Options.m_WaitConnect = 40000;
    r.m_Created = created;
    return r;
}

// A worker of this live process unless told otherwise.
WorkerId Worker(const std::string& modem, int64_t pid = getpid(),
                const std::string& station = "st1") {
    return {station, modem, "oper", pid};
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Path = m_Folder.File("fleet.db");
        m_Store = SqliteStore::Open(m_Path, m_Error);
        ASSERT_TRUE(m_Store) << m_Error;
    }
    // A run of `phones` named "r1".
    void Create(const std::vector<std::string>& phones, RunInfo run = SampleRun("r1")) {
        ASSERT_TRUE(m_Store->CreateRun(run, phones, m_Error)) << m_Error;
    }
    Claim MustClaim(const WorkerId& who, int64_t now, const std::string& run = "r1") {
        Claim c;
        EXPECT_EQ(m_Store->ClaimNext(run, who, now, c, m_Error), ClaimResult::Claimed) << m_Error;
        return c;
    }
    std::vector<std::string> States(const std::string& run = "r1") {
        std::vector<NumberRow> rows;
        EXPECT_TRUE(m_Store->Numbers(run, rows, m_Error)) << m_Error;
        std::vector<std::string> out;
        for (const auto& n : rows)
            out.push_back(n.m_Phone + ":" + StateName(n.m_State) + ":" +
                          std::to_string(n.m_Attempts));
        return out;
    }
    static AttemptResult Result(NumberState s, const std::string& phone = "",
                                FailReason why = FailReason::None) {
        AttemptResult r;
        r.m_State = s;
        r.m_Reason = why;
        r.m_Record.m_Phone = phone;
        r.m_Record.m_Run = "r1";
        r.m_Record.m_Result = s;
        r.m_Record.m_Reason = why;
        return r;
    }

    TempFolder m_Folder{"fleet"};
    std::string m_Path;
    std::string m_Error;
    std::unique_ptr<SqliteStore> m_Store;
};

TEST_F(StoreTest, AnEmptyFileGetsTheWholeSchemaAndReopensAsIs) {
    EXPECT_EQ(Rows(m_Path, "PRAGMA user_version"),
              std::vector<std::string>{std::to_string(SqliteStore::kSchemaVersion)});
    EXPECT_EQ(Rows(m_Path, "PRAGMA application_id"),
              std::vector<std::string>{std::to_string(SqliteStore::kApplicationId)});
    EXPECT_EQ(Rows(m_Path, "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    EXPECT_EQ(Rows(m_Path,
                   "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite%'"
                   " ORDER BY name"),
              (std::vector<std::string>{"attempts", "changed_keys", "events", "numbers", "runs",
                                        "snapshots"}));
    Create({"+7001", "7002"});
    m_Store.reset();

    m_Store = SqliteStore::Open(m_Path, m_Error);
    ASSERT_TRUE(m_Store) << m_Error;
    RunInfo back;
    ASSERT_TRUE(m_Store->LoadRun("r1", back, m_Error)) << m_Error;
    const RunInfo want = SampleRun("r1");
    EXPECT_EQ(back.m_Settings, want.m_Settings);
    EXPECT_EQ(back.m_SettingsSha256, Sha256Hex(want.m_Settings));
    EXPECT_EQ(back.m_SettingsName, "net.txt");
    EXPECT_TRUE(back.m_Options.m_Verify);
    EXPECT_EQ(back.m_Options.m_MaxAttempts, 2);
    EXPECT_EQ(back.m_Options.m_FilesFolder, "/srv/files/");
    EXPECT_EQ(back.m_Options.m_WaitConnect, 40000u);
    EXPECT_EQ(back.m_Status, RunStatus::Active);
    EXPECT_EQ(States(), (std::vector<std::string>{"+7001:pending:0", "7002:pending:0"}));
}

TEST_F(StoreTest, RunsAreListedNewestFirstAndNamesAreUnique) {
    Create({"1"}, SampleRun("old", 100));
    Create({"2"}, SampleRun("new", 200));
    EXPECT_FALSE(m_Store->CreateRun(SampleRun("old", 300), {"3"}, m_Error));
    EXPECT_NE(m_Error.find("«old»"), std::string::npos) << m_Error;
    std::vector<RunInfo> runs;
    ASSERT_TRUE(m_Store->ListRuns(runs, m_Error)) << m_Error;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].m_Name, "new");
    EXPECT_EQ(runs[1].m_Name, "old");
    EXPECT_TRUE(runs[0].m_Settings.empty());

    ASSERT_TRUE(m_Store->SetRunStatus("old", RunStatus::StopRequested, m_Error)) << m_Error;
    RunOptions o;
    o.m_WaitAnswer = 777;
    o.m_FilesFolder = "elsewhere/";
    ASSERT_TRUE(m_Store->SetRunOptions("old", o, m_Error)) << m_Error;
    RunInfo back;
    ASSERT_TRUE(m_Store->LoadRun("old", back, m_Error)) << m_Error;
    EXPECT_EQ(back.m_Status, RunStatus::StopRequested);
    EXPECT_EQ(back.m_Options.m_WaitAnswer, 777u);
    EXPECT_EQ(back.m_Options.m_FilesFolder, "elsewhere/");

    for (const char* missing : {"none", ""}) {
        m_Error.clear();
        EXPECT_FALSE(m_Store->LoadRun(missing, back, m_Error));
        EXPECT_FALSE(m_Store->SetRunStatus(missing, RunStatus::Stopped, m_Error));
        Claim c;
        EXPECT_EQ(m_Store->ClaimNext(missing, Worker("m"), 1, c, m_Error), ClaimResult::Failed);
        EXPECT_NE(m_Error.find(m_Path), std::string::npos) << m_Error;
    }
}

TEST_F(StoreTest, AClaimAdvancesAndFinishesWithAnEventPerChange) {
    Create({"100", "200"});
    const Claim c = MustClaim(Worker("ttyUSB0"), 2000);
    EXPECT_EQ(c.m_Phone, "100");
    EXPECT_EQ(c.m_Attempt, 1);
    ASSERT_TRUE(m_Store->Advance(c, NumberState::Writing, "пишу", 2001, m_Error)) << m_Error;
    ASSERT_TRUE(m_Store->Advance(c, NumberState::Verifying, "", 2002, m_Error)) << m_Error;
    std::vector<NumberRow> rows;
    ASSERT_TRUE(m_Store->Numbers("r1", rows, m_Error));
    EXPECT_EQ(rows[0].m_State, NumberState::Verifying);
    EXPECT_EQ(rows[0].m_Modem, "ttyUSB0");
    EXPECT_EQ(rows[0].m_Station, "st1");
    EXPECT_EQ(rows[0].m_LeaseUntil, 2002 + 60);
    ASSERT_TRUE(m_Store->Finish(c, Result(NumberState::Done, "100"), 2003, m_Error)) << m_Error;
    EXPECT_EQ(States(), (std::vector<std::string>{"100:done:1", "200:pending:0"}));

    EXPECT_EQ(Rows(m_Path, "SELECT n.phone, e.time, e.state, e.modem, e.message FROM events e"
                           " JOIN numbers n ON n.id = e.number ORDER BY e.id"),
              (std::vector<std::string>{"100|1000|pending||", "200|1000|pending||",
                                        "100|2000|calling|ttyUSB0|", "100|2001|writing|ttyUSB0|пишу",
                                        "100|2002|verifying|ttyUSB0|", "100|2003|done|ttyUSB0|"}));
    StateCounts counts;
    ASSERT_TRUE(m_Store->Counts("r1", counts, m_Error));
    EXPECT_EQ(counts.Of(NumberState::Done), 1);
    EXPECT_EQ(counts.Of(NumberState::Pending), 1);
    EXPECT_EQ(counts.Total(), 2);
}

TEST_F(StoreTest, ClaimsFollowListOrderAndEndWhenNothingIsClaimable) {
    Create({"1", "2", "3"});
    const Claim a = MustClaim(Worker("a"), 10);
    const Claim b = MustClaim(Worker("b"), 10);
    const Claim c = MustClaim(Worker("c"), 10);
    EXPECT_EQ(a.m_Phone + b.m_Phone + c.m_Phone, "123");
    EXPECT_NE(a.m_Token, b.m_Token);
    Claim none;
    EXPECT_EQ(m_Store->ClaimNext("r1", Worker("d"), 11, none, m_Error), ClaimResult::None);
    // A failure with attempts left comes back first; one out of attempts stays failed.
    ASSERT_TRUE(m_Store->Finish(b, Result(NumberState::Failed, "2", FailReason::Busy), 12, m_Error));
    const Claim again = MustClaim(Worker("d"), 13);
    EXPECT_EQ(again.m_Phone, "2");
    EXPECT_EQ(again.m_Attempt, 2);
    ASSERT_TRUE(m_Store->Finish(again, Result(NumberState::Failed, "2", FailReason::NoAnswer), 14,
                                m_Error));
    EXPECT_EQ(m_Store->ClaimNext("r1", Worker("d"), 15, none, m_Error), ClaimResult::None);
    // Given back unused: pending again with its attempts as before.
    ASSERT_TRUE(m_Store->Release(c, "модем выведен", 16, m_Error)) << m_Error;
    EXPECT_EQ(States(), (std::vector<std::string>{"1:calling:1", "2:failed:2", "3:pending:0"}));
    EXPECT_EQ(MustClaim(Worker("e"), 17).m_Attempt, 1);
}

}  // namespace
}  // namespace zentavo::fleet
