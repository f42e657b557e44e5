/*
 * Probes the pid with signal 0, which delivers nothing, and takes only ESRCH as proof of absence.
 */
#include <signal.h>
#include <sys/types.h>

#include <cerrno>

#include "fleet/process_alive.h"

namespace zentavo::fleet {

bool ProcessGone(int64_t pid) {
    if (pid <= 0 || static_cast<int64_t>(static_cast<pid_t>(pid)) != pid) return false;
    return kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH;
}

}  // namespace zentavo::fleet
