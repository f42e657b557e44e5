#pragma once
// The fleet records as rows: which columns hold each record's fields, in
// what order, and how they are read from a result row and written to a
// statement's parameters. Both stores read through StoreRow (a SQLite
// statement's current row, a PostgreSQL result's row) and write through
// RecordSink (their parameters); the journal writes its lines through the
// same writers, so a field is added in one place.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "fleet/fleet_store.h"
#include "fleet/store_schema.h"

namespace zentavo::fleet {

// One result row, its columns counted from 0.
class StoreRow {
public:
    virtual int64_t Int(int col) const = 0;  // 0 for a null
    virtual std::string Text(int col) const = 0;
    virtual std::string Blob(int col) const = 0;
    virtual bool IsNull(int col) const = 0;

protected:
    ~StoreRow() = default;
};

// The fields of a record, one after another, in their columns' order.
class RecordSink {
public:
    virtual void Int(int64_t v) = 0;
    virtual void Text(std::string_view v) = 0;
    virtual void Blob(std::string_view v) = 0;

protected:
    ~RecordSink() = default;
};

// ---- The fields, in the order the readers and writers below take them --------

// A run's call options (SetRunOptions).
inline constexpr std::string_view kRunOptionFields[] = {
    "verify", "snapshot", "canary", "max_failures_percent", "max_attempts", "lease_seconds",
    "profile", "files_folder", "wait_answer", "wait_connect",
};
// A run as written when made (WriteRun): every field, its settings bytes too.
inline constexpr std::string_view kRunFields[] = {
    "name", "settings_name", "settings", "settings_sha256", "verify", "snapshot", "canary",
    "max_failures_percent", "max_attempts", "lease_seconds", "profile", "files_folder",
    "wait_answer", "wait_connect", "status", "created",
};
// A run as listed (ReadRun): every field but the settings bytes.
inline constexpr std::string_view kRunListFields[] = {
    "name", "settings_name", "settings_sha256", "verify", "snapshot", "canary",
    "max_failures_percent", "max_attempts", "lease_seconds", "profile", "files_folder",
    "wait_answer", "wait_connect", "status", "created",
};
// A number as it stands (ReadNumber).
inline constexpr std::string_view kNumberFields[] = {
    "id", "phone", "state", "reason", "attempts", "modem", "station", "message", "updated",
    "lease_until",
};
// What an event copies of its number's row, and the event's columns it fills.
inline constexpr std::string_view kEventSourceFields[] = {
    "id", "run", "updated", "state", "reason", "station", "modem", "message",
};
inline constexpr std::string_view kEventFields[] = {
    "number", "run", "time", "state", "reason", "station", "modem", "message",
};
// An attempt's record (WriteAttempt; ReadAttempt reads "id" before them).
inline constexpr std::string_view kAttemptFields[] = {
    "phone", "run", "station", "modem", "os_user", "started", "ended", "before_sha256",
    "after_sha256", "result", "reason", "message",
};
// A changed key of an attempt, after its attempt and position.
inline constexpr std::string_view kChangedKeyFields[] = {
    "section", "name", "old_value", "new_value",
};
inline constexpr std::string_view kSnapshotFields[] = {
    "phone", "run", "taken", "sha256", "settings",
};

static_assert(schema::HasColumns("runs", kRunFields));
static_assert(schema::HasColumns("runs", kRunListFields));
static_assert(schema::HasColumns("runs", kRunOptionFields));
static_assert(schema::HasColumns("numbers", kNumberFields));
static_assert(schema::HasColumns("numbers", kEventSourceFields));
static_assert(schema::HasColumns("events", kEventFields));
static_assert(std::size(kEventFields) == std::size(kEventSourceFields));
static_assert(schema::HasColumns("attempts", kAttemptFields));
static_assert(schema::HasColumns("changed_keys", kChangedKeyFields));
static_assert(schema::HasColumns("snapshots", kSnapshotFields));

// ---- Readers: the fields from column `col` on --------------------------------

void ReadRun(const StoreRow& row, int col, RunInfo& out);  // kRunListFields
void ReadNumber(const StoreRow& row, int col, NumberRow& out);
void ReadAttempt(const StoreRow& row, int col, AttemptRecord& out);  // id, kAttemptFields
void ReadChangedKey(const StoreRow& row, int col, ChangedKey& out);
void ReadSnapshot(const StoreRow& row, int col, Snapshot& out);

// ---- Reads both stores make alike (FleetStoreBase's History, LastSnapshot) ----

// Each with its parameters, in their order, and the columns of its rows.
enum class ReadQuery : uint8_t {
    Attempts,               // id, kAttemptFields of every attempt, by id
    AttemptsOfPhone,        // 1 phone; the same of its attempts
    ChangedKeys,            // attempt, kChangedKeyFields: by attempt, then position
    ChangedKeysOfPhone,     // 1 phone; the same of its attempts
    LastSnapshot,           // 1 phone; kSnapshotFields of its last snapshot
    RunCreated,             // 1 run name; its `created`
    FirstSnapshotOfRun,     // 1 phone, 2 run name; the first snapshot the run took
    LastSnapshotBeforeRun,  // 1 phone, 2 run name, 3 its `created`; the last of other runs by then
};
inline constexpr std::size_t kReadQueryCount = 8;
static_assert(static_cast<std::size_t>(ReadQuery::LastSnapshotBeforeRun) + 1 == kReadQueryCount);

// A parameter of a read: a number or a text.
using ReadArg = std::variant<int64_t, std::string_view>;

// The SQL of every read in `d`'s words, by ReadQuery: a store prepares these
// strings as they are (their addresses stay put).
std::array<std::string, kReadQueryCount> ReadQueries(const schema::Dialect& d);

// A state or reason as stored; a name this program does not know reads as
// Failed (no reason): a newer program's state is never claimed as pending.
NumberState StoredState(std::string_view name);
FailReason StoredReason(std::string_view name);

// ---- Writers ------------------------------------------------------------------

void WriteRunOptions(RecordSink& out, const RunOptions& o);
// kRunFields: the settings' hash is made here.
void WriteRun(RecordSink& out, const RunInfo& run);
void WriteAttempt(RecordSink& out, const AttemptRecord& r);
void WriteChangedKey(RecordSink& out, const ChangedKey& k);
// kSnapshotFields with `sha256` for the snapshot's own.
void WriteSnapshot(RecordSink& out, const Snapshot& s, std::string_view sha256);
// The hash a store records for `s`: its own, or made from its bytes.
std::string StoredSha256(const Snapshot& s);

}  // namespace zentavo::fleet
