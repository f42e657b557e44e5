/*
 * Keeps a run's queue of numbers, their event log, the attempts' history and the settings
 * snapshots in one SQLite file that several worker processes share. Store operations run inside
 * Guarded, which holds the mutex and turns a thrown Fault into the caller's error text; writes add
 * a Transaction, and cached statements are used through Query. CreateRun queues numbers as
 * pending, ClaimNext hands one out with a token and a lease, Advance and RenewLeases prolong the
 * lease, and Release or Finish gives the number up. A change of a number's state and its event are
 * committed together.
 */
#include "fleet/sqlite_store.h"

#include <sqlite3.h>

#include <filesystem>
#include <iterator>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/translate.h"
#include "fleet/process_alive.h"
#include "fleet/sha256.h"

namespace zentavo::fleet {

namespace {

// The schema, one step a version: step i takes a file of version i to i + 1.
// A released step is never edited; a change is a new step.
constexpr const char* kMigrations[] = {
    // 1: runs, numbers with their current state, the append-only events,
    // the attempts' history with their changed keys, the snapshots.
    R"sql(
CREATE TABLE runs(
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE,
  settings_name TEXT NOT NULL,
  settings BLOB NOT NULL,
  settings_sha256 TEXT NOT NULL,
  verify INTEGER NOT NULL,
  snapshot INTEGER NOT NULL,
  canary INTEGER NOT NULL,
  max_failures_percent INTEGER NOT NULL,
  max_attempts INTEGER NOT NULL,
  lease_seconds INTEGER NOT NULL,
  profile INTEGER NOT NULL,
  files_folder TEXT NOT NULL,
  wait_answer INTEGER NOT NULL,
  wait_connect INTEGER NOT NULL,
  status TEXT NOT NULL,
  created INTEGER NOT NULL);
CREATE TABLE numbers(
  id INTEGER PRIMARY KEY,
  run INTEGER NOT NULL REFERENCES runs(id),
  position INTEGER NOT NULL,
  phone TEXT NOT NULL,
  state TEXT NOT NULL,
  reason TEXT NOT NULL DEFAULT '',
  attempts INTEGER NOT NULL DEFAULT 0,
  modem TEXT NOT NULL DEFAULT '',
  station TEXT NOT NULL DEFAULT '',
  os_user TEXT NOT NULL DEFAULT '',
  pid INTEGER NOT NULL DEFAULT 0,
  message TEXT NOT NULL DEFAULT '',
  updated INTEGER NOT NULL,
  lease_until INTEGER NOT NULL DEFAULT 0,
  token INTEGER NOT NULL DEFAULT 0,
  UNIQUE(run, position));
CREATE INDEX numbers_claim ON numbers(run, state, position);
CREATE TABLE events(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  number INTEGER NOT NULL REFERENCES numbers(id),
  run INTEGER NOT NULL REFERENCES runs(id),
  time INTEGER NOT NULL,
  state TEXT NOT NULL,
  reason TEXT NOT NULL,
  station TEXT NOT NULL,
  modem TEXT NOT NULL,
  message TEXT NOT NULL);
CREATE INDEX events_number ON events(number);
CREATE TRIGGER events_keep_rows BEFORE UPDATE ON events
  BEGIN SELECT RAISE(ABORT, 'events are append-only'); END;
CREATE TRIGGER events_keep_all BEFORE DELETE ON events
  BEGIN SELECT RAISE(ABORT, 'events are append-only'); END;
CREATE TABLE attempts(
  id INTEGER PRIMARY KEY,
  number INTEGER REFERENCES numbers(id),
  phone TEXT NOT NULL,
  run TEXT NOT NULL,
  station TEXT NOT NULL,
  modem TEXT NOT NULL,
  os_user TEXT NOT NULL,
  started INTEGER NOT NULL,
  ended INTEGER NOT NULL,
  before_sha256 TEXT NOT NULL,
  after_sha256 TEXT NOT NULL,
  result TEXT NOT NULL,
  reason TEXT NOT NULL,
  message TEXT NOT NULL);
CREATE INDEX attempts_phone ON attempts(phone, id);
CREATE TABLE changed_keys(
  attempt INTEGER NOT NULL REFERENCES attempts(id),
  position INTEGER NOT NULL,
  section TEXT NOT NULL,
  name TEXT NOT NULL,
  old_value TEXT NOT NULL,
  new_value TEXT NOT NULL,
  PRIMARY KEY(attempt, position)) WITHOUT ROWID;
CREATE TABLE snapshots(
  id INTEGER PRIMARY KEY,
  phone TEXT NOT NULL,
  run TEXT NOT NULL,
  taken INTEGER NOT NULL,
  sha256 TEXT NOT NULL,
  settings BLOB NOT NULL);
CREATE INDEX snapshots_phone ON snapshots(phone, id);
)sql",
};

// The states of a claimed number as an SQL list, spliced into the claim, advance, release, finish
// and renewal statements. It has to agree with IsInProgress, which Advance checks in C++: a state
// accepted there but absent here would be written once, and the holder's next call would then find
// no row.
constexpr const char* kInProgress = "('calling','writing','verifying')";

// A claim, a step, a release or a renewal (see SqliteStoreOptions::m_SyncSteps).
constexpr bool kStep = true;

// A fault inside a call: the SQLite code and its text, or a text of ours.
struct Fault {
    int rc = SQLITE_ERROR;
    std::string text;  // ours, complete; empty: made from rc and detail
    std::string detail;
};

// The message is copied at the throw, because it belongs to the connection: the statement resets
// and the ROLLBACK that run during unwinding can replace it before Guarded builds the text.
[[noreturn]] void Throw(sqlite3* db, int rc) { throw Fault{rc, {}, sqlite3_errmsg(db)}; }
// For refusals that have their own wording: FaultText returns a non-empty text unchanged, so the
// code given here never reaches the user.
[[noreturn]] void Refuse(std::string text) { throw Fault{SQLITE_ERROR, std::move(text), {}}; }


// What a user reads for a fault of the store at `path`.
std::string FaultText(const std::string& path, const Fault& f) {
    if (!f.text.empty()) return f.text;
    // The connection reports extended codes, which keep the primary code in the low byte.
    // SQLITE_BUSY_SNAPSHOT, for example, is 517, and 517 & 0xff = 5, which is SQLITE_BUSY.
    switch (f.rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Fill(Tr("core", "Хранилище %1 занято другим процессом: запись в него заблокирована"), {path});
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return Fill(Tr("core", "Хранилище %1 доступно только для чтения"), {path});
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return Fill(Tr("core", "Файл %1 повреждён или не является хранилищем рассылок"), {path});
    case SQLITE_FULL:
        return Fill(Tr("core", "Нет места на диске для хранилища %1"), {path});
    case SQLITE_CANTOPEN:
        return Fill(Tr("core", "Не удалось открыть хранилище %1: %2"), {path, f.detail});
    default:
        return Fill(Tr("core", "Ошибка хранилища %1: %2"), {path, f.detail});
    }
}

// Lets the claim query test the pid stored in a row. A row that still has the default pid 0 yields
// 0, since ProcessGone answers false for anything not positive.
void ProcessGoneFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_int(ctx, ProcessGone(sqlite3_value_int64(argv[0])) ? 1 : 0);
}

// An unknown state name reads as Failed, so one odd row does not abort a whole listing; the stored
// text stays as it is.
NumberState StateOf(std::string_view text) {
    return ParseState(text).value_or(NumberState::Failed);
}

}  // namespace

// Follows the length of the migration list, so appending a step raises the version by itself; with
// the single step above it is 1.
const int SqliteStore::kSchemaVersion = static_cast<int>(std::size(kMigrations));

// One use of a cached statement: binds, steps, and resets it when done.
class SqliteStore::Query {
public:
    // The statement is borrowed from the store's cache. Callers pass literals or strings of static
    // lifetime, which keeps the texts valid and their number bounded. Two live Query objects of
    // the same text can share one statement and disturb each other, so uses are kept in narrow
    // scopes.
    Query(SqliteStore& store, const char* sql) : m_Db(store.m_Db), m_Stmt(store.Prepared(sql)) {}
    ~Query() {
        // Without the reset, the first bind of the statement's next use would fail with
        // SQLITE_MISUSE. The result is ignored, because it only repeats an error that Step has
        // already thrown.
        sqlite3_reset(m_Stmt);
        // A reset keeps the bound values, so they are dropped separately; otherwise a parameter
        // left unbound next time would silently carry the old value.
        sqlite3_clear_bindings(m_Stmt);
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // Parameters count from 1, like ?1 in the SQL, while the columns of Int and Text count from 0.
    Query& Bind(int i, int64_t v) {
        Check(sqlite3_bind_int64(m_Stmt, i, v));
        return *this;
    }
    // Strings are copied: a temporary may be gone before the step.
    Query& Bind(int i, const std::string& v) {
        Check(sqlite3_bind_text(m_Stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // Only the state and reason names come as C strings: static, not copied.
    Query& Bind(int i, const char* v) {
        Check(sqlite3_bind_text(m_Stmt, i, v, -1, SQLITE_STATIC));
        return *this;
    }
    // The data pointer of a std::string is never null, so an empty string is stored as a
    // zero-length blob and satisfies a NOT NULL column; a null pointer would bind NULL.
    Query& BindBlob(int i, const std::string& v) {
        Check(sqlite3_bind_blob(m_Stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // True with a row to read, false when done.
    bool Step() {
        const int rc = sqlite3_step(m_Stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        // Any other code, a lock still held after the busy timeout or a broken constraint
        // included, leaves as a Fault and so rolls back the enclosing Transaction.
        Throw(m_Db, rc);
    }
    // Runs a statement that returns no rows; the rows it changed.
    int Run() {
        while (Step()) {
        }
        // An UPDATE counts the rows it matched, even where the new values equal the old ones:
        // setting a run to the status it already has gives 1. A 0 therefore means that the WHERE
        // clause found nothing, which callers use to detect a missing run or a lost claim.
        return sqlite3_changes(m_Db);
    }
    int64_t Int(int col) const { return sqlite3_column_int64(m_Stmt, col); }
    std::string Text(int col) const {
        // Reading as a blob serves TEXT and BLOB columns alike and keeps embedded zero bytes.
        // SQLite gives a null pointer for NULL and for a zero-length blob, and both become an
        // empty string. The bytes are copied because the pointer is valid only until the next step
        // or reset.
        const auto* p = static_cast<const char*>(sqlite3_column_blob(m_Stmt, col));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(m_Stmt, col)))
                 : std::string();
    }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK) Throw(m_Db, rc);
    }
    sqlite3* m_Db;
    sqlite3_stmt* m_Stmt;
};

// BEGIN IMMEDIATE: the write lock taken up front, so two claimants never both
// read the same candidate. Rolled back unless committed.
class SqliteStore::Transaction {
public:
    explicit Transaction(SqliteStore& store, bool step = false) : m_Store(store) {
        // This has to come before BEGIN: SQLite refuses to change the synchronous level inside a
        // transaction. If either call throws, the destructor does not run, and there is nothing to
        // roll back.
        m_Store.SyncFor(step);
        m_Store.Exec("BEGIN IMMEDIATE");
    }
    ~Transaction() {
        // Calls SQLite directly and ignores the result, because Exec could throw out of a
        // destructor during unwinding. Where SQLite has already rolled back by itself, after a
        // full disk for example, this ROLLBACK merely fails.
        if (!m_Done) sqlite3_exec(m_Store.m_Db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit() {
        // m_Done is set only after the COMMIT succeeded, so a failed commit still ends in a
        // rollback and does not leave the transaction open for the next call.
        m_Store.Exec("COMMIT");
        m_Done = true;
    }

private:
    SqliteStore& m_Store;
    bool m_Done = false;
};

// Takes ownership of an open connection; the destructor closes it.
SqliteStore::SqliteStore(std::string path, sqlite3* db) : m_Path(std::move(path)), m_Db(db) {}

SqliteStore::~SqliteStore() {
    // Statements go first: sqlite3_close_v2 would otherwise keep the connection alive until the
    // last of them is finalized.
    for (auto& [sql, stmt] : m_Statements) sqlite3_finalize(stmt);
    sqlite3_close_v2(m_Db);
}

sqlite3_stmt* SqliteStore::Prepared(const char* sql) {
    auto it = m_Statements.find(sql);
    if (it != m_Statements.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    // The persistent flag tells SQLite that the statement will be kept for long. On an error no
    // statement is produced, so throwing before the emplace leaks nothing and leaves no dead entry
    // in the cache.
    const int rc = sqlite3_prepare_v3(m_Db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) Throw(m_Db, rc);
    m_Statements.emplace(sql, stmt);
    return stmt;
}

// Chooses how durable the next commit is. With m_SyncSteps set, every transaction is FULL; without
// it, only those marked kStep drop to NORMAL. In WAL mode NORMAL keeps the database consistent,
// but a power loss may undo the latest commits. For a step that costs little more than a claim or
// a lease, whereas CreateRun and Finish stay on FULL.
void SqliteStore::SyncFor(bool step) {
    const bool full = m_SyncSteps || !step;
    if (full == m_SyncFull) return;
    Exec(full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
    m_SyncFull = full;
}

// Runs every statement of a semicolon-separated text, which the migration scripts rely on; a
// prepared statement would take only the first one.
void SqliteStore::Exec(const char* sql) {
    const int rc = sqlite3_exec(m_Db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) Throw(m_Db, rc);
}

// Runs the body under the mutex and reports a Fault as false with a text. A Transaction inside the
// body is already rolled back when the catch block runs, while the lock is still held. The mutex
// is not recursive, so a body must not call another guarded method of the same store; it uses
// helpers such as FindRun instead. Exceptions of other types pass through to the caller.
template <typename Body>
bool SqliteStore::Guarded(std::string& error, Body&& body) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    try {
        body();
        return true;
    } catch (const Fault& f) {
        error = FaultText(m_Path, f);
        return false;
    }
}

// Opens or creates the store and returns null with a text in error when that fails. The order
// matters: the file is first inspected without changes, then switched to WAL, then locked and
// migrated. A store that is returned has a schema no newer than this program knows and has held
// the write lock once.
std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, std::string& error,
                                               const SqliteStoreOptions& options) {
    namespace fs = std::filesystem;
    if (path.empty()) {
        error = Tr("core", "Не задан файл хранилища рассылок");
        return nullptr;
    }
    std::error_code ec;
    const fs::path file(path);  // the fleet part is POSIX only: paths are bytes
    if (!fs::exists(file, ec)) {
        // A new store goes into an existing folder only: a mistyped path
        // should not leave folders behind.
        const fs::path folder = file.parent_path();
        if (!folder.empty() && !fs::is_directory(folder, ec)) {
            error = Fill(Tr("core", "Нет папки %1 для хранилища %2"), {folder.string(), path});
            return nullptr;
        }
    }

    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    // SQLite usually hands back a connection even when opening fails, and the message is read from
    // it, so it must be closed here as well. It is null only when memory ran out; then the text
    // comes from the code alone, and closing null does nothing.
    if (rc != SQLITE_OK) {
        error = FaultText(path, Fault{rc, {}, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)});
        sqlite3_close_v2(db);
        return nullptr;
    }
    // From here on the store owns the connection, so a refusal below closes it by destroying the
    // store.
    std::unique_ptr<SqliteStore> store(new SqliteStore(path, db));
    store->m_SyncSteps = options.m_SyncSteps;
    sqlite3_extended_result_codes(db, 1);
    // Set before the first query, so that the checks and the write lock below wait this long for
    // another process instead of failing at once.
    sqlite3_busy_timeout(db, options.m_BusyTimeoutMs);
    // The function lives in this connection, not in the file, so it is registered at each opening,
    // before ClaimNext prepares the query that calls it. SQLITE_DIRECTONLY keeps triggers and
    // views stored in a file from calling it.
    sqlite3_create_function(db, "fleet_process_gone", 1, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr,
                            ProcessGoneFunction, nullptr, nullptr);

    // Everything up to the journal mode only reads, so a file refused here
    // is left exactly as it was.
    const bool ok = store->Guarded(error, [&] {
        // SQLite falls back to read-only access when a file is write-protected, and the opening
        // still succeeds; this turns that case into a clear refusal before anything is written.
        if (sqlite3_db_readonly(db, "main") == 1) throw Fault{SQLITE_READONLY, {}, {}};
        int version = 0;
        int appId = 0;
        int objects = 0;
        {
            // Each of these queries has its own block, so that it is reset before the journal mode
            // is changed: SQLite can refuse that change while another statement is still reading.
            Query q(*store, "PRAGMA user_version");
            if (q.Step()) version = static_cast<int>(q.Int(0));
        }
        {
            Query q(*store, "PRAGMA application_id");
            if (q.Step()) appId = static_cast<int>(q.Int(0));
        }
        {
            Query q(*store, "SELECT count(*) FROM sqlite_schema");
            if (q.Step()) objects = static_cast<int>(q.Int(0));
        }
        // A file is accepted if it bears our application id or is entirely empty, as a file just
        // created is. A foreign database with both numbers 0 but three tables has objects = 3 and
        // is refused, so no tables are added to it.
        const bool ours = appId == kApplicationId || (appId == 0 && version == 0 && objects == 0);
        if (!ours) throw Fault{SQLITE_NOTADB, {}, {}};
        if (version > kSchemaVersion)
            Refuse(Fill(Tr("core", "Хранилище %1 создано более новой версией программы (схема %2, "
                                   "эта версия знает схемы до %3)"),
                        {path, std::to_string(version), std::to_string(kSchemaVersion)}));

        {
            Query q(*store, "PRAGMA journal_mode=WAL");
            if (!q.Step() || q.Text(0) != "wal")
                Refuse(Fill(Tr("core", "Хранилище %1 не переводится в режим WAL"), {path}));
        }
        store->Exec("PRAGMA synchronous=FULL");
        // SQLite keeps this setting per connection and ignores it inside a transaction, so it is
        // made here, before the one below begins.
        store->Exec("PRAGMA foreign_keys=ON");
        // A worker touches a handful of rows per board: a small page cache
        // keeps each connection's memory flat however long the run grows.
        store->Exec("PRAGMA cache_size=-256");

        // The write lock is taken even when nothing is to migrate: a store
        // some other process keeps locked is refused now, not at the first claim.
        Transaction tx(*store);
        {
            // The version is read again under the write lock, because another process may have
            // migrated meanwhile. If two processes both saw 0 above, the first brings the file to
            // 1, and the second, after waiting, reads 1 and skips the loop; with the old value it
            // would fail on CREATE TABLE.
            Query q(*store, "PRAGMA user_version");
            if (q.Step()) version = static_cast<int>(q.Int(0));
        }
        if (version < kSchemaVersion) {
            for (int v = version; v < kSchemaVersion; ++v) store->Exec(kMigrations[v]);
            // Both marks are part of the same transaction as the tables, so an interrupted
            // migration leaves the former version along with the former schema.
            const std::string set = "PRAGMA user_version=" + std::to_string(kSchemaVersion) +
                                    "; PRAGMA application_id=" + std::to_string(kApplicationId);
            store->Exec(set.c_str());
        }
        tx.Commit();
    });
    if (!ok) return nullptr;
    return store;
}

// ---- Runs -------------------------------------------------------------------

namespace {

// The order is a contract with ReadRun, which reads these 15 columns by offset, 0 to 14; a new
// column has to be added in both places. The settings blob is left out, so that ListRuns does not
// load it for every run.
constexpr const char* kRunColumns =
    "name, settings_name, settings_sha256, verify, snapshot, canary, max_failures_percent, "
    "max_attempts, lease_seconds, profile, files_folder, wait_answer, wait_connect, status, "
    "created";

std::string NoRunText(const std::string& name, const std::string& path) {
    return Fill(Tr("core", "Рассылки «%1» нет в хранилище %2"), {name, path});
}

// The columns of kRunColumns from `col` on.
template <typename Q>
void ReadRun(const Q& q, int col, RunInfo& r) {
    // The offset lets a caller put columns of its own in front. LoadRun selects settings first and
    // passes 1, so wait_answer, at offset 11, is its column 12.
    r.m_Name = q.Text(col);
    r.m_SettingsName = q.Text(col + 1);
    r.m_SettingsSha256 = q.Text(col + 2);
    r.m_Options.m_Verify = q.Int(col + 3) != 0;
    r.m_Options.m_Snapshot = q.Int(col + 4) != 0;
    r.m_Options.m_Canary = static_cast<int>(q.Int(col + 5));
    r.m_Options.m_MaxFailuresPercent = static_cast<int>(q.Int(col + 6));
    r.m_Options.m_MaxAttempts = static_cast<int>(q.Int(col + 7));
    r.m_Options.m_LeaseSeconds = static_cast<int>(q.Int(col + 8));
    r.m_Options.m_Profile = static_cast<int>(q.Int(col + 9));
    r.m_Options.m_FilesFolder = q.Text(col + 10);
    r.m_Options.m_WaitAnswer = static_cast<uint32_t>(q.Int(col + 11));
    r.m_Options.m_WaitConnect = static_cast<uint32_t>(q.Int(col + 12));
    // An unknown status reads as Stopped instead of failing the load.
    r.m_Status = ParseRunStatus(q.Text(col + 13)).value_or(RunStatus::Stopped);
    r.m_Created = q.Int(col + 14);
}

}  // namespace

// The run, its numbers and their first events are written in one transaction, so other processes
// see the run with its whole queue or not at all. An empty phone list gives a run without numbers.
bool SqliteStore::CreateRun(const RunInfo& run, const std::vector<std::string>& phones,
                            std::string& error) {
    return Guarded(error, [&] {
        if (run.m_Name.empty()) Refuse(Tr("core", "У рассылки нет имени"));
        Transaction tx(*this);
        {
            // Checked under the write lock, so no other process can insert the same name before
            // the INSERT below. The UNIQUE constraint would stop a duplicate too, but only with
            // SQLite's general error text.
            Query q(*this, "SELECT 1 FROM runs WHERE name = ?1");
            q.Bind(1, run.m_Name);
            if (q.Step())
                Refuse(Fill(Tr("core", "Рассылка «%1» уже есть в хранилище %2"), {run.m_Name, m_Path}));
        }
        const RunOptions& o = run.m_Options;
        Query ins(*this,
                  "INSERT INTO runs(name, settings_name, settings, settings_sha256, verify, "
                  "snapshot, canary, max_failures_percent, max_attempts, lease_seconds, profile, "
                  "files_folder, wait_answer, wait_connect, status, created) "
                  "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)");
        // The hash is computed from the settings being stored; the one in run.m_SettingsSha256 is
        // not used.
        const std::string sha = Sha256Hex(run.m_Settings);
        ins.Bind(1, run.m_Name).Bind(2, run.m_SettingsName).BindBlob(3, run.m_Settings);
        ins.Bind(4, sha).Bind(5, o.m_Verify ? 1 : 0).Bind(6, o.m_Snapshot ? 1 : 0);
        ins.Bind(7, o.m_Canary).Bind(8, o.m_MaxFailuresPercent).Bind(9, o.m_MaxAttempts);
        ins.Bind(10, o.m_LeaseSeconds).Bind(11, o.m_Profile).Bind(12, o.m_FilesFolder);
        ins.Bind(13, int64_t{o.m_WaitAnswer}).Bind(14, int64_t{o.m_WaitConnect});
        ins.Bind(15, RunStatusName(run.m_Status)).Bind(16, run.m_Created);
        ins.Run();
        // Read before the next insert, which would replace it.
        const int64_t runId = sqlite3_last_insert_rowid(m_Db);
        // The position is the index in the list, from 0, and later decides the order of claims.
        // Only the pair of run and position is unique, so a phone listed twice becomes two
        // separate numbers.
        for (std::size_t i = 0; i < phones.size(); ++i) {
            Query n(*this,
                    "INSERT INTO numbers(run, position, phone, state, updated) "
                    "VALUES(?1, ?2, ?3, 'pending', ?4)");
            n.Bind(1, runId).Bind(2, static_cast<int64_t>(i)).Bind(3, phones[i]);
            n.Bind(4, run.m_Created).Run();
        }
        // Copies the rows just written, so each number's log begins with its pending state at the
        // run's creation time, and event ids rise with the position.
        Query ev(*this,
                 "INSERT INTO events(number, run, time, state, reason, station, modem, message) "
                 "SELECT id, run, updated, state, reason, station, modem, message "
                 "FROM numbers WHERE run = ?1 ORDER BY position");
        ev.Bind(1, runId).Run();
        tx.Commit();
    });
}

bool SqliteStore::LoadRun(const std::string& name, RunInfo& run, std::string& error) {
    return Guarded(error, [&] {
        static const std::string sql =
            std::string("SELECT settings, ") + kRunColumns + " FROM runs WHERE name = ?1";
        Query q(*this, sql.c_str());
        q.Bind(1, name);
        if (!q.Step()) Refuse(NoRunText(name, m_Path));
        // Filled aside and moved at the end, so the caller's run is unchanged when the call fails.
        RunInfo r;
        r.m_Settings = q.Text(0);
        ReadRun(q, 1, r);
        run = std::move(r);
    });
}

bool SqliteStore::ListRuns(std::vector<RunInfo>& runs, std::string& error) {
    return Guarded(error, [&] {
        // The id breaks ties between runs created at the same time, with the later one first.
        static const std::string sql =
            std::string("SELECT ") + kRunColumns + " FROM runs ORDER BY created DESC, id DESC";
        Query q(*this, sql.c_str());
        std::vector<RunInfo> out;
        while (q.Step()) {
            out.emplace_back();
            ReadRun(q, 0, out.back());
        }
        runs = std::move(out);
    });
}

bool SqliteStore::SetRunStatus(const std::string& name, RunStatus status, std::string& error) {
    return Guarded(error, [&] {
        Transaction tx(*this);
        Query q(*this, "UPDATE runs SET status = ?2 WHERE name = ?1");
        // With no such run the refusal is thrown before the commit, and tx rolls back. The query
        // is declared after tx, so it is reset before that rollback.
        if (q.Bind(1, name).Bind(2, RunStatusName(status)).Run() == 0)
            Refuse(NoRunText(name, m_Path));
        tx.Commit();
    });
}

// Replaces the options alone; name, settings and status stay. Claims read max_attempts and
// lease_seconds afresh, so a change applies to a run in progress: lowering max_attempts from 3 to
// 1 makes a number that failed once unclaimable. Leases already granted keep their end until the
// next Advance or RenewLeases.
bool SqliteStore::SetRunOptions(const std::string& name, const RunOptions& o, std::string& error) {
    return Guarded(error, [&] {
        Transaction tx(*this);
        Query q(*this,
                "UPDATE runs SET verify = ?2, snapshot = ?3, canary = ?4, "
                "max_failures_percent = ?5, max_attempts = ?6, lease_seconds = ?7, profile = ?8, "
                "files_folder = ?9, wait_answer = ?10, wait_connect = ?11 WHERE name = ?1");
        q.Bind(1, name).Bind(2, o.m_Verify ? 1 : 0).Bind(3, o.m_Snapshot ? 1 : 0);
        q.Bind(4, o.m_Canary).Bind(5, o.m_MaxFailuresPercent).Bind(6, o.m_MaxAttempts);
        q.Bind(7, o.m_LeaseSeconds).Bind(8, o.m_Profile).Bind(9, o.m_FilesFolder);
        q.Bind(10, int64_t{o.m_WaitAnswer}).Bind(11, int64_t{o.m_WaitConnect});
        if (q.Run() == 0) Refuse(NoRunText(name, m_Path));
        tx.Commit();
    });
}

// ---- Numbers ------------------------------------------------------------------

namespace {

// The event of a number's change: its row as it stands after the change.
constexpr const char* kAppendEvent =
    "INSERT INTO events(number, run, time, state, reason, station, modem, message) "
    "SELECT id, run, updated, state, reason, station, modem, message FROM numbers WHERE id = ?1";

// Each kind of claimable number has its own walk of the claim index (run,
// state, position), so the first of each is found without sorting the run.
const std::string kClaimSql = std::string(
    "SELECT id FROM ("
    " SELECT * FROM (SELECT id, position FROM numbers"
    "   WHERE run = ?1 AND state = 'pending' ORDER BY position LIMIT 1)"
    " UNION ALL SELECT * FROM (SELECT id, position FROM numbers"
    "   WHERE run = ?1 AND state = 'stopped' ORDER BY position LIMIT 1)"
    " UNION ALL SELECT * FROM (SELECT id, position FROM numbers"
    "   WHERE run = ?1 AND state = 'failed' AND attempts < ?2 ORDER BY position LIMIT 1)"
    // Numbers in progress are few (one a worker, a few hundred after a
    // crash): all of them are looked at, through the index's states.
    " UNION ALL SELECT id, position FROM numbers"
    "   WHERE run = ?1 AND state IN ") + kInProgress +
    "   AND (lease_until < ?3 OR (station = ?4 AND fleet_process_gone(pid)))"
    ") ORDER BY position LIMIT 1";

// Token and state together prove that the claim still holds: a new claimant has written another
// token, and a release or finish has left the states in progress. Each step also restarts the
// lease: with ?5 = 1000 and lease_seconds = 60 it runs until 1060.
const std::string kAdvanceSql = std::string(
    "UPDATE numbers SET state = ?3, message = ?4, updated = ?5,"
    " lease_until = ?5 + (SELECT lease_seconds FROM runs WHERE runs.id = numbers.run)"
    " WHERE id = ?1 AND token = ?2 AND state IN ") + kInProgress;

// Gives the attempt back, since the claim had added one: 1 becomes 0, and max() keeps the count
// from going negative. The token stays in the row, but a second release finds the number pending
// and changes nothing.
const std::string kReleaseSql = std::string(
    "UPDATE numbers SET state = 'pending', reason = '', attempts = max(attempts - 1, 0),"
    " message = ?3, updated = ?4, lease_until = 0"
    " WHERE id = ?1 AND token = ?2 AND state IN ") + kInProgress;

// Ends the lease but keeps the attempts count, so a failure uses up one of the run's max_attempts.
const std::string kFinishSql = std::string(
    "UPDATE numbers SET state = ?3, reason = ?4, message = ?5, updated = ?6, lease_until = 0"
    " WHERE id = ?1 AND token = ?2 AND state IN ") + kInProgress;

// Matches by worker instead of by token, so one statement covers whatever the worker holds in the
// run. It leaves updated alone, because a renewal is not a change of state.
const std::string kRenewSql = std::string(
    "UPDATE numbers SET lease_until = ?5 + (SELECT lease_seconds FROM runs WHERE id = ?1)"
    " WHERE run = ?1 AND station = ?2 AND modem = ?3 AND pid = ?4 AND state IN ") + kInProgress;

std::string TakenOverText(const Claim& c) {
    return Fill(Tr("core", "Номер %1 уже не за этим модемом: его аренда истекла, и его взял другой"),
                {c.m_Phone});
}

}  // namespace

// Throws when the run is unknown, so it may be called only within a Guarded body, which also holds
// the mutex its query needs.
SqliteStore::RunKey SqliteStore::FindRun(const std::string& name) {
    Query q(*this, "SELECT id, max_attempts, lease_seconds FROM runs WHERE name = ?1");
    q.Bind(1, name);
    if (!q.Step()) Refuse(NoRunText(name, m_Path));
    return {q.Int(0), static_cast<int>(q.Int(1)), static_cast<int>(q.Int(2))};
}

// Takes the claimable number of the lowest position: pending, stopped, failed with attempts left,
// or in progress with an expired lease or a dead process on the caller's own station. With pending
// at 7 and a failed number at 3 that has used 1 of 2 attempts, number 3 is taken.
// ClaimResult::None means nothing is claimable at this moment; others may still hold numbers that
// become so later. The run's status plays no part here.
ClaimResult SqliteStore::ClaimNext(const std::string& run, const WorkerId& who, int64_t now,
                                   Claim& out, std::string& error) {
    bool claimed = false;
    const bool ok = Guarded(error, [&] {
        Transaction tx(*this, kStep);
        const RunKey key = FindRun(run);
        int64_t id = 0;
        {
            // ?3 is compared strictly: a lease until 1060 can be taken over at 1061, not at 1060.
            // The attempts limit in ?2 applies to failed numbers only, so a number left behind by
            // a crash is found whatever its count.
            Query q(*this, kClaimSql.c_str());
            q.Bind(1, key.id).Bind(2, key.maxAttempts).Bind(3, now).Bind(4, who.m_Station);
            if (!q.Step()) {
                tx.Commit();
                return;
            }
            id = q.Int(0);
        }
        {
            // Overwrites the former holder and clears the previous attempt's reason and message.
            // The count is raised at the claim, not at the end, so the first claim is attempt 1
            // and an attempt cut short by a crash is counted too.
            Query q(*this,
                    "UPDATE numbers SET state = 'calling', reason = '', attempts = attempts + 1,"
                    " modem = ?2, station = ?3, os_user = ?4, pid = ?5, message = '',"
                    " updated = ?6, lease_until = ?6 + ?7 WHERE id = ?1");
            q.Bind(1, id).Bind(2, who.m_Modem).Bind(3, who.m_Station).Bind(4, who.m_User);
            q.Bind(5, who.m_Pid).Bind(6, now).Bind(7, key.leaseSeconds).Run();
        }
        // The event copies the number's row, so it has to follow the update; before it, the log
        // would repeat the old state.
        Query(*this, kAppendEvent).Bind(1, id).Run();
        // The claim's event is unique in the store: its id is the token.
        const int64_t token = sqlite3_last_insert_rowid(m_Db);
        // A second update is needed because the id exists only once the event does. AUTOINCREMENT
        // never reuses an id, so an old claim cannot match a new token. In a new store with one
        // run of 100 numbers, creation uses events 1 to 100, and the first claim gets token 101.
        Query(*this, "UPDATE numbers SET token = ?2 WHERE id = ?1").Bind(1, id).Bind(2, token).Run();
        Claim c;
        {
            Query q(*this, "SELECT phone, attempts FROM numbers WHERE id = ?1");
            q.Bind(1, id).Step();
            c.m_Phone = q.Text(0);
            c.m_Attempt = static_cast<int>(q.Int(1));
        }
        c.m_NumberId = id;
        c.m_Token = token;
        tx.Commit();
        // Handed out only after the commit succeeded, so a caller never holds a claim that was
        // rolled back.
        out = std::move(c);
        claimed = true;
    });
    if (!ok) return ClaimResult::Failed;
    return claimed ? ClaimResult::Claimed : ClaimResult::None;
}

// Moves a held number to another state in progress and restarts its lease. A final state is
// refused before the transaction begins, since Finish is the way to end a claim and it records the
// attempt as well.
bool SqliteStore::Advance(const Claim& claim, NumberState state, const std::string& message,
                          int64_t now, std::string& error) {
    return Guarded(error, [&] {
        if (!IsInProgress(state)) Refuse(Fill(Tr("core", "Неверный шаг номера: %1"), {StateName(state)}));
        Transaction tx(*this, kStep);
        Query q(*this, kAdvanceSql.c_str());
        q.Bind(1, claim.m_NumberId).Bind(2, claim.m_Token).Bind(3, StateName(state));
        q.Bind(4, message).Bind(5, now);
        // No row means the claim is no longer held. The refusal comes before the event is
        // appended, so a worker that lost its number leaves no trace in the log of the new holder.
        if (q.Run() == 0) Refuse(TakenOverText(claim));
        Query(*this, kAppendEvent).Bind(1, claim.m_NumberId).Run();
        tx.Commit();
    });
}

bool SqliteStore::RenewLeases(const std::string& run, const WorkerId& who, int64_t now,
                              std::string& error) {
    return Guarded(error, [&] {
        Transaction tx(*this, kStep);
        const RunKey key = FindRun(run);
        Query q(*this, kRenewSql.c_str());
        q.Bind(1, key.id).Bind(2, who.m_Station).Bind(3, who.m_Modem).Bind(4, who.m_Pid);
        // The count of changed rows is not checked: success also covers a worker that holds
        // nothing, so true does not prove that a given claim still stands. Advance is what reports
        // a lost one.
        q.Bind(5, now).Run();
        tx.Commit();
    });
}

// Returns a number untried: it goes back to pending at its old position with the attempt refunded,
// so it can be the very next one claimed.
bool SqliteStore::Release(const Claim& claim, const std::string& message, int64_t now,
                          std::string& error) {
    return Guarded(error, [&] {
        Transaction tx(*this, kStep);
        Query q(*this, kReleaseSql.c_str());
        q.Bind(1, claim.m_NumberId).Bind(2, claim.m_Token).Bind(3, message).Bind(4, now);
        if (q.Run() == 0) Refuse(TakenOverText(claim));
        Query(*this, kAppendEvent).Bind(1, claim.m_NumberId).Run();
        tx.Commit();
    });
}

// Records the attempt, its changed keys and its snapshot, then closes the number, all in one
// transaction. Unlike Advance and Release, it does not fail when the claim is lost: the attempt
// took place, so its history is kept and only the number's row is left alone.
bool SqliteStore::Finish(const Claim& claim, const AttemptResult& result, int64_t now,
                         std::string& error) {
    return Guarded(error, [&] {
        const NumberState s = result.m_State;
        if (!(IsWritten(s) || s == NumberState::Failed || s == NumberState::Stopped))
            Refuse(Fill(Tr("core", "Неверный итог попытки: %1"), {StateName(s)}));
        Transaction tx(*this);
        const AttemptRecord& r = result.m_Record;
        {
            // The inner SELECT turns an unknown number id into NULL, which the column allows;
            // binding the id directly would break the foreign key and lose the whole record.
            Query q(*this,
                    "INSERT INTO attempts(number, phone, run, station, modem, os_user, started, "
                    "ended, before_sha256, after_sha256, result, reason, message) "
                    "VALUES((SELECT id FROM numbers WHERE id = ?1), ?2, ?3, ?4, ?5, ?6, ?7, ?8, "
                    "?9, ?10, ?11, ?12, ?13)");
            q.Bind(1, claim.m_NumberId).Bind(2, r.m_Phone).Bind(3, r.m_Run).Bind(4, r.m_Station);
            q.Bind(5, r.m_Modem).Bind(6, r.m_User).Bind(7, r.m_Started).Bind(8, r.m_Ended);
            q.Bind(9, r.m_BeforeSha256).Bind(10, r.m_AfterSha256).Bind(11, StateName(r.m_Result));
            q.Bind(12, ReasonName(r.m_Reason)).Bind(13, r.m_Message).Run();
        }
        // Taken before the inserts below, which would replace it; the changed keys refer to the
        // attempt by this id.
        const int64_t attempt = sqlite3_last_insert_rowid(m_Db);
        for (std::size_t i = 0; i < r.m_Changed.size(); ++i) {
            const ChangedKey& k = r.m_Changed[i];
            Query q(*this,
                    "INSERT INTO changed_keys(attempt, position, section, name, old_value, "
                    "new_value) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
            q.Bind(1, attempt).Bind(2, static_cast<int64_t>(i)).Bind(3, k.m_Section);
            q.Bind(4, k.m_Key).Bind(5, k.m_Old).Bind(6, k.m_New).Run();
        }
        if (result.m_HasSnapshot) {
            const Snapshot& sn = result.m_Snapshot;
            Query q(*this,
                    "INSERT INTO snapshots(phone, run, taken, sha256, settings) "
                    "VALUES(?1, ?2, ?3, ?4, ?5)");
            q.Bind(1, sn.m_Phone).Bind(2, sn.m_Run).Bind(3, sn.m_Taken);
            // A hash supplied by the caller is stored as given; it is computed only when left
            // empty.
            q.Bind(4, sn.m_Sha256.empty() ? Sha256Hex(sn.m_Settings) : sn.m_Sha256);
            q.BindBlob(5, sn.m_Settings).Run();
        }
        // A claim no longer ours leaves the number to its new holder; a
        // number already written stays written (it is not in progress).
        Query q(*this, kFinishSql.c_str());
        q.Bind(1, claim.m_NumberId).Bind(2, claim.m_Token).Bind(3, StateName(s));
        // The number gets the reason and message of the result, while the attempt above got those
        // of its own record.
        q.Bind(4, ReasonName(result.m_Reason)).Bind(5, result.m_Message).Bind(6, now);
        // The event is appended only if the row changed; otherwise it would log the new holder's
        // state a second time.
        if (q.Run() > 0) Query(*this, kAppendEvent).Bind(1, claim.m_NumberId).Run();
        tx.Commit();
    });
}

// Puts the run's failed numbers back in the queue with a full allowance: with max_attempts = 3, a
// number at 3 attempts goes to 0 and can be claimed three more times. Both statements select the
// same rows, because the write lock keeps other processes from changing them in between.
bool SqliteStore::RetryFailed(const std::string& run, int64_t now, std::string& error) {
    return Guarded(error, [&] {
        Transaction tx(*this);
        const RunKey key = FindRun(run);
        // Events first: they name the rows that are failed before the change.
        Query ev(*this,
                 "INSERT INTO events(number, run, time, state, reason, station, modem, message)"
                 " SELECT id, run, ?2, 'pending', '', station, modem, message FROM numbers"
                 " WHERE run = ?1 AND state = 'failed' ORDER BY position");
        ev.Bind(1, key.id).Bind(2, now).Run();
        Query q(*this,
                "UPDATE numbers SET state = 'pending', reason = '', attempts = 0, updated = ?2"
                " WHERE run = ?1 AND state = 'failed'");
        q.Bind(1, key.id).Bind(2, now).Run();
        tx.Commit();
    });
}

bool SqliteStore::Numbers(const std::string& run, std::vector<NumberRow>& rows,
                          std::string& error) {
    return Guarded(error, [&] {
        const RunKey key = FindRun(run);
        Query q(*this,
                "SELECT id, phone, state, reason, attempts, modem, station, message, updated,"
                " lease_until FROM numbers WHERE run = ?1 ORDER BY position");
        q.Bind(1, key.id);
        std::vector<NumberRow> out;
        while (q.Step()) {
            NumberRow n;
            n.m_Id = q.Int(0);
            n.m_Phone = q.Text(1);
            // Names this program does not know fall back to Failed for the state and None for the
            // reason, so the listing still shows the row.
            n.m_State = StateOf(q.Text(2));
            n.m_Reason = ParseReason(q.Text(3)).value_or(FailReason::None);
            n.m_Attempts = static_cast<int>(q.Int(4));
            n.m_Modem = q.Text(5);
            n.m_Station = q.Text(6);
            n.m_Message = q.Text(7);
            n.m_Updated = q.Int(8);
            n.m_LeaseUntil = q.Int(9);
            out.push_back(std::move(n));
        }
        rows = std::move(out);
    });
}

bool SqliteStore::Counts(const std::string& run, StateCounts& counts, std::string& error) {
    return Guarded(error, [&] {
        const RunKey key = FindRun(run);
        Query q(*this, "SELECT state, count(*) FROM numbers WHERE run = ?1 GROUP BY state");
        q.Bind(1, key.id);
        StateCounts c;
        // GROUP BY returns no row for a state without numbers, so its entry keeps the initial
        // value from StateCounts. An unknown state is skipped here, not counted as failed.
        while (q.Step())
            if (const auto s = ParseState(q.Text(0)))
                c.m_Count[static_cast<int>(*s)] = static_cast<int>(q.Int(1));
        counts = c;
    });
}

// Counts the numbers that will not be claimed again by themselves. With max_attempts = 2 and four
// numbers, one done, one board-errors, one failed after 2 attempts and one failed after 1, failed
// is 1 and ended is 2 + 1 = 3.
bool SqliteStore::Ended(const std::string& run, int& ended, int& failed, std::string& error) {
    return Guarded(error, [&] {
        const RunKey key = FindRun(run);
        // Comparisons yield 0 or 1 in SQLite, so each sum is a count; over a run without numbers
        // sum gives NULL, which coalesce makes 0.
        Query q(*this,
                "SELECT coalesce(sum(state IN ('done', 'board-errors')), 0),"
                " coalesce(sum(state = 'failed' AND attempts >= ?2), 0)"
                " FROM numbers WHERE run = ?1");
        q.Bind(1, key.id).Bind(2, key.maxAttempts).Step();
        failed = static_cast<int>(q.Int(1));
        ended = static_cast<int>(q.Int(0)) + failed;
    });
}

// ---- History ------------------------------------------------------------------

namespace {

// History reads these columns by index, so their order must match it. The two queries below are
// built from this string when the program starts, so it has to stay defined above them.
const std::string kAttemptColumns =
    "SELECT id, phone, run, station, modem, os_user, started, ended, before_sha256,"
    " after_sha256, result, reason, message FROM attempts";
const std::string kHistoryAll = kAttemptColumns + " ORDER BY id";
const std::string kHistoryOfPhone = kAttemptColumns + " WHERE phone = ?1 ORDER BY id";

}  // namespace

bool SqliteStore::History(const std::string& phone, std::vector<AttemptRecord>& records,
                          std::string& error) {
    return Guarded(error, [&] {
        Query q(*this, (phone.empty() ? kHistoryAll : kHistoryOfPhone).c_str());
        // The query for all phones has no parameter, and binding one would fail with SQLITE_RANGE.
        if (!phone.empty()) q.Bind(1, phone);
        std::vector<AttemptRecord> out;
        while (q.Step()) {
            AttemptRecord r;
            r.m_Id = q.Int(0);
            r.m_Phone = q.Text(1);
            r.m_Run = q.Text(2);
            r.m_Station = q.Text(3);
            r.m_Modem = q.Text(4);
            r.m_User = q.Text(5);
            r.m_Started = q.Int(6);
            r.m_Ended = q.Int(7);
            r.m_BeforeSha256 = q.Text(8);
            r.m_AfterSha256 = q.Text(9);
            r.m_Result = StateOf(q.Text(10));
            r.m_Reason = ParseReason(q.Text(11)).value_or(FailReason::None);
            r.m_Message = q.Text(12);
            out.push_back(std::move(r));
        }
        // The changed keys are read after the attempts have been walked to the end, with one small
        // query for each attempt, in the order Finish stored them.
        for (AttemptRecord& r : out) {
            Query k(*this,
                    "SELECT section, name, old_value, new_value FROM changed_keys"
                    " WHERE attempt = ?1 ORDER BY position");
            k.Bind(1, r.m_Id);
            while (k.Step()) r.m_Changed.push_back({k.Text(0), k.Text(1), k.Text(2), k.Text(3)});
        }
        records = std::move(out);
    });
}

// Finds a phone's settings to go back to. Without beforeRun that is the newest snapshot. With it,
// the first snapshot the run itself took wins, and otherwise the newest one from another run taken
// no later than this run's creation: for a run created at 1000, with others' snapshots at 900 and
// 1200, it is the one at 900.
bool SqliteStore::LastSnapshot(const std::string& phone, const std::string& beforeRun,
                               Snapshot& out, std::string& error) {
    // False has two meanings here, a fault or no snapshot, and the caller tells them apart by the
    // text; a message left from an earlier call would make the second look like the first.
    error.clear();
    bool found = false;
    const bool ok = Guarded(error, [&] {
        // The three queries share this reader, so they must select the same five columns in the
        // same order. Without a row, out is left untouched.
        auto take = [&](Query& q) {
            if (!q.Step()) return false;
            out.m_Phone = q.Text(0);
            out.m_Run = q.Text(1);
            out.m_Taken = q.Int(2);
            out.m_Sha256 = q.Text(3);
            out.m_Settings = q.Text(4);
            return true;
        };
        if (beforeRun.empty()) {
            Query q(*this,
                    "SELECT phone, run, taken, sha256, settings FROM snapshots"
                    " WHERE phone = ?1 ORDER BY id DESC LIMIT 1");
            q.Bind(1, phone);
            found = take(q);
            return;
        }
        int64_t created = 0;
        {
            // An unknown run is an error, not an empty result: without its creation time there is
            // no limit for the last query.
            Query q(*this, "SELECT created FROM runs WHERE name = ?1");
            q.Bind(1, beforeRun);
            if (!q.Step()) Refuse(NoRunText(beforeRun, m_Path));
            created = q.Int(0);
        }
        {
            // Ascending order, unlike the other two queries: if the run took several snapshots of
            // the phone, the earliest is wanted, as later ones may already contain the run's own
            // changes.
            Query q(*this,
                    "SELECT phone, run, taken, sha256, settings FROM snapshots"
                    " WHERE phone = ?1 AND run = ?2 ORDER BY id LIMIT 1");
            q.Bind(1, phone).Bind(2, beforeRun);
            if ((found = take(q))) return;
        }
        Query q(*this,
                "SELECT phone, run, taken, sha256, settings FROM snapshots"
                " WHERE phone = ?1 AND run <> ?2 AND taken <= ?3 ORDER BY id DESC LIMIT 1");
        q.Bind(1, phone).Bind(2, beforeRun).Bind(3, created);
        found = take(q);
    });
    return ok && found;
}

}  // namespace zentavo::fleet
