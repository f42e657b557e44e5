#pragma once
// The fleet store's schema, described once: its tables with their columns,
// their indexes and the triggers that keep the events append-only. Both
// stores make their CREATE statements from these tables, each in its own
// dialect (column types, how a trigger is spelled); what only one store's
// claims need (the server's partial index and token sequence) stays with it.
//
// A new column or table is added here; each store then adds an upgrade step
// for its existing files or databases (sqlite_store.cpp, pg_store.cpp), and
// the readers and writers of store_rows.h name it where a record holds it.
// The stores count their schema versions each on its own.
//
// The SQL text the stores send is composed with the functions at the end:
// plain concatenation, state names taken from fleet_types.h, never typed.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "fleet/fleet_types.h"

namespace zentavo::fleet::schema {

enum class Type : uint8_t {
    Key,       // the row's id, given by the store
    EventKey,  // the events' id: never reused, never given by a caller
    Int,       // counts, flags, positions, percentages
    Int64,     // times, process ids, tokens, other rows' ids
    Text,      // UTF-8
    Bytes,     // a file's bytes exactly
};

struct Column {
    std::string_view name;
    Type type = Type::Text;
    bool notNull = true;                 // keys are never null and say nothing
    std::string_view defaultValue = {};  // an SQL literal; empty: no default
    std::string_view references = {};    // "runs(id)"; empty: none
    bool unique = false;
};

struct Table {
    std::string_view name;
    std::span<const Column> columns;
    std::string_view constraint = {};  // a table constraint, e.g. "UNIQUE(run, position)"
    bool keyedByConstraint = false;    // no row id of its own: the constraint is its key
};

struct Index {
    std::string_view name;
    std::string_view table;
    std::string_view columns;  // "run, state, position"
};

// What an append-only trigger refuses, as each engine can say it:
//   Rows   a row changed (SQLite: updated; the server: updated or deleted)
//   Table  rows taken away (SQLite: deleted; the server: the table truncated)
enum class Guard : uint8_t { Rows, Table };

struct Trigger {
    std::string_view name;
    std::string_view table;
    Guard guard;
};

// The text a refused change of the events raises.
inline constexpr std::string_view kAppendOnlyText = "events are append-only";

inline constexpr Column kRunColumns[] = {
    {.name = "id", .type = Type::Key, .notNull = false},
    {.name = "name", .type = Type::Text, .unique = true},
    {.name = "settings_name", .type = Type::Text},
    {.name = "settings", .type = Type::Bytes},
    {.name = "settings_sha256", .type = Type::Text},
    {.name = "verify", .type = Type::Int},
    {.name = "snapshot", .type = Type::Int},
    {.name = "canary", .type = Type::Int},
    {.name = "max_failures_percent", .type = Type::Int},
    {.name = "max_attempts", .type = Type::Int},
    {.name = "lease_seconds", .type = Type::Int},
    {.name = "profile", .type = Type::Int},
    {.name = "files_folder", .type = Type::Text},
    {.name = "wait_answer", .type = Type::Int64},
    {.name = "wait_connect", .type = Type::Int64},
    {.name = "status", .type = Type::Text},
    {.name = "created", .type = Type::Int64},
};

inline constexpr Column kNumberColumns[] = {
    {.name = "id", .type = Type::Key, .notNull = false},
    {.name = "run", .type = Type::Int64, .references = "runs(id)"},
    {.name = "position", .type = Type::Int},
    {.name = "phone", .type = Type::Text},
    {.name = "state", .type = Type::Text},
    {.name = "reason", .type = Type::Text, .defaultValue = "''"},
    {.name = "attempts", .type = Type::Int, .defaultValue = "0"},
    {.name = "modem", .type = Type::Text, .defaultValue = "''"},
    {.name = "station", .type = Type::Text, .defaultValue = "''"},
    {.name = "os_user", .type = Type::Text, .defaultValue = "''"},
    {.name = "pid", .type = Type::Int64, .defaultValue = "0"},
    {.name = "message", .type = Type::Text, .defaultValue = "''"},
    {.name = "updated", .type = Type::Int64},
    {.name = "lease_until", .type = Type::Int64, .defaultValue = "0"},
    {.name = "token", .type = Type::Int64, .defaultValue = "0"},
};

inline constexpr Column kEventColumns[] = {
    {.name = "id", .type = Type::EventKey, .notNull = false},
    {.name = "number", .type = Type::Int64, .references = "numbers(id)"},
    {.name = "run", .type = Type::Int64, .references = "runs(id)"},
    {.name = "time", .type = Type::Int64},
    {.name = "state", .type = Type::Text},
    {.name = "reason", .type = Type::Text},
    {.name = "station", .type = Type::Text},
    {.name = "modem", .type = Type::Text},
    {.name = "message", .type = Type::Text},
};

// `number` is null when the claim's number is not in this store (a journal
// replayed elsewhere); `token` is the claim's, so an attempt whose answer
// was lost with the connection is found again.
inline constexpr Column kAttemptColumns[] = {
    {.name = "id", .type = Type::Key, .notNull = false},
    {.name = "number", .type = Type::Int64, .notNull = false, .references = "numbers(id)"},
    {.name = "token", .type = Type::Int64, .defaultValue = "0"},
    {.name = "phone", .type = Type::Text},
    {.name = "run", .type = Type::Text},
    {.name = "station", .type = Type::Text},
    {.name = "modem", .type = Type::Text},
    {.name = "os_user", .type = Type::Text},
    {.name = "started", .type = Type::Int64},
    {.name = "ended", .type = Type::Int64},
    {.name = "before_sha256", .type = Type::Text},
    {.name = "after_sha256", .type = Type::Text},
    {.name = "result", .type = Type::Text},
    {.name = "reason", .type = Type::Text},
    {.name = "message", .type = Type::Text},
};

inline constexpr Column kChangedKeyColumns[] = {
    {.name = "attempt", .type = Type::Int64, .references = "attempts(id)"},
    {.name = "position", .type = Type::Int},
    {.name = "section", .type = Type::Text},
    {.name = "name", .type = Type::Text},
    {.name = "old_value", .type = Type::Text},
    {.name = "new_value", .type = Type::Text},
};

inline constexpr Column kSnapshotColumns[] = {
    {.name = "id", .type = Type::Key, .notNull = false},
    {.name = "phone", .type = Type::Text},
    {.name = "run", .type = Type::Text},
    {.name = "taken", .type = Type::Int64},
    {.name = "sha256", .type = Type::Text},
    {.name = "settings", .type = Type::Bytes},
};

// In the order they are made (a table before what refers to it).
inline constexpr Table kTables[] = {
    {.name = "runs", .columns = kRunColumns},
    {.name = "numbers", .columns = kNumberColumns, .constraint = "UNIQUE(run, position)"},
    {.name = "events", .columns = kEventColumns},
    {.name = "attempts", .columns = kAttemptColumns},
    {.name = "changed_keys", .columns = kChangedKeyColumns,
     .constraint = "PRIMARY KEY(attempt, position)", .keyedByConstraint = true},
    {.name = "snapshots", .columns = kSnapshotColumns},
};

inline constexpr Index kIndexes[] = {
    {"numbers_claim", "numbers", "run, state, position"},
    {"events_number", "events", "number"},
    {"attempts_phone", "attempts", "phone, id"},
    {"attempts_token", "attempts", "token"},
    {"snapshots_phone", "snapshots", "phone, id"},
};

inline constexpr Trigger kTriggers[] = {
    {"events_keep_rows", "events", Guard::Rows},
    {"events_keep_all", "events", Guard::Table},
};

constexpr const Table* FindTable(std::string_view name) {
    for (const Table& t : kTables)
        if (t.name == name) return &t;
    return nullptr;
}

constexpr bool HasColumn(std::string_view table, std::string_view column) {
    const Table* t = FindTable(table);
    if (!t) return false;
    for (const Column& c : t->columns)
        if (c.name == column) return true;
    return false;
}

// Whether every name of `columns` is a column of `table` (checked at compile
// time where a record's fields are listed).
constexpr bool HasColumns(std::string_view table, std::span<const std::string_view> columns) {
    for (std::string_view c : columns)
        if (!HasColumn(table, c)) return false;
    return true;
}

// ---- A dialect's spelling ---------------------------------------------------

struct Dialect {
    std::string_view types[6];        // by Type
    std::string_view keyedSuffix;     // after a table keyed by its constraint
    char placeholder;                 // '?' (?1, ?2 ...) or '$' ($1, $2 ...)
    // Whether a parameter the server cannot infer spells its type ($3::bigint).
    bool typedParameters = false;
    std::string_view TypeOf(Type t) const { return types[static_cast<int>(t)]; }
};

// CREATE TABLE name(\n  column TYPE ...,\n  ...) in `d`'s words.
std::string CreateTable(const Table& table, const Dialect& d);
// CREATE INDEX name ON table(columns).
std::string CreateIndex(const Index& index);

// ---- Composing SQL text -----------------------------------------------------

// The parts one after another.
std::string Sql(std::initializer_list<std::string_view> parts);
// The name of a state or a reason as an SQL literal: 'done', '' (no reason).
std::string Quoted(NumberState s);
std::string Quoted(FailReason r);
// ('a', 'b', ...): the states for which `in` holds, in the enum's order.
std::string StatesWhere(bool (*in)(NumberState));
// "a, b, c", each name after `prefix` ("n." for a joined table).
std::string Columns(std::span<const std::string_view> names, std::string_view prefix = {});
// "?3" or "$3": parameter `n`; with its column's `type`, "$3::bigint" in a
// dialect of typed parameters.
std::string Parameter(const Dialect& d, int n);
std::string Parameter(const Dialect& d, int n, Type type);
// "?3, ?4, ..." or "$3, $4, ...": `count` parameters from `first` on.
std::string Placeholders(const Dialect& d, int first, std::size_t count);
// "$3::text, $4::bigint, ...": the parameters from `first` on, each cast to
// the type of its column of `table` (where the server cannot infer it).
std::string TypedPlaceholders(const Dialect& d, std::string_view table,
                              std::span<const std::string_view> names, int first);
// "a = ?2, b = ?3, ...": the names set from the parameters from `first` on.
std::string Assignments(const Dialect& d, std::span<const std::string_view> names, int first);

}  // namespace zentavo::fleet::schema
