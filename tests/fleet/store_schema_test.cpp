// The schema described once and what is made of it: the embedded store's
// statements as its first schema released them, a file of that schema
// upgraded in place, the records' readers and writers agreeing on their
// columns, and SQL spelled from the state names.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "fleet/sha256.h"
#include "fleet/sqlite_store.h"
#include "fleet/store_rows.h"
#include "fleet/store_schema.h"
#include "store_catalog.h"
#include "support/temp_folder.h"

namespace zentavo::fleet {
namespace {

using test::TempFolder;

// name -> sql of every object in the file that has a statement.
std::map<std::string, std::string> Statements(const std::string& path) {
    std::map<std::string, std::string> out;
    // Read-only, so that looking at a file can neither create nor upgrade it. If the open or the
    // prepare fails, the statement stays null and the map comes back empty.
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    // The indexes SQLite makes itself for keys have a null sql, and its internal tables have names
    // starting with sqlite; both are left out, as the schema has no statement for them.
    sqlite3_prepare_v2(db,
                       "SELECT name, sql FROM sqlite_schema"
                       " WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite%'",
                       -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        out[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
            reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// Takes the third word, so exactly one word may stand between CREATE and the name. In "CREATE
// TABLE attempts(" the second space is at 12, the name starts at 13, the bracket is at 21, and the
// 8 characters between are "attempts".
std::string NameOf(const std::string& statement) {
    // CREATE TABLE name( / CREATE INDEX name ON / CREATE TRIGGER name BEFORE
    const auto start = statement.find(' ', statement.find(' ') + 1) + 1;
    return statement.substr(start, statement.find_first_of(" (", start) - start);
}

TEST(EmbeddedSchema, ANewFileHoldsTheFirstSchemasStatementsAndTheAttemptsToken) {
    TempFolder folder("schema");
    const std::string path = folder.File("fleet.db");
    std::string error;
    // The store returned here is a temporary that closes at the end of the statement, so the file
    // is complete when it is read below.
    ASSERT_TRUE(SqliteStore::Open(path, error)) << error;
    std::map<std::string, std::string> expected;
    for (int i = 0; i < catalog::kFirstSchemaCount; ++i)
        expected[NameOf(catalog::kFirstSchema[i])] = catalog::kFirstSchema[i];
    // What schema 2 changed: the attempt keeps its claim's token.
    expected["attempts"] =
        "CREATE TABLE attempts(\n"
        "  id INTEGER PRIMARY KEY,\n"
        "  number INTEGER REFERENCES numbers(id),\n"
        "  token INTEGER NOT NULL DEFAULT 0,\n"
        "  phone TEXT NOT NULL,\n"
        "  run TEXT NOT NULL,\n"
        "  station TEXT NOT NULL,\n"
        "  modem TEXT NOT NULL,\n"
        "  os_user TEXT NOT NULL,\n"
        "  started INTEGER NOT NULL,\n"
        "  ended INTEGER NOT NULL,\n"
        "  before_sha256 TEXT NOT NULL,\n"
        "  after_sha256 TEXT NOT NULL,\n"
        "  result TEXT NOT NULL,\n"
        "  reason TEXT NOT NULL,\n"
        "  message TEXT NOT NULL)";
    expected["attempts_token"] = "CREATE INDEX attempts_token ON attempts(token)";
    // The text itself is compared, spaces and line breaks included, because SQLite keeps the body
    // of a statement as it was given. Comparing whole maps also catches an object too many.
    EXPECT_EQ(Statements(path), expected);
}

TEST(EmbeddedSchema, AFileOfTheFirstSchemaIsUpgradedInPlaceAndKeepsItsRows) {
    TempFolder folder("schema");
    const std::string old = folder.File("old.db");
    std::string error;
    ASSERT_TRUE(catalog::MakeFirstSchemaFile(old, error)) << error;
    {
        // This open does the upgrade. The rows read next were put in by MakeFirstSchemaFile, so
        // they show that the old attempt, its changed key and its snapshot came through.
        auto store = SqliteStore::Open(old, error);
        ASSERT_TRUE(store) << error;
        std::vector<AttemptRecord> history;
        ASSERT_TRUE(store->History("101", history, error)) << error;
        ASSERT_EQ(history.size(), 1u);
        EXPECT_EQ(history[0].m_Message, "written");
        ASSERT_EQ(history[0].m_Changed.size(), 1u);
        EXPECT_EQ(history[0].m_Changed[0].m_New, "b");
        Snapshot sn;
        ASSERT_TRUE(store->LastSnapshot("101", "", sn, error)) << error;
        EXPECT_EQ(sn.m_Settings, "[Net]");

        // It works on: the pending number is claimed, its attempt keeps the token.
        const WorkerId w{"st1", "m1", "oper", getpid()};
        Claim c;
        ASSERT_EQ(store->ClaimNext("old", w, 2000, c, error), ClaimResult::Claimed) << error;
        EXPECT_EQ(c.m_Phone, "102");
        AttemptResult done;
        done.m_State = NumberState::Done;
        // The fields are given by position: id 0, then phone, run, station, modem, user, start
        // 2000, end 2001, two empty hashes and no changed keys.
        done.m_Record = {0, "102", "old", "st1", "m1", "oper", 2000, 2001, "", "", {},
                         NumberState::Done, FailReason::None, ""};
        ASSERT_TRUE(store->Finish(c, done, 2001, error)) << error;
        // The token column is read with plain SQL over a second, read-only connection while the
        // store is still open.
        sqlite3* db = nullptr;
        sqlite3_open_v2(old.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT phone, token FROM attempts ORDER BY id", -1, &st, nullptr);
        std::vector<std::pair<std::string, int64_t>> tokens;
        while (st && sqlite3_step(st) == SQLITE_ROW)
            tokens.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                sqlite3_column_int64(st, 1));
        sqlite3_finalize(st);
        sqlite3_close(db);
        // The attempt on 101 is older than the column and shows its default, 0; the one on 102
        // must carry the token handed out with the claim.
        const std::vector<std::pair<std::string, int64_t>> expected = {{"101", 0},
                                                                      {"102", c.m_Token}};
        EXPECT_EQ(tokens, expected);
    }
    const std::string fresh = folder.File("fresh.db");
    ASSERT_TRUE(SqliteStore::Open(fresh, error)) << error;
    // An upgraded file and a new one must end with the same catalogue, or later code would face
    // two shapes of one schema version.
    EXPECT_EQ(catalog::SqliteCatalog(old), catalog::SqliteCatalog(fresh));
    // Opened again it is left as it is.
    const auto before = Statements(old);
    // A second open must see that the file is current: running the upgrade again would change the
    // statements or fail.
    ASSERT_TRUE(SqliteStore::Open(old, error)) << error;
    EXPECT_EQ(Statements(old), before);
}

// ---- The records' fields --------------------------------------------------------

// What a writer gave, one value a field ("b:" before bytes).
class Recorder final : public RecordSink {
public:
    void Int(int64_t v) override { m_Values.push_back(std::to_string(v)); }
    void Text(std::string_view v) override { m_Values.emplace_back(v); }
    // The mark tells bytes from text with the same content, so NamedRow::Blob can notice a field
    // that was written as text and is read as bytes.
    void Blob(std::string_view v) override { m_Values.push_back("b:" + std::string(v)); }
    // The values by the names of the fields they were written to.
    std::map<std::string_view, std::string> Named(std::span<const std::string_view> names) const {
        // Values and names are matched by position alone, so a writer that skips or adds a field
        // shows up here as a difference in count. The loop stops at the shorter of the two. The
        // keys are views, so the names must outlive the map.
        EXPECT_EQ(m_Values.size(), names.size());
        std::map<std::string_view, std::string> out;
        for (std::size_t i = 0; i < names.size() && i < m_Values.size(); ++i)
            out[names[i]] = m_Values[i];
        return out;
    }

private:
    std::vector<std::string> m_Values;
};

// A row whose columns are `names`, their values taken from `values`.
class NamedRow final : public StoreRow {
public:
    // A column number is an index into `names`, as in a query that selects those columns in that
    // order. The names are kept as views and must stay alive as long as the row.
    NamedRow(std::vector<std::string_view> names, std::map<std::string_view, std::string> values)
        : m_Names(std::move(names)), m_Values(std::move(values)) {}
    // Recorder keeps integers as decimal text, so they are parsed back here. Text that does not
    // start as a number, such as "r1", makes stoll throw and so fails the test.
    int64_t Int(int col) const override { return std::stoll(Value(col)); }
    std::string Text(int col) const override { return Value(col); }
    std::string Blob(int col) const override {
        const std::string v = Value(col);
        // Searching backwards from position 0 can match at the very start only, so this asks
        // whether the value begins with the mark; the mark is then cut off.
        EXPECT_EQ(v.rfind("b:", 0), 0u) << m_Names.at(static_cast<std::size_t>(col)) << " read as bytes";
        return v.substr(2);
    }
    bool IsNull(int) const override { return false; }

private:
    std::string Value(int col) const {
        // A reader that asks for a column past the end of the list gets an exception from at().
        const std::string_view name = m_Names.at(static_cast<std::size_t>(col));
        const auto it = m_Values.find(name);
        EXPECT_NE(it, m_Values.end()) << name << " was not written";
        return it == m_Values.end() ? "0" : it->second;
    }
    std::vector<std::string_view> m_Names;
    std::map<std::string_view, std::string> m_Values;
};

// Puts one column before a field list, the way a query may select something extra first. The
// reader is then told where to start: at 1 to skip that column, at 0 when it is part of the
// record.
std::vector<std::string_view> With(std::string_view first, std::span<const std::string_view> rest) {
    std::vector<std::string_view> out{first};
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// A reader that takes a field from another column than its writer put it
// in reads another field's value: every field differs from every other here.
TEST(StoreRecords, WhatAWriterPutsInAColumnIsWhatItsReaderTakesFromIt) {
    RunInfo run;
    run.m_Name = "r1";
    run.m_SettingsName = "net.txt";
    // The explicit length keeps all 7 bytes: five characters, a zero and 0xff. Code that treated
    // the settings as a C string would stop after 5, and the comparisons below would show it.
    run.m_Settings = std::string("[Net]\0\xff", 7);
    run.m_Options = {true, false, 3, 40, 5, 70, 2, "/files/", 12345, 54321};
    run.m_Status = RunStatus::Halted;
    run.m_Created = 1700;
    Recorder runSink;
    WriteRun(runSink, run);
    const auto runValues = runSink.Named(kRunFields);
    EXPECT_EQ(runValues.at("settings"), "b:" + run.m_Settings);
    // The run's own hash field was left empty, so the writer must work the hash out from the
    // settings.
    EXPECT_EQ(runValues.at("settings_sha256"), Sha256Hex(run.m_Settings));
    RunInfo back;
    // Column 0 is the settings, so the list fields start at 1. A reader that ignored its starting
    // column would be off by one in every field.
    ReadRun(NamedRow(With("settings", kRunListFields), runValues), 1, back);
    EXPECT_EQ(back.m_Name, run.m_Name);
    EXPECT_EQ(back.m_SettingsName, run.m_SettingsName);
    EXPECT_EQ(back.m_SettingsSha256, Sha256Hex(run.m_Settings));
    const RunOptions& o = back.m_Options;
    EXPECT_EQ(o.m_Verify, true);
    EXPECT_EQ(o.m_Snapshot, false);
    EXPECT_EQ(o.m_Canary, 3);
    EXPECT_EQ(o.m_MaxFailuresPercent, 40);
    EXPECT_EQ(o.m_MaxAttempts, 5);
    EXPECT_EQ(o.m_LeaseSeconds, 70);
    EXPECT_EQ(o.m_Profile, 2);
    EXPECT_EQ(o.m_FilesFolder, "/files/");
    EXPECT_EQ(o.m_WaitAnswer, 12345u);
    EXPECT_EQ(o.m_WaitConnect, 54321u);
    EXPECT_EQ(back.m_Status, RunStatus::Halted);
    EXPECT_EQ(back.m_Created, 1700);
    Recorder optionSink;
    WriteRunOptions(optionSink, run.m_Options);
    // The options written alone must carry the same values as inside a whole run. A name missing
    // from the run's fields makes at() throw.
    for (const auto& [name, value] : optionSink.Named(kRunOptionFields))
        EXPECT_EQ(value, runValues.at(name)) << name;

    AttemptRecord a{0,    "+7900", "r1", "north", "COM3", "oper", 100, 200, "bef", "aft", {},
                    NumberState::BoardErrors, FailReason::VerifyFailed, "msg"};
    Recorder attemptSink;
    WriteAttempt(attemptSink, a);
    auto attemptValues = attemptSink.Named(kAttemptFields);
    // WriteAttempt gives no id, so one is added by hand. It differs from the 0 in the record, so a
    // 9 read back must come from the column.
    attemptValues["id"] = "9";
    AttemptRecord readA;
    ReadAttempt(NamedRow(With("id", kAttemptFields), attemptValues), 0, readA);
    EXPECT_EQ(readA.m_Id, 9);
    EXPECT_EQ(readA.m_Phone, a.m_Phone);
    EXPECT_EQ(readA.m_Run, a.m_Run);
    EXPECT_EQ(readA.m_Station, a.m_Station);
    EXPECT_EQ(readA.m_Modem, a.m_Modem);
    EXPECT_EQ(readA.m_User, a.m_User);
    EXPECT_EQ(readA.m_Started, a.m_Started);
    EXPECT_EQ(readA.m_Ended, a.m_Ended);
    EXPECT_EQ(readA.m_BeforeSha256, a.m_BeforeSha256);
    EXPECT_EQ(readA.m_AfterSha256, a.m_AfterSha256);
    EXPECT_EQ(readA.m_Result, a.m_Result);
    EXPECT_EQ(readA.m_Reason, a.m_Reason);
    EXPECT_EQ(readA.m_Message, a.m_Message);

    // Four different texts, so that swapping the section with the key, or the old value with the
    // new, cannot go unnoticed.
    const ChangedKey k{"Net", "Apn", "old", "new"};
    Recorder keySink;
    WriteChangedKey(keySink, k);
    ChangedKey readK;
    ReadChangedKey(NamedRow({std::begin(kChangedKeyFields), std::end(kChangedKeyFields)},
                            keySink.Named(kChangedKeyFields)),
                   0, readK);
    EXPECT_EQ(readK.m_Section, k.m_Section);
    EXPECT_EQ(readK.m_Key, k.m_Key);
    EXPECT_EQ(readK.m_Old, k.m_Old);
    EXPECT_EQ(readK.m_New, k.m_New);

    // The hash is left empty, and StoredSha256 has to supply the one that is written; reading back
    // gives the hash of the settings. The settings end in a zero byte, which the given length of 4
    // keeps.
    const Snapshot sn{"+7900", "r1", 150, "", std::string("[A]\0", 4)};
    Recorder snapSink;
    WriteSnapshot(snapSink, sn, StoredSha256(sn));
    Snapshot readS;
    ReadSnapshot(NamedRow({std::begin(kSnapshotFields), std::end(kSnapshotFields)},
                          snapSink.Named(kSnapshotFields)),
                 0, readS);
    EXPECT_EQ(readS.m_Phone, sn.m_Phone);
    EXPECT_EQ(readS.m_Run, sn.m_Run);
    EXPECT_EQ(readS.m_Taken, sn.m_Taken);
    EXPECT_EQ(readS.m_Sha256, Sha256Hex(sn.m_Settings));
    EXPECT_EQ(readS.m_Settings, sn.m_Settings);
}

TEST(StoreRecords, AStoredNameThisProgramDoesNotKnowReadsAsNothingToClaim) {
    EXPECT_EQ(StoredState("done"), NumberState::Done);
    // An unknown state must not read as Pending, which would offer the number for another claim.
    // An unknown reason reads as none.
    EXPECT_EQ(StoredState("some-newer-state"), NumberState::Failed);
    EXPECT_EQ(StoredReason("no-carrier"), FailReason::NoCarrier);
    EXPECT_EQ(StoredReason("some-newer-reason"), FailReason::None);
}

// ---- SQL text --------------------------------------------------------------------

TEST(StoreSql, StateListsAndParametersAreSpelledFromTheNames) {
    // The list is made of the states the predicate accepts, each in quotes and all in brackets,
    // ready to follow IN. A number with board errors counts as written too.
    EXPECT_EQ(schema::StatesWhere(IsInProgress), "('calling', 'writing', 'verifying')");
    EXPECT_EQ(schema::StatesWhere(IsWritten), "('done', 'board-errors')");
    EXPECT_EQ(schema::Quoted(NumberState::BoardErrors), "'board-errors'");

    // One-letter type words make it plain which entry a column's type came from. In the table
    // below attempt gets L, the fourth, position gets I, the third, and the texts get T, the
    // fifth; the suffix " KEYED" closes the statement.
    constexpr schema::Dialect kQ = {{"K", "E", "I", "L", "T", "B"}, " KEYED", '?'};
    constexpr schema::Dialect kD = {{"k", "e", "int", "big", "txt", "bin"}, "", '$'};
    constexpr std::string_view kSome[] = {"taken", "sha256", "settings"};
    // Three marks counted from 3, so a list can go on after parameters 1 and 2 used elsewhere in
    // the same statement.
    EXPECT_EQ(schema::Placeholders(kQ, 3, 3), "?3, ?4, ?5");
    EXPECT_EQ(schema::Assignments(kD, kSome, 2), "taken = $2, sha256 = $3, settings = $4");
    // The casts come from the column types in the named table: taken is big, sha256 is txt and
    // settings is bin. Counting from 7 gives $7, $8 and $9.
    EXPECT_EQ(schema::TypedPlaceholders(kD, "snapshots", kSome, 7), "$7::big, $8::txt, $9::bin");
    EXPECT_EQ(schema::Columns(kSome, "s."), "s.taken, s.sha256, s.settings");
    EXPECT_EQ(schema::CreateTable(*schema::FindTable("changed_keys"), kQ),
              "CREATE TABLE changed_keys(\n"
              "  attempt L NOT NULL REFERENCES attempts(id),\n"
              "  position I NOT NULL,\n"
              "  section T NOT NULL,\n"
              "  name T NOT NULL,\n"
              "  old_value T NOT NULL,\n"
              "  new_value T NOT NULL,\n"
              "  PRIMARY KEY(attempt, position)) KEYED");
}

}  // namespace
}  // namespace zentavo::fleet
