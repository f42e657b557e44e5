#pragma once
// zentavo-cli's exit statuses and the one map from the jobs' results to them
// (also the source of the list --help prints).
#include <span>
#include <string>
#include <string_view>

#include "commands/job_runner.h"
#include "commands/production.h"
#include "remote/connection_pass.h"
#ifdef ZENTAVO_HAVE_FLEET
#include "fleet/fleet_pool.h"
#endif

namespace zentavo::cli {

enum Exit : int {
    kExitOk = 0,
    kExitFile = 1,        // a settings or profile file could not be read or written
    kExitUsage = 2,       // bad command line
    kExitOpen = 3,        // the port could not be opened
    kExitExchange = 4,    // an exchange failed (no reply, bad frames, index mismatch)
    kExitBoardError = 5,  // the board answered with an error code
    kExitNotFound = 6,    // produce: no board answered the identification
    kExitVerify = 7,      // --verify: the board holds other values than were written
    kExitDiffer = 8,      // diff: the settings differ
    kExitHalted = 9,      // fleet: the failure threshold stopped the run
};

// Which jobs a JobResult came from: the board modem's jobs stop only when
// their log file does not open, and write no settings to verify.
enum class JobKind { Settings, Modem };

// A board job's result; `boardError`: the board answered with an error code.
int ExitOf(JobResult r, bool boardError, JobKind kind = JobKind::Settings);
// produce.
int ExitOf(ProductionResult r);
// connect, hangup and abort.
int ExitOf(PassResult r);
#ifdef ZENTAVO_HAVE_FLEET
// fleet start, resume, work and restore: how the run ended.
int ExitOf(fleet::FleetEnd end);
#endif

// The exit statuses as --help and the manual page list them (UTF-8; '\n'
// between the lines of a longer text).
struct ExitCodeRow {
    int code;
    std::string_view text;
};
std::span<const ExitCodeRow> ExitCodeRows();
// What the commands of many boards (group, fleet) return, after the list.
const char* ExitCodesNotes();
// The "Коды завершения" part of --help (UTF-8).
const std::string& ExitCodesHelp();

}  // namespace zentavo::cli
