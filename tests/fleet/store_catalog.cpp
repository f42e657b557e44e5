#include "store_catalog.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <iterator>

namespace zentavo::fleet::catalog {

namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows Query(sqlite3* db, const std::string& sql) {
    Rows out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        return {{std::string("error: ") + sqlite3_errmsg(db)}};
    while (sqlite3_step(st) == SQLITE_ROW) {
        auto& row = out.emplace_back();
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const auto* t = sqlite3_column_text(st, i);
            row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
        }
    }
    sqlite3_finalize(st);
    return out;
}

std::string KindOf(std::string type) {
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) {
        return static_cast<char>(std::tolower(c));
    });
    if (type == "integer") return "integer";
    if (type == "text") return "text";
    if (type == "blob") return "bytes";
    return "unknown " + type;
}

std::string IndexColumns(sqlite3* db, const std::string& index) {
    std::string out;
    for (const auto& r : Query(db, "SELECT name FROM pragma_index_info('" + index + "') ORDER BY seqno"))
        out += (out.empty() ? "" : ", ") + r.at(0);
    return out;
}

}  // namespace

std::string ColumnLine(const std::string& table, const std::string& column,
                       const std::string& kind, bool key, bool notNull,
                       const std::string& defaultValue) {
    std::string line = "column " + table + "." + column + " " + kind;
    if (key) return line + " key";
    if (notNull) line += " not null";
    if (!defaultValue.empty()) line += " default " + defaultValue;
    return line;
}

const char* const kFirstSchema[] = {
    "CREATE TABLE runs(\n"
    "  id INTEGER PRIMARY KEY,\n"
    "  name TEXT NOT NULL UNIQUE,\n"
    "  settings_name TEXT NOT NULL,\n"
    "  settings BLOB NOT NULL,\n"
    "  settings_sha256 TEXT NOT NULL,\n"
    "  verify INTEGER NOT NULL,\n"
    "  snapshot INTEGER NOT NULL,\n"
    "  canary INTEGER NOT NULL,\n"
    "  max_failures_percent INTEGER NOT NULL,\n"
    "  max_attempts INTEGER NOT NULL,\n"
    "  lease_seconds INTEGER NOT NULL,\n"
    "  profile INTEGER NOT NULL,\n"
    "  files_folder TEXT NOT NULL,\n"
    "  wait_answer INTEGER NOT NULL,\n"
    "  wait_connect INTEGER NOT NULL,\n"
    "  status TEXT NOT NULL,\n"
    "  created INTEGER NOT NULL)",
    "CREATE TABLE numbers(\n"
    "  id INTEGER PRIMARY KEY,\n"
    "  run INTEGER NOT NULL REFERENCES runs(id),\n"
    "  position INTEGER NOT NULL,\n"
    "  phone TEXT NOT NULL,\n"
    "  state TEXT NOT NULL,\n"
    "  reason TEXT NOT NULL DEFAULT '',\n"
    "  attempts INTEGER NOT NULL DEFAULT 0,\n"
    "  modem TEXT NOT NULL DEFAULT '',\n"
    "  station TEXT NOT NULL DEFAULT '',\n"
    "  os_user TEXT NOT NULL DEFAULT '',\n"
    "  pid INTEGER NOT NULL DEFAULT 0,\n"
    "  message TEXT NOT NULL DEFAULT '',\n"
    "  updated INTEGER NOT NULL,\n"
    "  lease_until INTEGER NOT NULL DEFAULT 0,\n"
    "  token INTEGER NOT NULL DEFAULT 0,\n"
    "  UNIQUE(run, position))",
    "CREATE INDEX numbers_claim ON numbers(run, state, position)",
    "CREATE TABLE events(\n"
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "  number INTEGER NOT NULL REFERENCES numbers(id),\n"
    "  run INTEGER NOT NULL REFERENCES runs(id),\n"
    "  time INTEGER NOT NULL,\n"
    "  state TEXT NOT NULL,\n"
    "  reason TEXT NOT NULL,\n"
    "  station TEXT NOT NULL,\n"
    "  modem TEXT NOT NULL,\n"
    "  message TEXT NOT NULL)",
    "CREATE INDEX events_number ON events(number)",
    "CREATE TRIGGER events_keep_rows BEFORE UPDATE ON events\n"
    "  BEGIN SELECT RAISE(ABORT, 'events are append-only'); END",
    "CREATE TRIGGER events_keep_all BEFORE DELETE ON events\n"
    "  BEGIN SELECT RAISE(ABORT, 'events are append-only'); END",
    "CREATE TABLE attempts(\n"
    "  id INTEGER PRIMARY KEY,\n"
    "  number INTEGER REFERENCES numbers(id),\n"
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
    "  message TEXT NOT NULL)",
    "CREATE INDEX attempts_phone ON attempts(phone, id)",
    "CREATE TABLE changed_keys(\n"
    "  attempt INTEGER NOT NULL REFERENCES attempts(id),\n"
    "  position INTEGER NOT NULL,\n"
    "  section TEXT NOT NULL,\n"
    "  name TEXT NOT NULL,\n"
    "  old_value TEXT NOT NULL,\n"
    "  new_value TEXT NOT NULL,\n"
    "  PRIMARY KEY(attempt, position)) WITHOUT ROWID",
    "CREATE TABLE snapshots(\n"
    "  id INTEGER PRIMARY KEY,\n"
    "  phone TEXT NOT NULL,\n"
    "  run TEXT NOT NULL,\n"
    "  taken INTEGER NOT NULL,\n"
    "  sha256 TEXT NOT NULL,\n"
    "  settings BLOB NOT NULL)",
    "CREATE INDEX snapshots_phone ON snapshots(phone, id)",
};
const int kFirstSchemaCount = static_cast<int>(std::size(kFirstSchema));

bool MakeFirstSchemaFile(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK;
    std::string sql = "BEGIN;";
    for (const char* s : kFirstSchema) sql += std::string(s) + ";";
    sql +=
        "INSERT INTO runs VALUES(1, 'old', 'net.txt', X'5B4E65745D00FF', 'abc', 1, 1, 0, 100, 3, 60,"
        " 0, '', 2000, 50000, 'active', 1000);"
        "INSERT INTO numbers(id, run, position, phone, state, attempts, updated, token)"
        " VALUES(1, 1, 0, '101', 'done', 1, 1002, 2), (2, 1, 1, '102', 'pending', 0, 1000, 0);"
        "INSERT INTO events(number, run, time, state, reason, station, modem, message)"
        " VALUES(1, 1, 1000, 'pending', '', '', '', ''), (2, 1, 1000, 'pending', '', '', '', ''),"
        " (1, 1, 1001, 'calling', '', 'st1', 'm1', ''), (1, 1, 1002, 'done', '', 'st1', 'm1', '');"
        "INSERT INTO attempts VALUES(1, 1, '101', 'old', 'st1', 'm1', 'oper', 1001, 1002, 'bb', 'aa',"
        " 'done', '', 'written');"
        "INSERT INTO changed_keys VALUES(1, 0, 'Net', 'Apn', 'a', 'b');"
        "INSERT INTO snapshots VALUES(1, '101', 'old', 1001, 'cc', X'5B4E65745D');"
        "PRAGMA user_version=1; PRAGMA application_id=1515472460; COMMIT;";
    char* message = nullptr;
    if (ok && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) ok = false;
    if (!ok) error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    sqlite3_close(db);
    return ok;
}

std::vector<std::string> SqliteCatalog(const std::string& path) {
    sqlite3* db = nullptr;
    std::vector<std::string> out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {"error: cannot open " + path};
    }
    const Rows tables = Query(db,
        "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite%'");
    for (const auto& t : tables) {
        const std::string& table = t.at(0);
        out.push_back("table " + table);
        for (const auto& c : Query(db, "SELECT name, type, \"notnull\", coalesce(dflt_value, ''), pk"
                                       " FROM pragma_table_info('" + table + "')"))
            out.push_back(ColumnLine(table, c.at(0), KindOf(c.at(1)), c.at(4) != "0", c.at(2) != "0",
                                     c.at(3)));
        for (const auto& i : Query(db, "SELECT name, origin FROM pragma_index_list('" + table + "')")) {
            const std::string cols = IndexColumns(db, i.at(0));
            if (i.at(1) == "u") out.push_back("unique " + table + "(" + cols + ")");
            if (i.at(1) == "c") out.push_back("index " + i.at(0) + " on " + table + "(" + cols + ")");
        }
        for (const auto& f : Query(db, "SELECT \"from\", \"table\", \"to\" FROM pragma_foreign_key_list('" +
                                           table + "')"))
            out.push_back("foreign " + table + "(" + f.at(0) + ") -> " + f.at(1) + "(" + f.at(2) + ")");
    }
    for (const auto& g : Query(db, "SELECT name, tbl_name FROM sqlite_schema WHERE type = 'trigger'"))
        out.push_back("trigger " + g.at(0) + " on " + g.at(1));
    sqlite3_close(db);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace zentavo::fleet::catalog
