#pragma once
// Whether a process of this machine has ended, so that a station frees the
// claims of its own dead workers at once instead of waiting for their leases.
#include <cstdint>

namespace zentavo::fleet {

// True only when the process surely no longer exists; a process we may not
// signal, or any doubt, counts as alive.
bool ProcessGone(int64_t pid);

}  // namespace zentavo::fleet
