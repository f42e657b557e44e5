/*
 * Builds a fresh set on each call, emptied before signals are added.
 */
#include "base/stop_signals.h"

namespace zentavo {

sigset_t StopSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace zentavo
