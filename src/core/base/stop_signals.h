#pragma once
// The signals that ask a program to stop (SIGINT, SIGTERM, SIGHUP). The
// command-line tool and the simulator block them before any thread starts,
// so every thread inherits the block, and take them on one thread of their
// own choosing: none can be parked on a worker asleep in a system call.
// POSIX only.
#include <signal.h>

namespace zentavo {

sigset_t StopSignalSet();

}  // namespace zentavo
