#pragma once
// Working a fleet run: one worker thread per modem (port), each with its own
// link, all claiming from the run's store. A worker repeats: claim the next
// number, call it (the group run's connection sequence, dial, restart after
// ERROR), snapshot (read all) unless the run says not, write all, verify when
// asked, end the call, record the attempt.
//
// A modem that fails `m_ModemFailures` times in a row (the port does not
// open, no OK to the sequence, no answer to AT) gives its claim back at once
// and rests for `m_CoolDownSeconds`; after a second streak it is dropped for
// the session. The failure threshold (canary first, then the whole run)
// halts the run. A stop (RequestStop, or the run's status set to
// StopRequested by another process) lets each worker finish the board it is
// writing and end its call; nothing new is dialled.
//
// The failure threshold: with a canary of K, only K numbers are out until K
// have ended (done, board errors, or failed with no attempts left); then,
// and after every later end, the run halts when more than
// m_MaxFailuresPercent of the ended numbers failed. Without a canary the
// threshold looks from the first ended number on. It is looked at also
// when the pool starts, so a run resumed over its threshold halts before
// anything is dialled. A modem failure (the number given back) and a
// failed attempt with attempts left end nothing.
//
// A lost connection to the store: workers take no new number, finish the
// boards they are writing and keep their results, trying the store again
// with a growing pause; the run goes on when it answers. Results still
// unrecorded when the session ends go to the store's journal in
// m_JournalFolder (fleet_journal.h), which Run() records first on the
// next start.
//
// Run() makes the run Active (a resume of a stopped or halted run), works
// it, and leaves it Finished when every number has ended, Stopped after a
// stop, Halted by the threshold, and Active when numbers remain with no
// modem left. A claim that the worker could not start (the stop came
// before the write began, or its modem failed) goes back to pending with
// its attempts as they were.
//
//   FleetPool pool(store, runName, settings);
//   pool.m_Ports = {"/dev/ttyUSB0", "/dev/ttyUSB1"};
//   pool.m_Observer = &printer;               // one line per attempt
//   FleetEnd end = pool.Run();                // blocks until the run ends or stops
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fleet/fleet_store.h"
#include "link/link_settings.h"

namespace zentavo::fleet {

enum class FleetEnd : uint8_t {
    AllDone,      // every number written without board errors
    BoardErrors,  // every number written, some with board errors
    Remaining,    // numbers left failed or pending (no modem left)
    Stopped,      // a stop took effect
    Halted,       // the failure threshold stopped the run
    StoreFailed,  // the store failed; its text was reported
                  // (also: the run's settings or profile file unreadable)
};

// What the pool tells as it goes; called from the workers (any thread).
class IFleetObserver {
public:
    virtual ~IFleetObserver() = default;
    // An attempt ended (its record as stored).
    virtual void AttemptEnded(const AttemptRecord& /*record*/) {}
    // A line for the log (UTF-8): a modem out or back, the threshold, the stop.
    virtual void Note(const std::string& /*line*/) {}
};

class FleetPool {
public:
    // `store` outlives the pool; `run` must exist in it.
    FleetPool(IFleetStore& store, std::string run);

    std::vector<std::string> m_Ports;
    LinkSettings m_Link;            // speed, time-out, addresses; the port is each worker's
    std::string m_Station;          // empty: the host name
    IFleetObserver* m_Observer = nullptr;
    int m_ModemFailures = 3;        // K: failures in a row that take a modem out
    int m_CoolDownSeconds = 60;
    int m_EscapeGuardMs = 1200;     // silence before "+++" (tests shorten it)
    // The program's folder, with its separator: its "files" holds the
    // sequence files unless the run names a folder of its own.
    std::string m_ProgramFolder;
    std::string m_ProfileFile;      // the file of profile 7, for a run written under it
    std::string m_JournalFolder;    // with its separator; empty: the program folder's "files"

    // Works the run to its end on the ports; blocks. A pool works one
    // session: a stop stays asked, so a resume takes a new pool.
    FleetEnd Run();
    // From any thread (a signal watcher, the window).
    void RequestStop();

private:
    IFleetStore& m_Store;
    std::string m_RunName;
    std::atomic<bool> m_Stop{false};
};

}  // namespace zentavo::fleet
