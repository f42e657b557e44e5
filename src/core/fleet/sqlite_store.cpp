#include "fleet/sqlite_store.h"

#include <sqlite3.h>

#include <array>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "base/translate.h"
#include "fleet/process_alive.h"
#include "fleet/store_rows.h"
#include "fleet/store_schema.h"

namespace zentavo::fleet {

namespace {

using schema::Columns;
using schema::Quoted;
using schema::Sql;

constexpr schema::Dialect kSqlite = {
    {"INTEGER PRIMARY KEY", "INTEGER PRIMARY KEY AUTOINCREMENT", "INTEGER", "INTEGER", "TEXT",
     "BLOB"},
    " WITHOUT ROWID",
    '?',
    false,
};

// A file of version 1 is the first schema as released; step i takes a file
// of version i + 1 to i + 2. An empty file is made at the newest version
// from store_schema.h at once. A released step is never edited; a change of
// the schema there is a new step here.
constexpr const char* kUpgrades[] = {
    // 2: an attempt keeps its claim's token, as the server store's do.
    "ALTER TABLE attempts ADD COLUMN token INTEGER NOT NULL DEFAULT 0;"
    "CREATE INDEX attempts_token ON attempts(token)",
};

std::string CreateTrigger(const schema::Trigger& t) {
    const bool rows = t.guard == schema::Guard::Rows;
    return Sql({"CREATE TRIGGER ", t.name, rows ? " BEFORE UPDATE ON " : " BEFORE DELETE ON ",
                t.table, "\n  BEGIN SELECT RAISE(ABORT, '", schema::kAppendOnlyText, "'); END"});
}

// Every table with its indexes and triggers, as an empty file gets them.
std::vector<std::string> CreateStatements() {
    std::vector<std::string> out;
    for (const schema::Table& t : schema::kTables) {
        out.push_back(schema::CreateTable(t, kSqlite));
        for (const schema::Index& i : schema::kIndexes)
            if (i.table == t.name) out.push_back(schema::CreateIndex(i));
        for (const schema::Trigger& g : schema::kTriggers)
            if (g.table == t.name) out.push_back(CreateTrigger(g));
    }
    return out;
}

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
        return StoreErrorText(path, f.detail);
    }
}

// Lets the claim query test the pid stored in a row. A row that still has the default pid 0 yields
// 0, since ProcessGone answers false for anything not positive.
void ProcessGoneFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_int(ctx, ProcessGone(sqlite3_value_int64(argv[0])) ? 1 : 0);
}

}  // namespace

const int SqliteStore::kSchemaVersion = 1 + static_cast<int>(std::size(kUpgrades));

// One use of a cached statement: binds, steps, and resets it when done; its
// current row is read through StoreRow.
class SqliteStore::Query final : public StoreRow {
public:
    Query(SqliteStore& store, const char* sql) : m_Db(store.m_Db), m_Stmt(store.Prepared(sql)) {}
    Query(SqliteStore& store, const std::string& sql) : Query(store, sql.c_str()) {}
    ~Query() {
        sqlite3_reset(m_Stmt);
        sqlite3_clear_bindings(m_Stmt);
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& Bind(int i, int64_t v) {
        Check(sqlite3_bind_int64(m_Stmt, i, v));
        return *this;
    }
    // Strings are copied: a temporary may be gone before the step.
    Query& Bind(int i, std::string_view v) {
        Check(sqlite3_bind_text(m_Stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Query& BindBlob(int i, std::string_view v) {
        Check(sqlite3_bind_blob(m_Stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // True with a row to read, false when done.
    bool Step() {
        const int rc = sqlite3_step(m_Stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        Throw(m_Db, rc);
    }
    // Runs a statement that returns no rows; the rows it changed.
    int Run() {
        while (Step()) {
        }
        return sqlite3_changes(m_Db);
    }
    int64_t Int(int col) const override { return sqlite3_column_int64(m_Stmt, col); }
    std::string Text(int col) const override {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(m_Stmt, col));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(m_Stmt, col)))
                 : std::string();
    }
    std::string Blob(int col) const override { return Text(col); }
    bool IsNull(int col) const override { return sqlite3_column_type(m_Stmt, col) == SQLITE_NULL; }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK) Throw(m_Db, rc);
    }
    sqlite3* m_Db;
    sqlite3_stmt* m_Stmt;
};

namespace {

// A record's fields bound one after another from parameter `first` on.
template <typename Q>
class Binder final : public RecordSink {
public:
    Binder(Q& query, int first) : m_Query(query), m_Next(first) {}
    void Int(int64_t v) override { m_Query.Bind(m_Next++, v); }
    void Text(std::string_view v) override { m_Query.Bind(m_Next++, v); }
    void Blob(std::string_view v) override { m_Query.BindBlob(m_Next++, v); }

private:
    Q& m_Query;
    int m_Next;
};

}  // namespace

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
    if (rc != SQLITE_OK) {
        error = FaultText(path, Fault{rc, {}, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)});
        sqlite3_close_v2(db);
        return nullptr;
    }
    std::unique_ptr<SqliteStore> store(new SqliteStore(path, db));
    store->m_SyncSteps = options.m_SyncSteps;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, options.m_BusyTimeoutMs);
    sqlite3_create_function(db, "fleet_process_gone", 1, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr,
                            ProcessGoneFunction, nullptr, nullptr);

    // Everything up to the journal mode only reads, so a file refused here
    // is left exactly as it was.
    const bool ok = store->Guarded(error, [&] {
        if (sqlite3_db_readonly(db, "main") == 1) throw Fault{SQLITE_READONLY, {}, {}};
        int version = 0;
        int appId = 0;
        int objects = 0;
        {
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
        const bool ours = appId == kApplicationId || (appId == 0 && version == 0 && objects == 0);
        if (!ours) throw Fault{SQLITE_NOTADB, {}, {}};
        if (version > kSchemaVersion) Refuse(NewerSchemaText(path, version, kSchemaVersion));

        {
            Query q(*store, "PRAGMA journal_mode=WAL");
            if (!q.Step() || q.Text(0) != "wal")
                Refuse(Fill(Tr("core", "Хранилище %1 не переводится в режим WAL"), {path}));
        }
        store->Exec("PRAGMA synchronous=FULL");
        store->Exec("PRAGMA foreign_keys=ON");
        // A worker touches a handful of rows per board: a small page cache
        // keeps each connection's memory flat however long the run grows.
        store->Exec("PRAGMA cache_size=-256");

        // The write lock is taken even when nothing is to migrate: a store
        // some other process keeps locked is refused now, not at the first claim.
        Transaction tx(*store);
        {
            Query q(*store, "PRAGMA user_version");
            if (q.Step()) version = static_cast<int>(q.Int(0));
        }
        if (version < kSchemaVersion) {
            if (version == 0) {
                for (const std::string& sql : CreateStatements()) store->Exec(sql.c_str());
            } else {
                for (int v = version; v < kSchemaVersion; ++v) store->Exec(kUpgrades[v - 1]);
            }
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

const std::string kInsertRunSql = Sql({"INSERT INTO runs(", Columns(kRunFields), ") VALUES(",
                                       schema::Placeholders(kSqlite, 1, std::size(kRunFields)), ")"});
const std::string kInsertNumberSql =
    Sql({"INSERT INTO numbers(run, position, phone, state, updated) VALUES(?1, ?2, ?3, ",
         Quoted(NumberState::Pending), ", ?4)"});
const std::string kRunEventsSql =
    Sql({"INSERT INTO events(", Columns(kEventFields), ") SELECT ", Columns(kEventSourceFields),
         " FROM numbers WHERE run = ?1 ORDER BY position"});
const std::string kLoadRunSql =
    Sql({"SELECT settings, ", Columns(kRunListFields), " FROM runs WHERE name = ?1"});
const std::string kListRunsSql =
    Sql({"SELECT ", Columns(kRunListFields), " FROM runs ORDER BY created DESC, id DESC"});
const std::string kSetRunOptionsSql =
    Sql({"UPDATE runs SET ", schema::Assignments(kSqlite, kRunOptionFields, 2),
         " WHERE name = ?1"});

}  // namespace

bool SqliteStore::DoCreateRun(const RunInfo& run, const std::vector<std::string>& phones,
                              std::string& error) {
    return Guarded(error, [&] {
        Transaction tx(*this);
        {
            Query q(*this, "SELECT 1 FROM runs WHERE name = ?1");
            q.Bind(1, run.m_Name);
            if (q.Step()) Refuse(RunExistsText(run.m_Name, m_Path));
        }
        Query ins(*this, kInsertRunSql);
        Binder fields(ins, 1);
        WriteRun(fields, run);
        ins.Run();
        const int64_t runId = sqlite3_last_insert_rowid(m_Db);
        for (std::size_t i = 0; i < phones.size(); ++i) {
            Query n(*this, kInsertNumberSql);
            n.Bind(1, runId).Bind(2, static_cast<int64_t>(i)).Bind(3, phones[i]);
            n.Bind(4, run.m_Created).Run();
        }
        Query(*this, kRunEventsSql).Bind(1, runId).Run();
        tx.Commit();
    });
}

bool SqliteStore::LoadRun(const std::string& name, RunInfo& run, std::string& error) {
    return Guarded(error, [&] {
        Query q(*this, kLoadRunSql);
        q.Bind(1, name);
        if (!q.Step()) Refuse(NoRunText(name, m_Path));
        RunInfo r;
        r.m_Settings = q.Blob(0);
        ReadRun(q, 1, r);
        run = std::move(r);
    });
}

bool SqliteStore::ListRuns(std::vector<RunInfo>& runs, std::string& error) {
    return Guarded(error, [&] {
        Query q(*this, kListRunsSql);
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

bool SqliteStore::SetRunOptions(const std::string& name, const RunOptions& o, std::string& error) {
    return Guarded(error, [&] {
        Transaction tx(*this);
        Query q(*this, kSetRunOptionsSql);
        q.Bind(1, name);
        Binder fields(q, 2);
        WriteRunOptions(fields, o);
        if (q.Run() == 0) Refuse(NoRunText(name, m_Path));
        tx.Commit();
    });
}

// ---- Numbers ------------------------------------------------------------------

namespace {

const std::string kInProgress = schema::StatesWhere(IsInProgress);
const std::string kWritten = schema::StatesWhere(IsWritten);
const std::string kNoReason = schema::Quoted(FailReason::None);

// The event of a number's change: its row as it stands after the change.
const std::string kAppendEventSql =
    Sql({"INSERT INTO events(", Columns(kEventFields), ") SELECT ", Columns(kEventSourceFields),
         " FROM numbers WHERE id = ?1"});

// Each kind of claimable number has its own walk of the claim index (run,
// state, position), so the first of each is found without sorting the run.
const std::string kClaimSql = Sql({
    "SELECT id FROM ("
    " SELECT * FROM (SELECT id, position FROM numbers"
    "   WHERE run = ?1 AND state = ", Quoted(NumberState::Pending), " ORDER BY position LIMIT 1)"
    " UNION ALL SELECT * FROM (SELECT id, position FROM numbers"
    "   WHERE run = ?1 AND state = ", Quoted(NumberState::Stopped), " ORDER BY position LIMIT 1)"
    " UNION ALL SELECT * FROM (SELECT id, position FROM numbers"
    "   WHERE run = ?1 AND state = ", Quoted(NumberState::Failed),
    " AND attempts < ?2 ORDER BY position LIMIT 1)"
    // Numbers in progress are few (one a worker, a few hundred after a
    // crash): all of them are looked at, through the index's states.
    " UNION ALL SELECT id, position FROM numbers"
    "   WHERE run = ?1 AND state IN ", kInProgress,
    "   AND (lease_until < ?3 OR (station = ?4 AND fleet_process_gone(pid)))"
    ") ORDER BY position LIMIT 1"});

const std::string kTakeSql = Sql({
    "UPDATE numbers SET state = ", Quoted(NumberState::Calling),
    ", reason = ", kNoReason, ", attempts = attempts + 1,"
    " modem = ?2, station = ?3, os_user = ?4, pid = ?5, message = '',"
    " updated = ?6, lease_until = ?6 + ?7 WHERE id = ?1"});

const std::string kAdvanceSql = Sql({
    "UPDATE numbers SET state = ?3, message = ?4, updated = ?5,"
    " lease_until = ?5 + (SELECT lease_seconds FROM runs WHERE runs.id = numbers.run)"
    " WHERE id = ?1 AND token = ?2 AND state IN ", kInProgress});

const std::string kReleaseSql = Sql({
    "UPDATE numbers SET state = ", Quoted(NumberState::Pending),
    ", reason = ", kNoReason, ", attempts = max(attempts - 1, 0),"
    " message = ?3, updated = ?4, lease_until = 0"
    " WHERE id = ?1 AND token = ?2 AND state IN ", kInProgress});

const std::string kFinishSql = Sql({
    "UPDATE numbers SET state = ?3, reason = ?4, message = ?5, updated = ?6, lease_until = 0"
    " WHERE id = ?1 AND token = ?2 AND state IN ", kInProgress});

const std::string kRenewSql = Sql({
    "UPDATE numbers SET lease_until = ?5 + (SELECT lease_seconds FROM runs WHERE id = ?1)"
    " WHERE run = ?1 AND station = ?2 AND modem = ?3 AND pid = ?4 AND state IN ", kInProgress});

const std::string kInsertAttemptSql = Sql({
    "INSERT INTO attempts(number, token, ", Columns(kAttemptFields), ") "
    "VALUES((SELECT id FROM numbers WHERE id = ?1), ?2, ",
    schema::Placeholders(kSqlite, 3, std::size(kAttemptFields)), ")"});

const std::string kInsertChangedKeySql = Sql({
    "INSERT INTO changed_keys(attempt, position, ", Columns(kChangedKeyFields), ") VALUES(?1, ?2, ",
    schema::Placeholders(kSqlite, 3, std::size(kChangedKeyFields)), ")"});

const std::string kInsertSnapshotSql = Sql({
    "INSERT INTO snapshots(", Columns(kSnapshotFields), ") VALUES(",
    schema::Placeholders(kSqlite, 1, std::size(kSnapshotFields)), ")"});

// Events first: they name the rows that are failed before the change.
const std::string kRetryEventsSql = Sql({
    "INSERT INTO events(", Columns(kEventFields), ")"
    " SELECT id, run, ?2, ", Quoted(NumberState::Pending), ", ", kNoReason,
    ", station, modem, message"
    " FROM numbers WHERE run = ?1 AND state = ", Quoted(NumberState::Failed),
    " ORDER BY position"});

const std::string kRetrySql = Sql({
    "UPDATE numbers SET state = ", Quoted(NumberState::Pending),
    ", reason = ", kNoReason, ", attempts = 0, updated = ?2"
    " WHERE run = ?1 AND state = ", Quoted(NumberState::Failed)});

const std::string kNumbersSql =
    Sql({"SELECT ", Columns(kNumberFields), " FROM numbers WHERE run = ?1 ORDER BY position"});

const std::string kEndedSql = Sql({
    "SELECT coalesce(sum(state IN ", kWritten, "), 0),"
    " coalesce(sum(state = ", Quoted(NumberState::Failed), " AND attempts >= ?2), 0)"
    " FROM numbers WHERE run = ?1"});

}  // namespace

// Throws when the run is unknown, so it may be called only within a Guarded body, which also holds
// the mutex its query needs.
SqliteStore::RunKey SqliteStore::FindRun(const std::string& name) {
    Query q(*this, "SELECT id, max_attempts, lease_seconds FROM runs WHERE name = ?1");
    q.Bind(1, name);
    if (!q.Step()) Refuse(NoRunText(name, m_Path));
    return {q.Int(0), static_cast<int>(q.Int(1)), static_cast<int>(q.Int(2))};
}

bool SqliteStore::DoClaimNext(const std::string& run, const WorkerId& who, int64_t now,
                              Claim& out, bool& claimed, std::string& error) {
    return Guarded(error, [&] {
        Transaction tx(*this, kStep);
        const RunKey key = FindRun(run);
        int64_t id = 0;
        {
            Query q(*this, kClaimSql);
            q.Bind(1, key.id).Bind(2, key.maxAttempts).Bind(3, now).Bind(4, who.m_Station);
            if (!q.Step()) {
                tx.Commit();
                return;
            }
            id = q.Int(0);
        }
        {
            Query q(*this, kTakeSql);
            q.Bind(1, id).Bind(2, who.m_Modem).Bind(3, who.m_Station).Bind(4, who.m_User);
            q.Bind(5, who.m_Pid).Bind(6, now).Bind(7, key.leaseSeconds).Run();
        }
        Query(*this, kAppendEventSql).Bind(1, id).Run();
        // The claim's event is unique in the store: its id is the token.
        const int64_t token = sqlite3_last_insert_rowid(m_Db);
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
        out = std::move(c);
        claimed = true;
    });
}

bool SqliteStore::DoAdvance(const Claim& claim, NumberState state, const std::string& message,
                            int64_t now, std::string& error) {
    return Guarded(error, [&] {
        Transaction tx(*this, kStep);
        Query q(*this, kAdvanceSql);
        q.Bind(1, claim.m_NumberId).Bind(2, claim.m_Token).Bind(3, StateName(state));
        q.Bind(4, message).Bind(5, now);
        if (q.Run() == 0) Refuse(TakenOverText(claim));
        Query(*this, kAppendEventSql).Bind(1, claim.m_NumberId).Run();
        tx.Commit();
    });
}

bool SqliteStore::RenewLeases(const std::string& run, const WorkerId& who, int64_t now,
                              std::string& error) {
    return Guarded(error, [&] {
        Transaction tx(*this, kStep);
        const RunKey key = FindRun(run);
        Query q(*this, kRenewSql);
        q.Bind(1, key.id).Bind(2, who.m_Station).Bind(3, who.m_Modem).Bind(4, who.m_Pid);
        q.Bind(5, now).Run();
        tx.Commit();
    });
}

bool SqliteStore::Release(const Claim& claim, const std::string& message, int64_t now,
                          std::string& error) {
    return Guarded(error, [&] {
        Transaction tx(*this, kStep);
        Query q(*this, kReleaseSql);
        q.Bind(1, claim.m_NumberId).Bind(2, claim.m_Token).Bind(3, message).Bind(4, now);
        if (q.Run() == 0) Refuse(TakenOverText(claim));
        Query(*this, kAppendEventSql).Bind(1, claim.m_NumberId).Run();
        tx.Commit();
    });
}

bool SqliteStore::DoFinish(const Claim& claim, const AttemptResult& result, int64_t now,
                           std::string& error) {
    return Guarded(error, [&] {
        Transaction tx(*this);
        const AttemptRecord& r = result.m_Record;
        {
            Query q(*this, kInsertAttemptSql);
            q.Bind(1, claim.m_NumberId).Bind(2, claim.m_Token);
            Binder fields(q, 3);
            WriteAttempt(fields, r);
            q.Run();
        }
        const int64_t attempt = sqlite3_last_insert_rowid(m_Db);
        for (std::size_t i = 0; i < r.m_Changed.size(); ++i) {
            Query q(*this, kInsertChangedKeySql);
            q.Bind(1, attempt).Bind(2, static_cast<int64_t>(i));
            Binder fields(q, 3);
            WriteChangedKey(fields, r.m_Changed[i]);
            q.Run();
        }
        if (result.m_HasSnapshot) {
            const Snapshot& sn = result.m_Snapshot;
            Query q(*this, kInsertSnapshotSql);
            Binder fields(q, 1);
            WriteSnapshot(fields, sn, StoredSha256(sn));
            q.Run();
        }
        // A claim no longer ours leaves the number to its new holder; a
        // number already written stays written (it is not in progress).
        Query q(*this, kFinishSql);
        q.Bind(1, claim.m_NumberId).Bind(2, claim.m_Token).Bind(3, StateName(result.m_State));
        q.Bind(4, ReasonName(result.m_Reason)).Bind(5, result.m_Message).Bind(6, now);
        if (q.Run() > 0) Query(*this, kAppendEventSql).Bind(1, claim.m_NumberId).Run();
        tx.Commit();
    });
}

bool SqliteStore::RetryFailed(const std::string& run, int64_t now, std::string& error) {
    return Guarded(error, [&] {
        Transaction tx(*this);
        const RunKey key = FindRun(run);
        Query(*this, kRetryEventsSql).Bind(1, key.id).Bind(2, now).Run();
        Query(*this, kRetrySql).Bind(1, key.id).Bind(2, now).Run();
        tx.Commit();
    });
}

bool SqliteStore::Numbers(const std::string& run, std::vector<NumberRow>& rows,
                          std::string& error) {
    return Guarded(error, [&] {
        const RunKey key = FindRun(run);
        Query q(*this, kNumbersSql);
        q.Bind(1, key.id);
        std::vector<NumberRow> out;
        while (q.Step()) ReadNumber(q, 0, out.emplace_back());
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

bool SqliteStore::Ended(const std::string& run, int& ended, int& failed, std::string& error) {
    return Guarded(error, [&] {
        const RunKey key = FindRun(run);
        Query q(*this, kEndedSql);
        q.Bind(1, key.id).Bind(2, key.maxAttempts).Step();
        failed = static_cast<int>(q.Int(1));
        ended = static_cast<int>(q.Int(0)) + failed;
    });
}

// ---- Reads of the shared layer ----------------------------------------------

namespace {

const std::array<std::string, kReadQueryCount> kReadSql = ReadQueries(kSqlite);

}  // namespace

bool SqliteStore::DoRead(ReadQuery query, std::initializer_list<ReadArg> args, const RowFn& each,
                         std::string& error) {
    return Guarded(error, [&] {
        Query q(*this, kReadSql[static_cast<std::size_t>(query)]);
        int n = 1;
        for (const ReadArg& arg : args) std::visit([&](auto v) { q.Bind(n++, v); }, arg);
        while (q.Step()) each(q);
    });
}

}  // namespace zentavo::fleet
