#pragma once
// The shared fleet store: a PostgreSQL database that several stations work
// one run through. One libpq connection per object, its calls serialised by
// the object's own lock; each change is one statement (data-modifying CTEs
// append the event row in the same transaction), prepared once per
// connection, so a board costs a claim, a step and a finish.
//
// Claims take the first claimable number with FOR UPDATE SKIP LOCKED: two
// stations never wait on each other's candidate. A claim's token comes from
// a sequence and is checked by every later change, as in the embedded store.
//
// The schema's version lives in fleet_schema; an empty database is made at
// the newest version (from store_schema.h), an older one upgraded step by
// step, in one transaction under an advisory lock. A role that may not
// create tables gets a message naming the statement a privileged role must run.
//
// A lost connection: the next call reconnects before it sends anything. A
// call whose connection broke while in flight is retried once after a
// reconnect only when that is safe (reads, renewals, a finish whose attempt
// is first looked up by its claim's token); a claim or a step is not resent,
// and its lease runs out if it did commit.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "fleet/store_base.h"

struct pg_conn;
struct pg_result;

namespace zentavo::fleet {

class PgStore final : public FleetStoreBase {
public:
    static const int kSchemaVersion;

    // True for what libpq takes as a connection: a postgresql:// or
    // postgres:// URI, or "keyword=value ..." with libpq's own keywords.
    static bool IsConnectionString(const std::string& where);
    // The connection's host, port, database and user (never the password).
    static std::string SafeText(const std::string& conninfo);

    // Connects and creates or migrates the schema when needed. Null with
    // `error` naming the server when it cannot be reached, refuses the role,
    // holds a newer schema, or the role may not create what is missing.
    static std::unique_ptr<PgStore> Open(const std::string& conninfo, std::string& error);
    ~PgStore() override;
    PgStore(const PgStore&) = delete;
    PgStore& operator=(const PgStore&) = delete;

    std::string Where() const override { return m_Where; }
    bool Reachable(std::string& error) override;

    // Statements sent to the server since the object was made (the
    // benchmark's round trips; a reconnect's own exchanges not counted).
    int64_t StatementsSent() const;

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
    // Retried once after a broken connection, as every read.
    bool DoRead(ReadQuery query, std::initializer_list<ReadArg> args, const RowFn& each,
                std::string& error) override;

    class Result;
    class Params;
    friend class Result;

    // How a call may be repeated when its connection broke in flight.
    enum class Resend : uint8_t { Never, Safe };

    PgStore(std::string conninfo, std::string where);
    bool Connect(std::string& error);
    void Migrate();
    // Reconnects before a call when the server closed the connection meanwhile.
    void EnsureConnected();
    // Runs a prepared statement of `sql` (a literal or a constant: its
    // address is the cache key).
    Result Run(const char* sql, const Params& params);
    Result Run(const std::string& sql, const Params& params);
    void Exec(const std::string& sql);
    // Runs `body` under the lock, connecting first; `body(true)` is the
    // repeat after a broken connection (Resend::Safe only).
    template <typename Body>
    bool Guarded(std::string& error, Resend resend, Body&& body);
    // Claimants of this station that are dead processes of this machine:
    // their claims are taken at once instead of after their leases.
    void LookForDeadClaimants(const std::string& run, const WorkerId& who);

    std::string m_Conninfo;  // as given; never shown
    std::string m_Where;
    pg_conn* m_Conn = nullptr;
    mutable std::mutex m_Mutex;
    std::map<const char*, std::string> m_Prepared;  // sql -> statement name on this connection
    std::set<int64_t> m_DeadPids;
    std::set<std::string> m_RunsLookedAt;
    int64_t m_Sent = 0;
};

}  // namespace zentavo::fleet
