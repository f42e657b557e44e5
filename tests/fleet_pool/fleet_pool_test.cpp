// The fleet pool end to end: real ports on pseudo-terminals, a bank of
// simulated external modems sharing one phone book, the SQLite store in a
// temporary folder.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "board_values.h"
#include "fleet/fleet_pool.h"
#include "fleet/sha256.h"
#include "params/cp1251.h"
#include "sim_modem_pool.h"
#include "storage/settings_file.h"
#include "support/call_files.h"
#include "support/temp_folder.h"
#include "support/wait.h"

namespace zentavo::fleet {
namespace {

using Phones = std::vector<std::string>;

// Numbers(2) gives "+79000001001" and "+79000001002". Starting from 1001 keeps the numbers
// distinct and, for the small lists used here, of one length.
Phones Numbers(int n) {
    Phones p;
    for (int i = 1; i <= n; ++i) p.push_back("+7900000" + std::to_string(1000 + i));
    return p;
}

// Collects what the pool reports. The calls may come from other threads than the test's, so the
// lists are behind a mutex, while the count is atomic and can be polled without it.
class Seen : public IFleetObserver {
public:
    void AttemptEnded(const AttemptRecord& r) override {
        std::lock_guard g(m_Lock);
        m_Records.push_back(r);
        ++m_Ended;
    }
    void Note(const std::string& line) override {
        std::lock_guard g(m_Lock);
        m_Notes.push_back(line);
    }
    // Drops the notes and leaves the count of ended attempts, so a test with several runs has to
    // compare that count with an earlier reading.
    void Clear() {
        std::lock_guard g(m_Lock);
        m_Notes.clear();
    }
    std::vector<std::string> Notes() {
        std::lock_guard g(m_Lock);
        return m_Notes;
    }
    // Searches a copy, and must not hold the lock itself: Notes() takes it, and a std::mutex
    // cannot be locked twice by one thread.
    bool Noted(const std::string& text) {
        for (const auto& n : Notes())
            if (n.find(text) != std::string::npos) return true;
        return false;
    }
    std::atomic<int> m_Ended{0};

private:
    std::mutex m_Lock;
    std::vector<AttemptRecord> m_Records;
    std::vector<std::string> m_Notes;
};

class FleetPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder that holds these files is later given to the pool as its program folder, so
        // the call sequences have to be in place before a pool runs.
        const auto files = m_Dir.Path() / "files";
        std::filesystem::create_directories(files);
        test::WriteCallSequences(files);
        std::string error;
        m_Store = OpenFleetStore(m_Dir.File("fleet.db"), error);
        ASSERT_TRUE(m_Store) << error;
        SettingsImage image;
        // The run's settings must differ from the defaults the boards start with, or a board that
        // was never written would look like a written one.
        test::FillNonDefault(image);
        m_Settings = SettingsText(image);
    }
    void TearDown() override { m_Sims.Stop(); }

    // `modems` modems calling every number of `phones`, boards at their defaults.
    void StartModems(int modems, const Phones& phones,
                     std::vector<sim::ModemFaultPlan> faults = {},
                     const std::map<std::string, sim::RemoteOptions>& remotes = {}) {
        std::string error;
        for (const auto& p : phones) {
            // A number without an entry gets default options and behaves as a sound board, so a
            // test names just the numbers that misbehave.
            const auto it = remotes.find(p);
            ASSERT_TRUE(m_Sims.Book().AddRemote(p, it == remotes.end() ? sim::RemoteOptions{}
                                                                       : it->second,
                                                error))
                << error;
        }
        sim::ModemPoolOptions o;
        o.m_Modems = modems;
        o.m_Modem.m_DialDelayMs = 20;
        o.m_Modem.m_GuardMs = 100;
        o.m_Modem.m_RestartMs = 800;  // "^SYSSTART" well after the "OK" read has ended
        o.m_Modem.m_GsmBaud = 0;
        // Plans go by the modem's index: {{}, {Silent}} leaves modem 0 sound and silences modem 1,
        // and a third modem with no plan is sound as well.
        o.m_Faults = std::move(faults);
        ASSERT_TRUE(m_Sims.Start(o)) << m_Sims.m_Message;
    }
    // Waits cut down for simulated calls. Cases change single fields of the copy they get.
    static RunOptions Quick() {
        RunOptions o;
        o.m_WaitAnswer = 150;
        o.m_WaitConnect = 1500;
        o.m_LeaseSeconds = 30;
        return o;
    }
    void CreateRun(const std::string& name, const Phones& phones, const RunOptions& options) {
        RunInfo run;
        run.m_Name = name;
        run.m_SettingsName = "fleet.txt";
        run.m_Settings = m_Settings;
        run.m_SettingsSha256 = Sha256Hex(m_Settings);
        run.m_Options = options;
        run.m_Created = 1;
        std::string error;
        ASSERT_TRUE(m_Store->CreateRun(run, phones, error)) << error;
    }
    void SetUpPool(FleetPool& pool, const std::vector<std::string>& ports) {
        pool.m_Ports = ports;
        pool.m_Link.m_TimeOut = 300;
        pool.m_Observer = &m_Seen;
        pool.m_ProgramFolder = m_Dir.Folder();
        // Longer than the simulated modems' guard of 100 ms, so the silence around the escape is
        // long enough for them to accept it.
        pool.m_EscapeGuardMs = 150;
        // Two failures of its own take a modem out for the 60 seconds below, far longer than these
        // runs last, so such a modem does not come back during a test.
        pool.m_ModemFailures = 2;
        pool.m_CoolDownSeconds = 60;
    }
    // Runs a new pool to its end on the calling thread. What one call leaves for the next is in
    // the store, so calling it again on a stopped run is a true resume.
    FleetEnd Work(const std::string& run, const std::vector<std::string>& ports) {
        FleetPool pool(*m_Store, run);
        SetUpPool(pool, ports);
        return pool.Run();
    }

    // With no phone given it asks for the attempts on all numbers, which serves the checks that
    // look at the modems and not at one board.
    std::vector<AttemptRecord> History(const std::string& phone = "") {
        std::vector<AttemptRecord> records;
        std::string error;
        EXPECT_TRUE(m_Store->History(phone, records, error)) << error;
        return records;
    }
    std::vector<NumberRow> Rows(const std::string& run) {
        std::vector<NumberRow> rows;
        std::string error;
        EXPECT_TRUE(m_Store->Numbers(run, rows, error)) << error;
        return rows;
    }
    RunStatus Status(const std::string& run) {
        RunInfo info;
        std::string error;
        EXPECT_TRUE(m_Store->LoadRun(run, info, error)) << error;
        return info.m_Status;
    }
    std::string BoardText(const std::string& phone) {
        // The board's raw bytes go through the same text form as the run's settings so that the
        // two can be compared. The image must have room for all the bytes. The two keys dropped
        // here have to be dropped from the other side as well.
        const std::vector<uint8_t> bytes = m_Sims.Book().SettingsImage(phone);
        SettingsImage image;
        std::copy(bytes.begin(), bytes.end(), image.m_Data.begin());
        return test::WithoutKeys(SettingsText(image), {"IPBytes", "DiscrInpCadrMask"});
    }
    int Writes(const std::string& phone) {
        int n = 0;
        // The high bit of the flags marks a write request, so reads do not count.
        for (const auto& e : m_Sims.Book().RequestLog(phone)) n += (e.m_Flags & 0x80) != 0;
        return n;
    }
    int Done(const std::string& phone) {
        int n = 0;
        // Counts attempts and not numbers: a board written twice gives 2, which the state of its
        // row would not show.
        for (const auto& r : History(phone)) n += r.m_Result == NumberState::Done;
        return n;
    }

    // Walks the store's event table: a number is claimed (calling) only when
    // nobody holds it, and it moves on (writing, verifying) only under the
    // modem that claimed it.
    void ExpectOneHolderAtATime() {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(m_Dir.File("fleet.db").c_str(), &db, SQLITE_OPEN_READONLY,
                                  nullptr),
                  SQLITE_OK);
        sqlite3_stmt* q = nullptr;
        // The order of the ids is the order in which the events were stored, and the walk depends
        // on it.
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT number, state, modem FROM events ORDER BY id", -1,
                                     &q, nullptr),
                  SQLITE_OK);
        std::map<int64_t, std::string> holder;
        int events = 0;
        while (sqlite3_step(q) == SQLITE_ROW) {
            ++events;
            const int64_t number = sqlite3_column_int64(q, 0);
            const std::string state = reinterpret_cast<const char*>(sqlite3_column_text(q, 1));
            const std::string modem = reinterpret_cast<const char*>(sqlite3_column_text(q, 2));
            const auto state_ = ParseState(state);
            ASSERT_TRUE(state_) << state;
            // A number met for the first time gets an empty string here, which stands for no
            // holder.
            std::string& h = holder[number];
            // With events calling by A, writing by A, done, calling by B, the holder goes from
            // none to A, stays A, is cleared and becomes B. Without the done, B's claim would find
            // A still there and fail.
            if (*state_ == NumberState::Calling) {
                EXPECT_EQ(h, "") << "number " << number << " claimed by " << modem
                                 << " while " << h << " held it";
                h = modem;
            } else if (IsInProgress(*state_)) {
                EXPECT_EQ(h, modem) << "number " << number;
            } else {
                // Any state that is not in progress lets the number go: the final ones, and also
                // Pending, when it is given back.
                h.clear();
            }
        }
        sqlite3_finalize(q);
        sqlite3_close(db);
        // An empty table would pass all the checks above without testing anything.
        EXPECT_GT(events, 0);
    }

    // Declared first and so destroyed last, after the store and the simulated modems that may
    // still use files in it.
    test::TempFolder m_Dir{"fleet-pool"};
    std::unique_ptr<IFleetStore> m_Store;
    std::string m_Settings;
    sim::SimModemPool m_Sims;
    Seen m_Seen;
};

TEST_F(FleetPoolTest, ThreeModemsWriteEveryBoardOnceWithOneHolderAtATime) {
    const Phones phones = Numbers(12);
    StartModems(3, phones);
    CreateRun("r", phones, Quick());
    EXPECT_EQ(Work("r", m_Sims.SlavePaths()), FleetEnd::AllDone);

    EXPECT_EQ(Status("r"), RunStatus::Finished);
    // The same two keys are left out as in BoardText, so the texts can be equal.
    const std::string written = test::WithoutKeys(m_Settings, {"IPBytes", "DiscrInpCadrMask"});
    std::set<std::string> modems;
    for (const auto& p : phones) {
        SCOPED_TRACE(p);
        const auto records = History(p);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].m_Result, NumberState::Done);
        modems.insert(records[0].m_Modem);
        // Dialled once, by one modem: never a second caller meeting BUSY.
        EXPECT_EQ(m_Sims.Book().CallCount(p), 1);
        EXPECT_EQ(BoardText(p), written);
    }
    // Twelve numbers leave work for all three modems; had one stood idle, the single-holder check
    // would prove less.
    EXPECT_EQ(modems.size(), 3u);
    ExpectOneHolderAtATime();
}

TEST_F(FleetPoolTest, ASilentModemIsTakenOutAndItsNumbersEndOnTheOthers) {
    const Phones phones = Numbers(6);
    StartModems(3, phones, {{}, {sim::ModemFault::Silent}});
    const std::string silent = m_Sims.SlavePath(1);
    CreateRun("r", phones, Quick());
    // The silent modem rests for a minute: the run ends without waiting for it.
    EXPECT_EQ(Work("r", m_Sims.SlavePaths()), FleetEnd::AllDone);

    // No attempt may name the silent modem at all: a modem that does not answer has not tried the
    // number, so its failures leave nothing in the history.
    for (const auto& r : History()) {
        EXPECT_EQ(r.m_Result, NumberState::Done) << r.m_Phone;
        EXPECT_NE(r.m_Modem, silent) << r.m_Phone;
    }
    for (const auto& row : Rows("r")) {
        EXPECT_EQ(row.m_State, NumberState::Done) << row.m_Phone;
        EXPECT_EQ(row.m_Attempts, 1) << row.m_Phone;  // the modem's failures were given back
    }
    EXPECT_TRUE(m_Seen.Noted("модем " + silent + " выведен на 60 с: нет ответа на AT"))
        << testing::PrintToString(m_Seen.Notes());
    ExpectOneHolderAtATime();
}

TEST_F(FleetPoolTest, CanaryHaltsBeforeTheNextNumberWhenTooManyFail) {
    struct Case {
        int failing;  // the first numbers of the list answer BUSY
        FleetEnd end;
        RunStatus status;
        int dialled;
    };
    const Case cases[] = {
        {3, FleetEnd::Halted, RunStatus::Halted, 4},
        {1, FleetEnd::Remaining, RunStatus::Finished, 8},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        m_Seen.Clear();
        const std::string run = "canary" + std::to_string(n++);
        Phones phones;
        // The phone book and the store last through both cases, so a digit is added to keep the
        // numbers apart: "+79000001001" becomes "+790000010011" in the first case and
        // "+790000010012" in the second.
        for (const auto& p : Numbers(8)) phones.push_back(p + std::to_string(n));
        std::map<std::string, sim::RemoteOptions> remotes;
        for (int i = 0; i < c.failing; ++i)
            remotes[phones[static_cast<std::size_t>(i)]].m_CallFault.m_Kind = sim::CallFault::Busy;
        m_Sims.Stop();
        StartModems(2, phones, {}, remotes);
        RunOptions o = Quick();
        // Three failures in the first 4 are 75 percent, over the limit of 50, so the run halts
        // with 4 numbers dialled. One in 4 is 25 percent, so all 8 are dialled, and the one that
        // failed makes the end Remaining.
        o.m_Canary = 4;
        o.m_MaxFailuresPercent = 50;
        // A busy number fails for good at its first call. With retries left, the share of failures
        // would not be settled after four numbers.
        o.m_MaxAttempts = 1;
        CreateRun(run, phones, o);
        const FleetEnd end = Work(run, m_Sims.SlavePaths());
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(Status(run), c.status);
        int dialled = 0;
        // Counts numbers that were called at least once, however many calls they had.
        for (const auto& p : phones) dialled += m_Sims.Book().CallCount(p) > 0;
        EXPECT_EQ(dialled, c.dialled);
        // Checked both ways: the note must be there when the run halts and absent when it goes on.
        // Clearing the notes at the top of the loop keeps the first case out of the second.
        EXPECT_EQ(m_Seen.Noted("Порог отказов превышен: не записано 3 из 4 номеров"),
                  c.end == FleetEnd::Halted);
        for (int i = 0; i < c.failing; ++i) {
            const auto records = History(phones[static_cast<std::size_t>(i)]);
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(records[0].m_Reason, FailReason::Busy);
        }
    }
}

TEST_F(FleetPoolTest, StopLetsEveryModemFinishItsBoardAndResumeEndsTheRun) {
    enum class How { Call, Store };
    for (const How how : {How::Call, How::Store}) {
        SCOPED_TRACE(how == How::Call ? "RequestStop" : "stop-requested in the store");
        const std::string run = how == How::Call ? "call" : "store";
        Phones phones;
        for (const auto& p : Numbers(8)) phones.push_back(p + run);
        m_Sims.Stop();
        StartModems(2, phones);
        CreateRun(run, phones, Quick());

        // The count goes on from the pass before, so the wait below is for two attempts more than
        // this.
        const int before = m_Seen.m_Ended.load();
        FleetPool pool(*m_Store, run);
        SetUpPool(pool, m_Sims.SlavePaths());
        // Starts as a value other than the expected one, so it must be the worker that sets
        // Stopped. It is read after the join, when the worker can no longer write it.
        FleetEnd end = FleetEnd::AllDone;
        std::thread worker([&] { end = pool.Run(); });
        // Two ended attempts show that boards are being written; with eight numbers on two modems
        // there is still work left for the stop to prevent.
        ASSERT_TRUE(test::WaitUntil([&] { return m_Seen.m_Ended.load() >= before + 2; }));
        if (how == How::Call) {
            pool.RequestStop();
        } else {
            std::string error;
            // The same request made through the store, as another process could make it: the
            // running pool has to find it there.
            ASSERT_TRUE(m_Store->SetRunStatus(run, RunStatus::StopRequested, error)) << error;
        }
        worker.join();
        EXPECT_EQ(end, FleetEnd::Stopped);
        EXPECT_EQ(Status(run), RunStatus::Stopped);

        int done = 0;
        for (const auto& row : Rows(run)) {
            SCOPED_TRACE(row.m_Phone);
            EXPECT_FALSE(IsInProgress(row.m_State));
            EXPECT_FALSE(m_Sims.Book().InCall(row.m_Phone));
            // A board that got any write was written to the end.
            if (Writes(row.m_Phone) > 0) {
                EXPECT_EQ(row.m_State, NumberState::Done);
            } else {
                // A number stopped before its first write goes back as if it had not been tried.
                // The attempt is not counted, so the stop uses up none of its tries.
                EXPECT_EQ(row.m_State, NumberState::Pending);
                EXPECT_EQ(row.m_Attempts, 0);
            }
            done += row.m_State == NumberState::Done;
        }
        EXPECT_GE(done, 2);
        // With all eight done, the run would have ended by itself and the stop would not have been
        // tested.
        EXPECT_LT(done, 8);
        // An empty number means that the modem is in no call, so the stop also hung up the lines.
        for (int i = 0; i < m_Sims.Size(); ++i) EXPECT_EQ(m_Sims.Modem(i).CallNumber(), "");

        EXPECT_EQ(Work(run, m_Sims.SlavePaths()), FleetEnd::AllDone);
        EXPECT_EQ(Status(run), RunStatus::Finished);
        // Exactly one success for each number: the resumed run wrote what was left and did not
        // repeat the boards finished before the stop.
        for (const auto& p : phones) EXPECT_EQ(Done(p), 1) << p;
    }
}

// One outcome of a call: what the remote does, and what the run records.
struct OutcomeCase {
    // Also used as the test's name and in the run's name, so it has to be unique and made of
    // letters and digits, as GoogleTest requires.
    const char* name;
    sim::RemoteOptions remote;
    bool verify;
    NumberState state;
    FailReason reason;
    bool written;  // the after hash is there
};

std::vector<OutcomeCase> OutcomeCases() {
    // Faults of the call itself. `frames` matters where the call breaks after it has begun:
    // CarrierLost is given 5, the others leave it at 0.
    auto call = [](sim::CallFault f, int frames = 0) {
        sim::RemoteOptions r;
        r.m_CallFault.m_Kind = f;
        r.m_CallFault.m_Frames = frames;
        return r;
    };
    // Faults of a board that was reached: an error to a write, or old values kept in spite of it.
    // A 0 leaves that fault out.
    auto board = [](int writeErrorAt, int keepOld) {
        sim::RemoteOptions r;
        r.m_Faults.m_WriteErrorAt = writeErrorAt;
        r.m_Faults.m_KeepOld = keepOld;
        return r;
    };
    // Different faults may share a reason: a silent remote counts as no answer, an error to the
    // dial as no carrier. A failed verification still has the after hash, because the writing
    // itself went through; a lost carrier has none.
    return {
        {"Plain", {}, false, NumberState::Done, FailReason::None, true},
        {"Verified", {}, true, NumberState::Done, FailReason::None, true},
        {"Busy", call(sim::CallFault::Busy), false, NumberState::Failed, FailReason::Busy, false},
        {"NoAnswer", call(sim::CallFault::NoAnswer), false, NumberState::Failed,
         FailReason::NoAnswer, false},
        {"NoCarrier", call(sim::CallFault::NoCarrier), false, NumberState::Failed,
         FailReason::NoCarrier, false},
        {"SilentRemote", call(sim::CallFault::Silent), false, NumberState::Failed,
         FailReason::NoAnswer, false},
        {"ErrorToTheDial", call(sim::CallFault::Error), false, NumberState::Failed,
         FailReason::NoCarrier, false},
        {"CarrierLost", call(sim::CallFault::CarrierLost, 5), false, NumberState::Failed,
         FailReason::ExchangeFailed, false},
        {"BoardError", board(3, 0), false, NumberState::BoardErrors, FailReason::None, true},
        {"KeepsOldValues", board(0, 1000), true, NumberState::Failed, FailReason::VerifyFailed,
         true},
    };
}

class FleetPoolOutcome : public FleetPoolTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(FleetPoolOutcome, EachOutcomeOfACallIsRecordedWithItsReason) {
    const OutcomeCase& c = GetParam();
    const std::string phone = "+79110000001";
    StartModems(1, {phone}, {}, {{phone, c.remote}});
    RunOptions o = Quick();
    // One try makes the first outcome final, so there is exactly one record to compare and no
    // later call can replace it.
    o.m_MaxAttempts = 1;
    o.m_Verify = c.verify;
    const std::string run = std::string("case ") + c.name;
    CreateRun(run, {phone}, o);
    // The pool's end is not checked, as it depends on the case; the record and the row are.
    Work(run, m_Sims.SlavePaths());
    const auto records = History(phone);
    ASSERT_EQ(records.size(), 1u) << testing::PrintToString(m_Seen.Notes());
    const AttemptRecord& r = records[0];
    EXPECT_EQ(r.m_Result, c.state) << r.m_Message;
    EXPECT_EQ(r.m_Reason, c.reason) << r.m_Message;
    // The hash must be there when something was written and absent when not; both sides are
    // negated so that one line tests both.
    EXPECT_EQ(r.m_AfterSha256.empty(), !c.written);
    EXPECT_FALSE(r.m_Message.empty());
    // The number's row is kept apart from the attempt's record, and the two must tell the same
    // outcome.
    const auto row = Rows(run).at(0);
    EXPECT_EQ(row.m_State, c.state);
    EXPECT_EQ(row.m_Reason, c.reason);
}

// The case's name replaces the default index, so a failure is listed under a name such as Busy.
INSTANTIATE_TEST_SUITE_P(Calls, FleetPoolOutcome, ::testing::ValuesIn(OutcomeCases()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(FleetPoolTest, HistoryHoldsTheHashesAndTheChangedKeysWithSecretsMasked) {
    const Phones phones = Numbers(1);
    StartModems(1, phones);
    CreateRun("r", phones, Quick());
    // Read before the run, because the run overwrites the board and its old settings could not be
    // had from it afterwards.
    const std::string boardBefore = BoardText(phones[0]);
    ASSERT_EQ(Work("r", m_Sims.SlavePaths()), FleetEnd::AllDone);

    const auto records = History(phones[0]);
    ASSERT_EQ(records.size(), 1u);
    const AttemptRecord& r = records[0];
    Snapshot snap;
    std::string error;
    ASSERT_TRUE(m_Store->LastSnapshot(phones[0], "", snap, error)) << error;
    // The attempt, the snapshot's own field and a hash worked out from the snapshot's text must
    // all agree, so the record leads to the very text that was saved.
    EXPECT_EQ(r.m_BeforeSha256, snap.m_Sha256);
    EXPECT_EQ(r.m_BeforeSha256, Sha256Hex(snap.m_Settings));
    // The snapshot is the board as it stood: the factory's settings.
    EXPECT_EQ(test::WithoutKeys(snap.m_Settings, {"IPBytes", "DiscrInpCadrMask"}), boardBefore);
    // What was written is the run's file, which this program wrote itself.
    EXPECT_EQ(r.m_AfterSha256, Sha256Hex(m_Settings));
    // Equal hashes would mean that the run changed nothing, and the checks on changed keys below
    // would have nothing to look at.
    EXPECT_NE(r.m_BeforeSha256, r.m_AfterSha256);
    EXPECT_EQ(r.m_Run, "r");
    EXPECT_EQ(r.m_Modem, m_Sims.SlavePath(0));
    EXPECT_FALSE(r.m_Station.empty());
    EXPECT_LE(r.m_Started, r.m_Ended);

    std::map<std::string, std::pair<std::string, std::string>> changed;
    for (const ChangedKey& k : r.m_Changed) changed[k.m_Key] = {k.m_Old, k.m_New};
    // The loop below passes on an empty map, so a history without changed keys has to fail here.
    ASSERT_FALSE(changed.empty());
    for (const auto& [key, values] : changed) {
        SCOPED_TRACE(key);
        EXPECT_EQ(values.second.find("pass"), std::string::npos);  // FillNonDefault's password
    }
    const auto password = changed.find("Password");
    // A masked key must still be listed as changed. This also stops the test before the iterator
    // is used if the key is missing.
    ASSERT_NE(password, changed.end());
    // The old password is masked like the new one, so the history gives away neither.
    EXPECT_EQ(password->second.first, "••••");
    EXPECT_EQ(password->second.second, "••••");
}

}  // namespace
}  // namespace zentavo::fleet
