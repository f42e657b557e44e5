#pragma once
// Where fleet runs live: the runs, each number's current state, an
// append-only event table of every state change, the history of attempts
// and the boards' snapshots. One interface, so the embedded store (SQLite,
// one file) and a shared server store can stand behind it.
//
//   std::string error;
//   std::unique_ptr<IFleetStore> store = OpenFleetStore(path, error);  // migrates an empty file
//   store->CreateRun(info, phones, error);
//   Claim c;  while (store->ClaimNext(run, me, now, c, error) == ClaimResult::Claimed) { ... }
//
// Every call is safe from any thread of the process (each worker may hold its
// own store object, or share one) and from other processes on the same store.
// Every state change goes through one transaction that appends its event row
// and updates the current state beside it. A failed call changes nothing and
// leaves a text naming the store (its file or server) in `error`.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fleet/fleet_types.h"

namespace zentavo::fleet {

enum class ClaimResult : uint8_t {
    Claimed,  // `out` holds the number
    None,     // nothing claimable now (all ended, or the rest held by live claims)
    Failed,   // the store failed; `error` says why
};

// What one finished attempt leaves in the store, recorded in one transaction:
// the number's new state (with its event), the history record, and the
// snapshot when one was taken.
struct AttemptResult {
    NumberState m_State = NumberState::Failed;  // Done, BoardErrors, Failed or Stopped
    FailReason m_Reason = FailReason::None;
    std::string m_Message;
    AttemptRecord m_Record;                     // m_Id ignored
    bool m_HasSnapshot = false;
    Snapshot m_Snapshot;
};

class IFleetStore {
public:
    virtual ~IFleetStore() = default;

    // What to name in messages: the file, or the server without secrets.
    virtual std::string Where() const = 0;
    // Whether the store answers now (a server store connects again to find
    // out). Tells a lost connection, which a station waits out, from a
    // failing store, which ends its session. A store in a file is always there.
    virtual bool Reachable(std::string& /*error*/) { return true; }

    // ---- Runs -------------------------------------------------------------
    // A new run with its numbers (in list order, duplicates already removed
    // by the caller). False when the name is taken.
    virtual bool CreateRun(const RunInfo& run, const std::vector<std::string>& phones,
                           std::string& error) = 0;
    virtual bool LoadRun(const std::string& name, RunInfo& run, std::string& error) = 0;
    // Every run, newest first (without their settings bytes).
    virtual bool ListRuns(std::vector<RunInfo>& runs, std::string& error) = 0;
    virtual bool SetRunStatus(const std::string& name, RunStatus status, std::string& error) = 0;
    // Replaces the run's call options (resume with other waits or files).
    virtual bool SetRunOptions(const std::string& name, const RunOptions& options,
                               std::string& error) = 0;

    // ---- Numbers ----------------------------------------------------------
    // Claims the next number of `run`, in list order among: pending, stopped,
    // failed with attempts left, and in-progress ones whose lease ended before
    // `now` or whose claimant is a dead process of this station. The number
    // becomes Calling, its attempts one more, its lease now + the run's lease.
    virtual ClaimResult ClaimNext(const std::string& run, const WorkerId& who, int64_t now,
                                  Claim& out, std::string& error) = 0;
    // Moves a claimed number on (Calling -> Writing -> Verifying) and renews
    // its lease. False when the claim is no longer this worker's (its token changed).
    virtual bool Advance(const Claim& claim, NumberState state, const std::string& message,
                         int64_t now, std::string& error) = 0;
    // Renews the leases of every claim `who` holds, to now + lease.
    virtual bool RenewLeases(const std::string& run, const WorkerId& who, int64_t now,
                             std::string& error) = 0;
    // Gives the claim back unused (the modem went out): Pending, attempts as before.
    virtual bool Release(const Claim& claim, const std::string& message, int64_t now,
                         std::string& error) = 0;
    // Ends an attempt. A claim that is no longer this worker's still records
    // its history (and snapshot), but never a second Done of the number.
    virtual bool Finish(const Claim& claim, const AttemptResult& result, int64_t now,
                        std::string& error) = 0;
    // Failed numbers of the run get their attempts back (the window's "retry failed").
    virtual bool RetryFailed(const std::string& run, int64_t now, std::string& error) = 0;

    virtual bool Numbers(const std::string& run, std::vector<NumberRow>& rows,
                         std::string& error) = 0;
    virtual bool Counts(const std::string& run, StateCounts& counts, std::string& error) = 0;
    // How many numbers have ended (done, board errors, or failed out of
    // attempts) and how many of those failed: the failure threshold's figures.
    virtual bool Ended(const std::string& run, int& ended, int& failed, std::string& error) = 0;

    // ---- History ----------------------------------------------------------
    // Records of `phone` (empty: every phone), oldest first.
    virtual bool History(const std::string& phone, std::vector<AttemptRecord>& records,
                         std::string& error) = 0;
    // The last snapshot of `phone`; with `beforeRun`, the last one taken
    // before that run began. False (error empty) when there is none.
    virtual bool LastSnapshot(const std::string& phone, const std::string& beforeRun,
                              Snapshot& out, std::string& error) = 0;
};

// Opens (creating and migrating when needed) the store at `where`: a file
// path for the embedded store. Null with `error` naming the file when it is
// locked, read-only, not a store, corrupt or of a newer schema; nothing in
// it is changed then.
std::unique_ptr<IFleetStore> OpenFleetStore(const std::string& where, std::string& error);

// True when `where` names a server (a connection string) rather than a
// file. Such a text may hold a password: show the store's Where() instead.
bool IsServerStore(const std::string& where);

// The default store of a program folder: <folder>files/fleet.db.
std::string DefaultStorePath(const std::string& programFolder);

}  // namespace zentavo::fleet
