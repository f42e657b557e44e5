// The SQLite store on a file of the test's own: migration, runs, the claim
// cycle and what each change leaves in the event table.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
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
    // A path that cannot be opened gives an empty list, and a statement that cannot be prepared
    // gives one line starting with "error: ", so either one shows up as a mismatch in the test
    // that expected rows.
    sqlite3* db = nullptr;
    std::vector<std::string> out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                std::string line;
                for (int i = 0; i < sqlite3_column_count(st); ++i) {
                    if (i) line += '|';
                    // SQLite hands back a null pointer for a NULL column. It becomes an empty
                    // field here, so NULL and '' look alike: an event without modem and message
                    // reads "100|1000|pending||".
                    const auto* t = sqlite3_column_text(st, i);
                    line += t ? reinterpret_cast<const char*>(t) : "";
                }
                out.push_back(line);
            }
        } else {
            out.push_back(std::string("error: ") + sqlite3_errmsg(db));
        }
        // Reached with st still null when the prepare failed, which sqlite3_finalize accepts as a
        // no-op.
        sqlite3_finalize(st);
    }
    // Stands outside the branch because sqlite3_open_v2 can leave a handle that needs closing even
    // when it reports an error.
    sqlite3_close(db);
    return out;
}

RunInfo SampleRun(const std::string& name, int64_t created = 1000) {
    RunInfo r;
    r.m_Name = name;
    r.m_SettingsName = "net.txt";
    // The length is given by hand because the text holds a zero byte, at which a plain C string
    // would end after 21 characters. The count is 5 + 2 + 12 + 2 for the two lines, then the zero,
    // the 0xff and the literal's own closing zero: 24. Change the text and the number must change
    // with it.
    r.m_Settings = std::string("[Net]\r\nApn=internet\r\n\0\xff", 24);
    // The tests below count on these two values: a second failure puts a number out of attempts,
    // and a claim made at 100 is held until 160.
    r.m_Options.m_MaxAttempts = 2;
    r.m_Options.m_LeaseSeconds = 60;
    r.m_Options.m_Verify = true;
    r.m_Options.m_FilesFolder = "/srv/files/";
    r.m_Options.m_WaitConnect = 40000;
    // Also the time of the first event of each number: a run created at 1000 starts its numbers
    // with "pending" events at 1000.
    r.m_Created = created;
    return r;
}

// A worker of this live process unless told otherwise.
WorkerId Worker(const std::string& modem, int64_t pid = getpid(),
                const std::string& station = "st1") {
    return {station, modem, "oper", pid};
}

// Googletest builds a new fixture for each test, so each one starts from its own folder and an
// empty database. The helpers report through m_Error, which keeps its last text until something
// overwrites or clears it.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Path = m_Folder.File("fleet.db");
        m_Store = SqliteStore::Open(m_Path, m_Error);
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use m_Store
        // without checking it for null.
        ASSERT_TRUE(m_Store) << m_Error;
    }
    // A run of `phones` named "r1".
    void Create(const std::vector<std::string>& phones, RunInfo run = SampleRun("r1")) {
        // A failed ASSERT leaves this helper but not the test that called it, which carries on
        // with the run absent.
        ASSERT_TRUE(m_Store->CreateRun(run, phones, m_Error)) << m_Error;
    }
    Claim MustClaim(const WorkerId& who, int64_t now, const std::string& run = "r1") {
        Claim c;
        // EXPECT, since the ASSERT macros can't be used in a function that returns a value. After
        // a failure the caller gets a claim that was not granted.
        EXPECT_EQ(m_Store->ClaimNext(run, who, now, c, m_Error), ClaimResult::Claimed) << m_Error;
        return c;
    }
    // Gives each number as "phone:state:attempts", for example "100:done:1", in the order in which
    // the store returns them, so one comparison covers order, state and the count of attempts.
    std::vector<std::string> States(const std::string& run = "r1") {
        std::vector<NumberRow> rows;
        EXPECT_TRUE(m_Store->Numbers(run, rows, m_Error)) << m_Error;
        std::vector<std::string> out;
        for (const auto& n : rows)
            out.push_back(n.m_Phone + ":" + StateName(n.m_State) + ":" +
                          std::to_string(n.m_Attempts));
        return out;
    }
    // Puts the state and reason both in the result and in its history record, which have to agree.
    // The record's run is fixed as "r1"; a test working on another run must overwrite it.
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

    // Declared before m_Store and therefore destroyed after it, so the database is closed before
    // its folder object goes.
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
    // WAL mode is kept in the database file itself, which is why this separate connection sees it
    // too.
    EXPECT_EQ(Rows(m_Path, "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    // The name filter leaves out SQLite's internal tables, whose names start with "sqlite_".
    EXPECT_EQ(Rows(m_Path,
                   "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite%'"
                   " ORDER BY name"),
              (std::vector<std::string>{"attempts", "changed_keys", "events", "numbers", "runs",
                                        "snapshots"}));
    Create({"+7001", "7002"});
    // Closes the store first, so that what is read below comes from the file and not from anything
    // the object held.
    m_Store.reset();

    m_Store = SqliteStore::Open(m_Path, m_Error);
    ASSERT_TRUE(m_Store) << m_Error;
    RunInfo back;
    ASSERT_TRUE(m_Store->LoadRun("r1", back, m_Error)) << m_Error;
    const RunInfo want = SampleRun("r1");
    EXPECT_EQ(back.m_Settings, want.m_Settings);
    // SampleRun sets no hash, so the one that comes back was worked out by the store from the
    // settings.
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
    // The refused run has its own time and number, yet the list below still has two entries: a
    // refusal leaves no run behind.
    EXPECT_FALSE(m_Store->CreateRun(SampleRun("old", 300), {"3"}, m_Error));
    EXPECT_NE(m_Error.find("«old»"), std::string::npos) << m_Error;
    std::vector<RunInfo> runs;
    ASSERT_TRUE(m_Store->ListRuns(runs, m_Error)) << m_Error;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].m_Name, "new");
    EXPECT_EQ(runs[1].m_Name, "old");
    // A listing comes without the settings text; LoadRun is the call that brings it, as the
    // reopening test shows.
    EXPECT_TRUE(runs[0].m_Settings.empty());

    ASSERT_TRUE(m_Store->SetRunStatus("old", RunStatus::StopRequested, m_Error)) << m_Error;
    RunOptions o;
    o.m_WaitAnswer = 777;
    o.m_FilesFolder = "elsewhere/";
    // Changing the options must leave the status alone: the stop requested just before is still
    // there when the run is loaded again.
    ASSERT_TRUE(m_Store->SetRunOptions("old", o, m_Error)) << m_Error;
    RunInfo back;
    ASSERT_TRUE(m_Store->LoadRun("old", back, m_Error)) << m_Error;
    EXPECT_EQ(back.m_Status, RunStatus::StopRequested);
    EXPECT_EQ(back.m_Options.m_WaitAnswer, 777u);
    EXPECT_EQ(back.m_Options.m_FilesFolder, "elsewhere/");

    // An unknown name and an empty one are treated alike. ClaimNext answers Failed for them and
    // not None, which is kept for a run that exists but has nothing to give out.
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
    // Advance moves the lease on from its own time. The claim at 2000 ran to 2060, the step at
    // 2001 made it 2061 and the one at 2002 makes it 2062.
    EXPECT_EQ(rows[0].m_LeaseUntil, 2002 + 60);
    ASSERT_TRUE(m_Store->Finish(c, Result(NumberState::Done, "100"), 2003, m_Error)) << m_Error;
    EXPECT_EQ(States(), (std::vector<std::string>{"100:done:1", "200:pending:0"}));

    // Ordering by event id gives the order of writing. Creating the run wrote one event for each
    // number, and the claim, the two steps and the finish wrote one each for "100", six in total.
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
    // Joining the three phones checks the list order in a single comparison.
    EXPECT_EQ(a.m_Phone + b.m_Phone + c.m_Phone, "123");
    EXPECT_NE(a.m_Token, b.m_Token);
    Claim none;
    EXPECT_EQ(m_Store->ClaimNext("r1", Worker("d"), 11, none, m_Error), ClaimResult::None);
    // A failure with attempts left comes back first; one out of attempts stays failed.
    ASSERT_TRUE(m_Store->Finish(b, Result(NumberState::Failed, "2", FailReason::Busy), 12, m_Error));
    // Number 2 failed on attempt 1 of 2, so it can be claimed again, while 1 and 3 are still held
    // by their workers.
    const Claim again = MustClaim(Worker("d"), 13);
    EXPECT_EQ(again.m_Phone, "2");
    EXPECT_EQ(again.m_Attempt, 2);
    ASSERT_TRUE(m_Store->Finish(again, Result(NumberState::Failed, "2", FailReason::NoAnswer), 14,
                                m_Error));
    // Number 2 has now used both attempts and the leases of 1 and 3 run to 70, so at 15 nothing is
    // left to claim.
    EXPECT_EQ(m_Store->ClaimNext("r1", Worker("d"), 15, none, m_Error), ClaimResult::None);
    // Given back unused: pending again with its attempts as before.
    ASSERT_TRUE(m_Store->Release(c, "модем выведен", 16, m_Error)) << m_Error;
    EXPECT_EQ(States(), (std::vector<std::string>{"1:calling:1", "2:failed:2", "3:pending:0"}));
    // Release took the attempt back off the count, 1 to 0, so the next claim of number 3 is its
    // first attempt again.
    EXPECT_EQ(MustClaim(Worker("e"), 17).m_Attempt, 1);
    // A stop during the write leaves the number to be taken again whatever its attempts.
    ASSERT_TRUE(m_Store->Finish(a, Result(NumberState::Stopped, "1"), 18, m_Error));
    const Claim stopped = MustClaim(Worker("f"), 19);
    EXPECT_EQ(stopped.m_Phone, "1");
    ASSERT_TRUE(m_Store->Finish(stopped, Result(NumberState::Stopped, "1"), 20, m_Error));
    // Worker "a" had attempt 1 and the claim before this one had attempt 2. Both ended as stopped,
    // which does not use the limit up. Number 3 is leased until 77, so "1" is the one that can be
    // handed out here.
    EXPECT_EQ(MustClaim(Worker("f"), 21).m_Attempt, 3);  // beyond the run's two
}

// The pid of a process that has ended (and been reaped).
int64_t DeadPid() {
    const pid_t pid = fork();
    // _exit skips the exit handlers and stream buffers the child inherited from the test program,
    // which would otherwise run or be written a second time.
    if (pid == 0) _exit(0);
    int status = 0;
    // Until it is waited for, an ended child still occupies its pid and would look alive to a
    // check by pid.
    waitpid(pid, &status, 0);
    return pid;
}

TEST_F(StoreTest, ALapsedLeaseOrADeadClaimantOfThisStationGivesTheNumberBack) {
    Create({"1", "2", "3"});
    const Claim lapsed = MustClaim(Worker("a"), 100);           // lease to 160
    const Claim dead = MustClaim(Worker("b", DeadPid()), 100);  // this station, process gone
    const Claim otherDead = MustClaim(Worker("c", DeadPid(), "st2"), 100);
    // Moves the lease of modem "a" alone: 150 + 60 = 210. The other two claims still end at 160.
    ASSERT_TRUE(m_Store->RenewLeases("r1", Worker("a"), 150, m_Error)) << m_Error;  // to 210

    // At 155 only the dead claimant of this station is free: another
    // station's dead process may be a live one there.
    const Claim first = MustClaim(Worker("d"), 155);
    EXPECT_EQ(first.m_Phone, dead.m_Phone);
    // The attempt of the vanished process stays counted, unlike one handed back through Release.
    EXPECT_EQ(first.m_Attempt, 2);
    Claim none;
    EXPECT_EQ(m_Store->ClaimNext("r1", Worker("e"), 155, none, m_Error), ClaimResult::None);
    // Then each lease ends in its time: the other station's at 160, the renewed one at 210.
    EXPECT_EQ(MustClaim(Worker("e"), 161).m_Phone, otherDead.m_Phone);
    // A lease still holds at the very second it ends: with a lease to 210 there is nothing to
    // claim at 210, and the number is free at 211. Number 2, claimed again at 155, is held to 215.
    EXPECT_EQ(m_Store->ClaimNext("r1", Worker("f"), 210, none, m_Error), ClaimResult::None);
    EXPECT_EQ(MustClaim(Worker("f"), 211).m_Phone, lapsed.m_Phone);

    // The old holders have lost their claims.
    for (const Claim* c : {&lapsed, &dead, &otherDead}) {
        // Cleared in each round, so that the phone has to be found in the text of this refusal and
        // not in an earlier one.
        m_Error.clear();
        EXPECT_FALSE(m_Store->Advance(*c, NumberState::Writing, "", 212, m_Error));
        EXPECT_NE(m_Error.find(c->m_Phone), std::string::npos) << m_Error;
        EXPECT_FALSE(m_Store->Release(*c, "", 212, m_Error));
    }
    // The refused calls changed nothing: each number is still with its second claimant.
    EXPECT_EQ(States(), (std::vector<std::string>{"1:calling:2", "2:calling:2", "3:calling:2"}));
}

TEST_F(StoreTest, AStaleFinishRecordsItsAttemptButNeverASecondDone) {
    Create({"555"});
    const Claim old = MustClaim(Worker("a"), 100);
    // The first lease ended at 160, so "b" takes the number as attempt 2, and that is the count
    // the number keeps at the end.
    const Claim now = MustClaim(Worker("b"), 1000);  // the old lease ended long ago
    AttemptResult done = Result(NumberState::Done, "555");
    done.m_HasSnapshot = true;
    done.m_Snapshot = {"555", "r1", 1001, "", "[A]\r\nK=1\r\n"};
    ASSERT_TRUE(m_Store->Finish(now, done, 1002, m_Error)) << m_Error;
    // The old worker comes back: with Done, then Failed. Its history and
    // snapshot are kept; the number stays done.
    AttemptResult late = Result(NumberState::Done, "555");
    late.m_HasSnapshot = true;
    late.m_Snapshot = {"555", "r1", 1003, "", "[A]\r\nK=2\r\n"};
    // Unlike Advance and Release, Finish succeeds for a claim that has been lost, because the
    // attempt did take place and belongs in the history.
    ASSERT_TRUE(m_Store->Finish(old, late, 1004, m_Error)) << m_Error;
    ASSERT_TRUE(m_Store->Finish(old, Result(NumberState::Failed, "555", FailReason::NoCarrier),
                                1005, m_Error))
        << m_Error;
    // The claim that reached Done cannot undo it either: this failure is recorded as an attempt
    // and the state stays.
    ASSERT_TRUE(m_Store->Finish(now, Result(NumberState::Failed, "555"), 1006, m_Error));
    EXPECT_EQ(States(), std::vector<std::string>{"555:done:2"});
    EXPECT_EQ(Rows(m_Path, "SELECT count(*) FROM events WHERE state = 'done'"),
              std::vector<std::string>{"1"});
    // Four calls of Finish leave four rows, in the order of the calls. The last failure was given
    // no reason, hence the empty field.
    EXPECT_EQ(Rows(m_Path, "SELECT result, reason FROM attempts ORDER BY id"),
              (std::vector<std::string>{"done|", "done|", "failed|no-carrier", "failed|"}));
    EXPECT_EQ(Rows(m_Path, "SELECT count(*) FROM snapshots"), std::vector<std::string>{"2"});
}

TEST_F(StoreTest, TheEventTableRefusesUpdatesAndDeletes) {
    Create({"1"});
    sqlite3* db = nullptr;
    // A writable connection that bypasses the store, so the refusal has to come from the database
    // itself.
    ASSERT_EQ(sqlite3_open(m_Path.c_str(), &db), SQLITE_OK);
    for (const char* sql : {"UPDATE events SET state = 'done'", "DELETE FROM events",
                            "DELETE FROM events WHERE id = 1"}) {
        char* msg = nullptr;
        EXPECT_NE(sqlite3_exec(db, sql, nullptr, nullptr, &msg), SQLITE_OK) << sql;
        EXPECT_STREQ(msg, "events are append-only") << sql;
        // The message was allocated by SQLite and has to be released by its own function; null is
        // accepted.
        sqlite3_free(msg);
    }
    sqlite3_close(db);
    EXPECT_EQ(Rows(m_Path, "SELECT state FROM events"), std::vector<std::string>{"pending"});
}

TEST_F(StoreTest, RetryFailedGivesOnlyFailedNumbersTheirAttemptsBack) {
    Create({"1", "2", "3", "4"});
    std::vector<Claim> c;
    // Claims follow the list, so c[0] holds "1" and c[3] holds "4", which the calls of Finish
    // below rely on.
    for (const char* m : {"a", "b", "c", "d"}) c.push_back(MustClaim(Worker(m), 10));
    ASSERT_TRUE(m_Store->Finish(c[0], Result(NumberState::Failed, "1", FailReason::Busy), 11, m_Error));
    ASSERT_TRUE(m_Store->Finish(c[1], Result(NumberState::Done, "2"), 11, m_Error));
    ASSERT_TRUE(m_Store->Finish(c[2], Result(NumberState::Failed, "3", FailReason::NoAnswer), 11,
                                m_Error));
    ASSERT_TRUE(m_Store->Finish(c[3], Result(NumberState::BoardErrors, "4"), 11, m_Error));
    // Out of attempts after a second failure of number 1 (the run allows two).
    const Claim again = MustClaim(Worker("a"), 12);
    ASSERT_EQ(again.m_Phone, "1");
    ASSERT_TRUE(m_Store->Finish(again, Result(NumberState::Failed, "1"), 13, m_Error));
    int ended = 0, failed = 0;
    ASSERT_TRUE(m_Store->Ended("r1", ended, failed, m_Error)) << m_Error;
    // Number 3 has failed once out of two attempts and can still be claimed, so it counts neither
    // as ended nor as failed.
    EXPECT_EQ(ended, 3);  // done, board errors, and number 1 out of attempts
    EXPECT_EQ(failed, 1);

    ASSERT_TRUE(m_Store->RetryFailed("r1", 20, m_Error)) << m_Error;
    EXPECT_EQ(States(), (std::vector<std::string>{"1:pending:0", "2:done:1", "3:pending:0",
                                                  "4:board-errors:1"}));
    ASSERT_TRUE(m_Store->Ended("r1", ended, failed, m_Error));
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(failed, 0);
    // Nothing else in this test happens at time 20, so the filter picks out just the events that
    // RetryFailed wrote: none for the done number or the one with board errors.
    EXPECT_EQ(Rows(m_Path, "SELECT n.phone, e.state FROM events e JOIN numbers n ON n.id = e.number"
                           " WHERE e.time = 20 ORDER BY e.id"),
              (std::vector<std::string>{"1|pending", "3|pending"}));
    StateCounts counts;
    ASSERT_TRUE(m_Store->Counts("r1", counts, m_Error));
    EXPECT_EQ(counts.Of(NumberState::Pending), 2);
    EXPECT_EQ(counts.Of(NumberState::Failed), 0);
}

TEST_F(StoreTest, HistoryKeepsEveryAttemptAndSnapshotsAreFoundByRun) {
    Create({"77"}, SampleRun("r1", 100));
    Create({"77"}, SampleRun("r2", 200));
    // One whole attempt: claim at `at`, snapshot a second later, finish at `at` + 5. An ASSERT
    // that fails in here leaves the lambda only, not the test.
    const auto attempt = [&](const std::string& run, int64_t at, const std::string& settings,
                             NumberState result) {
        Claim c;
        ASSERT_EQ(m_Store->ClaimNext(run, Worker("ttyACM0"), at, c, m_Error), ClaimResult::Claimed);
        AttemptResult r = Result(result, "77");
        r.m_Record.m_Run = run;
        r.m_Record.m_Station = "st1";
        r.m_Record.m_Modem = "ttyACM0";
        r.m_Record.m_User = "oper";
        r.m_Record.m_Started = at;
        r.m_Record.m_Ended = at + 5;
        r.m_Record.m_BeforeSha256 = Sha256Hex(settings);
        r.m_Record.m_AfterSha256 = "after-" + run;
        r.m_Record.m_Changed = {{"Net", "Apn", "old", "new"}, {"Net", "Password", "***", "***"}};
        r.m_HasSnapshot = true;
        r.m_Snapshot = {"77", run, at + 1, "", settings};
        ASSERT_TRUE(m_Store->Finish(c, r, at + 5, m_Error)) << m_Error;
    };
    attempt("r1", 110, "S1a", NumberState::Failed);
    // The same number in the same run can be claimed again at 120, because its failure at 110 used
    // one of two attempts.
    attempt("r1", 120, "S1b", NumberState::Done);
    attempt("r2", 210, "S2a", NumberState::Done);

    std::vector<AttemptRecord> h;
    ASSERT_TRUE(m_Store->History("77", h, m_Error)) << m_Error;
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[0].m_Run, "r1");
    EXPECT_EQ(h[0].m_Result, NumberState::Failed);
    EXPECT_EQ(h[2].m_Run, "r2");
    EXPECT_EQ(h[2].m_BeforeSha256, Sha256Hex("S2a"));
    EXPECT_EQ(h[2].m_AfterSha256, "after-r2");
    EXPECT_EQ(h[2].m_Started, 210);
    EXPECT_EQ(h[2].m_Ended, 215);
    EXPECT_EQ(h[2].m_User, "oper");
    ASSERT_EQ(h[2].m_Changed.size(), 2u);
    EXPECT_EQ(h[2].m_Changed[1].m_Key, "Password");
    EXPECT_EQ(h[2].m_Changed[0].m_Old, "old");
    EXPECT_EQ(h[2].m_Changed[0].m_New, "new");
    // An empty phone asks for the history of all numbers; here that is the same three records.
    ASSERT_TRUE(m_Store->History("", h, m_Error));
    EXPECT_EQ(h.size(), 3u);
    // A number nobody has called is no error: the call succeeds and empties the list left from the
    // call before.
    ASSERT_TRUE(m_Store->History("78", h, m_Error));
    EXPECT_TRUE(h.empty());

    // The last snapshot; the board as it was before r2 (r2's first); before
    // r1 (r1's first, not the later one taken after a failed attempt).
    const std::pair<const char*, const char*> wanted[] = {{"", "S2a"}, {"r2", "S2a"}, {"r1", "S1a"}};
    for (const auto& [before, settings] : wanted) {
        Snapshot s;
        ASSERT_TRUE(m_Store->LastSnapshot("77", before, s, m_Error)) << before << m_Error;
        EXPECT_EQ(s.m_Settings, settings) << before;
        // The snapshot was handed over without a hash, so the store worked it out from the
        // settings.
        EXPECT_EQ(s.m_Sha256, Sha256Hex(settings)) << before;
    }
    // A run that took none: the last one taken before it began.
    Create({"77"}, SampleRun("r3", 300));
    Snapshot s;
    ASSERT_TRUE(m_Store->LastSnapshot("77", "r3", s, m_Error)) << m_Error;
    EXPECT_EQ(s.m_Settings, "S2a");
    m_Error.clear();
    EXPECT_FALSE(m_Store->LastSnapshot("78", "", s, m_Error));
    // False with an empty error means there is no snapshot; false with a text, as for the unknown
    // run below, means the question itself failed. The error is cleared beforehand so that the two
    // can be told apart.
    EXPECT_EQ(m_Error, "");
    EXPECT_FALSE(m_Store->LastSnapshot("77", "nope", s, m_Error));
    EXPECT_NE(m_Error.find("«nope»"), std::string::npos) << m_Error;
}

TEST(StoreOpen, ANewStoreNeedsItsFolderToExist) {
    TempFolder folder("fleet");
    const std::string path = folder.File("no/such/fleet.db");
    std::string error;
    EXPECT_FALSE(SqliteStore::Open(path, error));
    EXPECT_EQ(error, "Нет папки " + folder.File("no/such") + " для хранилища " + path);
    // Not even the first missing level was made: Open leaves creating folders to its caller.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "no"));
    // SQLite takes an empty name for a temporary database that vanishes on closing, so Open has to
    // turn it down itself.
    EXPECT_FALSE(SqliteStore::Open("", error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(DefaultStorePath("/opt/zentavo/"), "/opt/zentavo/files/fleet.db");
}

}  // namespace
}  // namespace zentavo::fleet
