#pragma once
// A fleet run: one settings file written into many remote boards over a
// pool of external modems, kept in a store so that it survives the process
// (fleet_store.h). These are the run's plain values; texts are UTF-8 unless
// a member says otherwise.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/call_waits.h"

namespace zentavo::fleet {

// Where a number stands. The names are what the store, `fleet status
// --json` and the window spell.
enum class NumberState : uint8_t {
    Pending,      // not dialled yet, or given back (released claim, expired lease, retry)
    Calling,      // claimed; the call is being set up
    Writing,      // the call is up; snapshot and write all
    Verifying,    // reading back what was written
    Done,         // written, no board error
    BoardErrors,  // written, but the board refused some blocks
    Failed,       // the last attempt failed (FailReason says how)
    Stopped,      // the run stopped during its write
};
inline constexpr int kStateCount = static_cast<int>(NumberState::Stopped) + 1;
// Every state, in the enum's order.
inline constexpr NumberState kAllStates[kStateCount] = {
    NumberState::Pending, NumberState::Calling,     NumberState::Writing, NumberState::Verifying,
    NumberState::Done,    NumberState::BoardErrors, NumberState::Failed,  NumberState::Stopped,
};
const char* StateName(NumberState s);  // "pending", "calling", ..., "board-errors", ...
std::optional<NumberState> ParseState(std::string_view name);
// Done and BoardErrors: the board holds the run's settings.
bool IsWritten(NumberState s);
// Calling, Writing, Verifying: somebody holds a claim.
bool IsInProgress(NumberState s);

enum class FailReason : uint8_t {
    None,
    Busy,            // "BUSY": the board is in a call already (another modem may be on it)
    NoAnswer,        // "NO ANSWER", or no answer to the dial at all
    NoCarrier,       // "NO CARRIER", or the carrier lost during the write
    ExchangeFailed,  // the call came up, an exchange with the board failed
    VerifyFailed,    // the board keeps values other than those written
};
const char* ReasonName(FailReason r);  // "", "busy", "no-answer", "no-carrier", "exchange-failed", "verify-failed"
std::optional<FailReason> ParseReason(std::string_view name);

struct RunOptions {
    bool m_Verify = false;          // read back after write
    bool m_Snapshot = true;         // read all before write, kept as a settings file
    int m_Canary = 0;               // numbers run first; 0: no canary stage
    int m_MaxFailuresPercent = 100; // the threshold of the canary and of the whole run
    int m_MaxAttempts = 3;          // calls per number before it stays failed
    int m_LeaseSeconds = 60;        // how long a claim outlives a worker that stopped renewing it
    int m_Profile = 0;              // the command profile whose blocks are written
    // Call options; `fleet resume`/`restore` may override them for one session.
    std::string m_FilesFolder;      // the sequence files; empty: the program's "files"
    uint32_t m_WaitAnswer = kWaitAnswerMs;   // ms, WaitAnsTime
    uint32_t m_WaitConnect = kWaitConnectMs; // ms, ConnectWaitAnsTime
};

enum class RunStatus : uint8_t {
    Active,         // being worked, or ready to be
    StopRequested,  // `fleet stop`, the window's stop or a signal: workers end their calls
    Stopped,        // stopped; `fleet resume` makes it Active again
    Finished,       // every number written or out of attempts
    Halted,         // the failure threshold stopped it (canary or whole run)
};
const char* RunStatusName(RunStatus s);  // "active", "stop-requested", "stopped", "finished", "halted"
std::optional<RunStatus> ParseRunStatus(std::string_view name);

struct RunInfo {
    std::string m_Name;
    std::string m_SettingsName;     // the settings file's name as given (its extension tells .bin from text)
    std::string m_Settings;         // the file's bytes exactly
    std::string m_SettingsSha256;   // lower-case hex of m_Settings
    RunOptions m_Options;
    RunStatus m_Status = RunStatus::Active;
    int64_t m_Created = 0;          // Unix seconds
};

// One number of a run as it stands now.
struct NumberRow {
    int64_t m_Id = 0;
    std::string m_Phone;            // as dialled (digits, at most one leading '+')
    NumberState m_State = NumberState::Pending;
    FailReason m_Reason = FailReason::None;
    int m_Attempts = 0;
    std::string m_Modem;            // port of the last attempt
    std::string m_Station;          // host name of the last attempt
    std::string m_Message;          // last message (UTF-8)
    int64_t m_Updated = 0;          // Unix seconds of the last change
    int64_t m_LeaseUntil = 0;       // while in progress: the claim's end unless renewed
};

// Who works a run: one per worker (modem) of one process.
struct WorkerId {
    std::string m_Station;          // host name (or --station)
    std::string m_Modem;            // the port
    std::string m_User;             // operating-system user
    int64_t m_Pid = 0;              // the process, so a station can free its own dead claims at once
};

struct Claim {
    int64_t m_NumberId = 0;
    std::string m_Phone;
    int m_Attempt = 0;              // 1 for the first call of the number
    int64_t m_Token = 0;            // changes with every claim: a stale worker cannot overwrite a newer one
};

// A changed key of an attempt (secrets masked as `diff` masks them).
struct ChangedKey {
    std::string m_Section;
    std::string m_Key;
    std::string m_Old;
    std::string m_New;
};

// One attempt on one board: the history.
struct AttemptRecord {
    int64_t m_Id = 0;
    std::string m_Phone;
    std::string m_Run;
    std::string m_Station;
    std::string m_Modem;
    std::string m_User;
    int64_t m_Started = 0;          // Unix seconds
    int64_t m_Ended = 0;
    std::string m_BeforeSha256;     // the snapshot's hash; empty without a snapshot
    std::string m_AfterSha256;      // the written settings' hash; empty when nothing was written
    std::vector<ChangedKey> m_Changed;
    NumberState m_Result = NumberState::Failed;
    FailReason m_Reason = FailReason::None;
    std::string m_Message;
};

// A board's settings as read before a write, as a settings file (Windows-1251, CR LF).
struct Snapshot {
    std::string m_Phone;
    std::string m_Run;
    int64_t m_Taken = 0;
    std::string m_Sha256;
    std::string m_Settings;
};

struct StateCounts {
    int m_Count[kStateCount] = {};            // by NumberState
    int Of(NumberState s) const { return m_Count[static_cast<int>(s)]; }
    int Total() const;
};

}  // namespace zentavo::fleet
