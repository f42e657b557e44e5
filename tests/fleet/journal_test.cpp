// The station's journal of attempts the store could not take: its line
// form, what it refuses, and the replay into a store at the next start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fleet/fleet_journal.h"
#include "fleet/sha256.h"
#include "fleet/sqlite_store.h"
#include "storage/atomic_file.h"
#include "support/temp_folder.h"

namespace zentavo::fleet {
namespace {

using test::TempFolder;

// The base entry for the line tests. The tab and percent in the message and the line ends in the
// snapshot force escaping, while the reason and the hash before the attempt stay empty. Changing
// any value here changes the exact line expected below, its check included, and can break the text
// searches in the refusal test.
JournalEntry Sample() {
    JournalEntry e;
    e.m_Claim = {7, "+79001", 2, 42};
    AttemptResult& a = e.m_Result;
    a.m_State = NumberState::Done;
    a.m_Message = "a\tb%";
    AttemptRecord& r = a.m_Record;
    r.m_Phone = "+79001";
    r.m_Run = "r1";
    r.m_Station = "north";
    r.m_Modem = "/dev/pts/3";
    r.m_User = "op";
    r.m_Started = 100;
    r.m_Ended = 160;
    r.m_AfterSha256 = "ab";
    r.m_Result = NumberState::Done;
    r.m_Message = "ok";
    r.m_Changed = {{"Main", "Pass", "***", "***"}};
    a.m_HasSnapshot = true;
    a.m_Snapshot = {"+79001", "r1", 120, "cd", "[Main]\r\nX=1\r\n"};
    return e;
}

// Compares field by field, so a failure names the field that was lost. A field added to the entry
// must be added here too, or its loss in the journal goes unnoticed.
void ExpectSame(const JournalEntry& a, const JournalEntry& b) {
    EXPECT_EQ(a.m_Claim.m_NumberId, b.m_Claim.m_NumberId);
    EXPECT_EQ(a.m_Claim.m_Phone, b.m_Claim.m_Phone);
    EXPECT_EQ(a.m_Claim.m_Attempt, b.m_Claim.m_Attempt);
    EXPECT_EQ(a.m_Claim.m_Token, b.m_Claim.m_Token);
    const AttemptResult &x = a.m_Result, &y = b.m_Result;
    EXPECT_EQ(x.m_State, y.m_State);
    EXPECT_EQ(x.m_Reason, y.m_Reason);
    EXPECT_EQ(x.m_Message, y.m_Message);
    EXPECT_EQ(x.m_Record.m_Phone, y.m_Record.m_Phone);
    EXPECT_EQ(x.m_Record.m_Run, y.m_Record.m_Run);
    EXPECT_EQ(x.m_Record.m_Station, y.m_Record.m_Station);
    EXPECT_EQ(x.m_Record.m_Modem, y.m_Record.m_Modem);
    EXPECT_EQ(x.m_Record.m_User, y.m_Record.m_User);
    EXPECT_EQ(x.m_Record.m_Started, y.m_Record.m_Started);
    EXPECT_EQ(x.m_Record.m_Ended, y.m_Record.m_Ended);
    EXPECT_EQ(x.m_Record.m_BeforeSha256, y.m_Record.m_BeforeSha256);
    EXPECT_EQ(x.m_Record.m_AfterSha256, y.m_Record.m_AfterSha256);
    EXPECT_EQ(x.m_Record.m_Result, y.m_Record.m_Result);
    EXPECT_EQ(x.m_Record.m_Reason, y.m_Record.m_Reason);
    EXPECT_EQ(x.m_Record.m_Message, y.m_Record.m_Message);
    // Guards the indexing below. A fatal check in a helper leaves only the helper, so the snapshot
    // is then not compared, but the calling test goes on.
    ASSERT_EQ(x.m_Record.m_Changed.size(), y.m_Record.m_Changed.size());
    for (std::size_t i = 0; i < x.m_Record.m_Changed.size(); ++i) {
        EXPECT_EQ(x.m_Record.m_Changed[i].m_Section, y.m_Record.m_Changed[i].m_Section);
        EXPECT_EQ(x.m_Record.m_Changed[i].m_Key, y.m_Record.m_Changed[i].m_Key);
        EXPECT_EQ(x.m_Record.m_Changed[i].m_Old, y.m_Record.m_Changed[i].m_Old);
        EXPECT_EQ(x.m_Record.m_Changed[i].m_New, y.m_Record.m_Changed[i].m_New);
    }
    EXPECT_EQ(x.m_HasSnapshot, y.m_HasSnapshot);
    EXPECT_EQ(x.m_Snapshot.m_Phone, y.m_Snapshot.m_Phone);
    EXPECT_EQ(x.m_Snapshot.m_Run, y.m_Snapshot.m_Run);
    EXPECT_EQ(x.m_Snapshot.m_Taken, y.m_Snapshot.m_Taken);
    EXPECT_EQ(x.m_Snapshot.m_Sha256, y.m_Snapshot.m_Sha256);
    EXPECT_EQ(x.m_Snapshot.m_Settings, y.m_Snapshot.m_Settings);
}

TEST(FleetJournal, LineSpellsEveryFieldEscaped) {
    // After the tag come the claim, the outcome, the record, the number of changed keys with four
    // fields for each, then the snapshot flag and its fields. Empty values still take a place, as
    // between "done" and the message. The last field is the first 16 hex digits of the SHA-256 of
    // everything before its tab.
    EXPECT_EQ(JournalLine(Sample()),
              "zentavo-attempt-1\t7\t+79001\t2\t42\tdone\t\ta%09b%25\t+79001\tr1\tnorth\t"
              "/dev/pts/3\top\t100\t160\t\tab\tdone\t\tok\t1\tMain\tPass\t***\t***\t1\t+79001\t"
              "r1\t120\tcd\t[Main]%0D%0AX=1%0D%0A\t752582c2e45487ff\n");
}

TEST(FleetJournal, EntriesComeBackByteForByte) {
    // Covers the variable parts at their smallest: a key count of zero and no snapshot.
    JournalEntry plain = Sample();
    plain.m_Result.m_HasSnapshot = false;
    plain.m_Result.m_Snapshot = {};
    plain.m_Result.m_Record.m_Changed.clear();
    JournalEntry failed = Sample();
    failed.m_Result.m_State = NumberState::Failed;
    failed.m_Result.m_Reason = FailReason::NoCarrier;
    failed.m_Result.m_Record.m_Result = NumberState::Failed;
    failed.m_Result.m_Record.m_Reason = FailReason::NoCarrier;
    JournalEntry bytes = Sample();
    // Every byte a snapshot (Windows-1251, binary .bin files) may hold.
    for (int b = 0; b < 256; ++b) bytes.m_Result.m_Snapshot.m_Settings += static_cast<char>(b);
    bytes.m_Result.m_Record.m_Message = "Нет ответа\r\n%%\t";
    // Four empty fields in a row must come back as one changed key and not vanish.
    bytes.m_Result.m_Record.m_Changed.push_back({"", "", "", ""});
    for (const JournalEntry& e : {Sample(), plain, failed, bytes}) {
        const std::string line = JournalLine(e);
        // The first line feed found must be the last character: one inside a value would split the
        // entry in two when the file is read by lines. The parser takes the line without it, hence
        // the cut below.
        ASSERT_EQ(line.find('\n'), line.size() - 1);
        JournalEntry back;
        ASSERT_TRUE(ParseJournalLine(std::string_view(line).substr(0, line.size() - 1), back)) << line;
        ExpectSame(back, e);
    }
}

TEST(FleetJournal, RefusesWhatIsNoWholeLine) {
    std::string good = JournalLine(Sample());
    good.pop_back();
    std::string flipped = good;
    flipped[good.find("north")] = 'N';
    // A line rebuilt with a right check but a field that is wrong inside.
    auto rechecked = [](std::string body) { return body + "\t" + Sha256Hex(body).substr(0, 16); };
    const std::string body = good.substr(0, good.rfind('\t'));
    std::string badState = body;
    // Replaces the first match only, which is the outcome's state; the record's own state further
    // on stays "done".
    badState.replace(badState.find("\tdone\t"), 6, "\tdune\t");
    std::string badEscape = body;
    badEscape.replace(badEscape.find("%09"), 3, "%0G");
    std::string manyKeys = body;
    // Claims 99999 changed keys where the fields of one follow, so the parser must not trust the
    // count and run past the end of the line.
    manyKeys.replace(manyKeys.find("\tok\t1\t"), 6, "\tok\t99999\t");
    const struct {
        const char* what;
        std::string line;
    } cases[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() / 2)},
        {"without its check", body},
        {"a byte changed", flipped},
        {"another tag", rechecked("zentavo-attempt-9" + body.substr(body.find('\t')))},
        {"a state unknown", rechecked(badState)},
        {"a broken escape", rechecked(badEscape)},
        {"more keys than fields", rechecked(manyKeys)},
        {"a field too many", rechecked(body + "\tx")},
        {"a percent at the end", rechecked(body + "%")},
    };
    for (const auto& c : cases) {
        JournalEntry e;
        EXPECT_FALSE(ParseJournalLine(c.line, e)) << c.what;
    }
}

class JournalReplay : public ::testing::Test {
protected:
    // The journal's path is derived from the store's location, so the store is opened first. The
    // run holds two numbers and a lease of 60 seconds, which both tests below depend on. A fatal
    // failure here keeps the test body from running.
    void SetUp() override {
        m_Store = SqliteStore::Open(m_Folder.File("fleet.db"), m_Error);
        ASSERT_TRUE(m_Store) << m_Error;
        RunInfo run;
        run.m_Name = "r1";
        run.m_SettingsName = "s.txt";
        run.m_Settings = "[Main]\r\n";
        run.m_SettingsSha256 = Sha256Hex(run.m_Settings);
        run.m_Options.m_LeaseSeconds = 60;
        ASSERT_TRUE(m_Store->CreateRun(run, {"+79001", "+79002"}, m_Error)) << m_Error;
        m_Journal = JournalPath(m_Folder.Folder(), m_Store->Where());
    }
    // An attempt on the next number, ended but not recorded.
    JournalEntry Unrecorded(const std::string& modem) {
        JournalEntry e;
        const WorkerId who{"north", modem, "op", getpid()};
        // Claims at time 100, so with the 60-second lease the number is held until about 160. The
        // check is not fatal because fatal ones cannot be used in a function that returns a value.
        EXPECT_EQ(m_Store->ClaimNext("r1", who, 100, e.m_Claim, m_Error), ClaimResult::Claimed)
            << m_Error;
        AttemptRecord& r = e.m_Result.m_Record;
        // Filled by position: a member inserted into AttemptRecord would shift every value after
        // it. The outcome's state is stored separately from the record's and is set below to
        // match.
        r = {0, e.m_Claim.m_Phone, "r1", "north", modem, "op", 100, 130, "", "ab", {},
             NumberState::Done, FailReason::None, "ok"};
        e.m_Result.m_State = NumberState::Done;
        return e;
    }
    int Replay() {
        // Starts at -1, so a replay that never sets its count cannot pass for one that found
        // nothing.
        int replayed = -1;
        EXPECT_TRUE(ReplayJournal(
            *m_Store, m_Folder.Folder(), replayed,
            [this](const std::string& line) { m_Notes.push_back(line); }, m_Error))
            << m_Error;
        return replayed;
    }
    std::string FileText() {
        std::string bytes, why;
        EXPECT_TRUE(ReadWholeFile(m_Journal, bytes, why)) << why;
        return bytes;
    }
    int Records(const std::string& phone) {
        std::vector<AttemptRecord> held;
        EXPECT_TRUE(m_Store->History(phone, held, m_Error)) << m_Error;
        return static_cast<int>(held.size());
    }

    // Declared before the store, so the store is destroyed first and the folder outlives it.
    TempFolder m_Folder{"journal"};
    std::unique_ptr<SqliteStore> m_Store;
    std::string m_Error;
    std::string m_Journal;
    std::vector<std::string> m_Notes;
};

TEST_F(JournalReplay, RecordsEachAttemptOnceAndKeepsOnlyWhatItCannotRead) {
    EXPECT_EQ(Replay(), 0);  // no journal: nothing, no file made
    EXPECT_FALSE(std::filesystem::exists(m_Journal));

    const JournalEntry first = Unrecorded("/dev/a");
    // Claimed at the same moment as the first, whose lease still holds, so it gets the other
    // number.
    const JournalEntry second = Unrecorded("/dev/b");
    ASSERT_TRUE(AppendJournal(m_Journal, {first}, m_Error)) << m_Error;
    ASSERT_TRUE(AppendJournal(m_Journal, {second}, m_Error)) << m_Error;
    EXPECT_EQ(FileText(), JournalLine(first) + JournalLine(second));
    EXPECT_EQ(Replay(), 2);
    EXPECT_FALSE(std::filesystem::exists(m_Journal));
    StateCounts counts;
    ASSERT_TRUE(m_Store->Counts("r1", counts, m_Error)) << m_Error;
    EXPECT_EQ(counts.Of(NumberState::Done), 2);

    // A replay cut short before the file was rewritten comes again: the
    // records the store holds are not made twice; a torn line stays.
    const std::string torn = JournalLine(second).substr(0, 30);
    ASSERT_TRUE(AppendJournal(m_Journal, {first}, m_Error)) << m_Error;
    {
        std::ofstream out(m_Journal, std::ios::binary | std::ios::app);
        out << torn << "\n";
    }
    // The first attempt is already recorded, so it is not counted, yet its line leaves the file.
    // Only the torn line is written back.
    EXPECT_EQ(Replay(), 0);
    EXPECT_EQ(Records(first.m_Claim.m_Phone), 1);
    EXPECT_EQ(Records(second.m_Claim.m_Phone), 1);
    EXPECT_EQ(FileText(), torn + "\n");
    // Notes add up over all three replays, so a single one also shows that the first two reported
    // nothing. It names the torn line by its place in the journal before the rewrite.
    ASSERT_EQ(m_Notes.size(), 1u);
    EXPECT_NE(m_Notes[0].find("строка 2"), std::string::npos) << m_Notes[0];
}

// A claim taken meanwhile by another station (the lease ran out while the
// server was away): the late attempt is in the history, the number not
// done a second time, and the new holder's claim left alone.
TEST_F(JournalReplay, LateAttemptOfALostClaimAddsHistoryButNoSecondDone) {
    const JournalEntry late = Unrecorded("/dev/a");
    Claim other;
    const WorkerId south{"south", "/dev/c", "op", getpid()};
    // Time 1000 is far past the first claim's end at about 160, so the number is free to be taken
    // again.
    ASSERT_EQ(m_Store->ClaimNext("r1", south, 1000, other, m_Error), ClaimResult::Claimed);
    ASSERT_EQ(other.m_Phone, late.m_Claim.m_Phone) << "the lease ran out: the same number";
    ASSERT_TRUE(AppendJournal(m_Journal, {late}, m_Error)) << m_Error;
    // Counts as replayed although the claim is lost, because the attempt still went into the
    // history.
    EXPECT_EQ(Replay(), 1);
    EXPECT_EQ(Records(late.m_Claim.m_Phone), 1);
    std::vector<NumberRow> rows;
    ASSERT_TRUE(m_Store->Numbers("r1", rows, m_Error)) << m_Error;
    // Would read Done had the late result been applied to the number. The first row is the one
    // claimed, as the run lists that number first.
    EXPECT_EQ(rows[0].m_State, NumberState::Calling);
    EXPECT_EQ(rows[0].m_Station, "south");
}

}  // namespace
}  // namespace zentavo::fleet
