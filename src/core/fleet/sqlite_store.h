#pragma once
// The embedded fleet store: one SQLite file in WAL mode with synchronous=FULL
// and foreign keys on, one connection per object, its calls serialised by
// the object's own lock. Several objects (threads or processes) share a file
// through SQLite's locks; every change is one IMMEDIATE transaction.
//
// The schema's version is the file's user_version and its application_id
// marks it as ours; an empty file is made at the newest version (from
// store_schema.h), an older one upgraded step by step, in one transaction.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "fleet/store_base.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zentavo::fleet {

struct SqliteStoreOptions {
    int m_BusyTimeoutMs = 5000;  // how long a call waits for another writer before "locked"
    // False: claims, steps, releases and lease renewals are committed without
    // waiting for the disk (synchronous=NORMAL); the next other change, a
    // finish above all, is synced with everything before it. A power cut may
    // then lose a claim or a step (the number is called and written again),
    // never a finished attempt. Each commit synced costs one flush of the
    // disk, and a board makes four.
    bool m_SyncSteps = true;
};

class SqliteStore final : public FleetStoreBase {
public:
    // The schema this program writes; a file of a higher one is refused.
    static const int kSchemaVersion;
    // Marks the file as a fleet store ("ZTFL").
    static constexpr int32_t kApplicationId = 0x5A54464C;

    // Opens `path`, creating and migrating it when it is new or empty. Null
    // with `error` naming the file (or its missing folder) when it cannot be
    // used; nothing in the file is changed then.
    static std::unique_ptr<SqliteStore> Open(const std::string& path, std::string& error,
                                             const SqliteStoreOptions& options = {});
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::string Where() const override { return m_Path; }

    bool LoadRun(const std::string& name, RunInfo& run, std::string& error) override;
    bool ListRuns(std::vector<RunInfo>& runs, std::string& error) override;
    bool SetRunStatus(const std::string& name, RunStatus status, std::string& error) override;
    bool SetRunOptions(const std::string& name, const RunOptions& options,
                       std::string& error) override;

    bool RenewLeases(const std::string& run, const WorkerId& who, int64_t now,
                     std::string& error) override;
    bool Release(const Claim& claim, const std::string& message, int64_t now,
                 std::string& error) override;
    bool RetryFailed(const std::string& run, int64_t now, std::string& error) override;

    bool Numbers(const std::string& run, std::vector<NumberRow>& rows, std::string& error) override;
    bool Counts(const std::string& run, StateCounts& counts, std::string& error) override;
    bool Ended(const std::string& run, int& ended, int& failed, std::string& error) override;

private:
    bool DoCreateRun(const RunInfo& run, const std::vector<std::string>& phones,
                     std::string& error) override;
    bool DoClaimNext(const std::string& run, const WorkerId& who, int64_t now, Claim& out,
                     bool& claimed, std::string& error) override;
    bool DoAdvance(const Claim& claim, NumberState state, const std::string& message, int64_t now,
                   std::string& error) override;
    bool DoFinish(const Claim& claim, const AttemptResult& result, int64_t now,
                  std::string& error) override;
    bool DoRead(ReadQuery query, std::initializer_list<ReadArg> args, const RowFn& each,
                std::string& error) override;

    class Query;
    class Transaction;
    friend class Query;
    friend class Transaction;

    struct RunKey {
        int64_t id = 0;
        int maxAttempts = 0;
        int leaseSeconds = 0;
    };

    SqliteStore(std::string path, sqlite3* db);
    // The run named `name`; a store fault naming it when there is none.
    RunKey FindRun(const std::string& name);
    // The statement of `sql` (a literal or a constant: its address is the cache key).
    sqlite3_stmt* Prepared(const char* sql);
    void Exec(const char* sql);
    // Sets the connection's synchronous level for the next transaction.
    void SyncFor(bool step);
    // Runs `body` under the lock; a store fault it throws becomes the text in
    // `error` (its transaction rolled back) and false.
    template <typename Body>
    bool Guarded(std::string& error, Body&& body);

    std::string m_Path;
    sqlite3* m_Db = nullptr;
    std::mutex m_Mutex;
    std::map<const char*, sqlite3_stmt*> m_Statements;
    bool m_SyncSteps = true;
    bool m_SyncFull = true;  // the connection's level now (FULL from Open on)
};

}  // namespace zentavo::fleet
