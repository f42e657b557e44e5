// Device permissions on Windows: a port is refused for being in use, not
// for a missing group membership, so there is nothing to mark or advise.
#include "link/device_access.h"

namespace zentavo {

bool DeviceDenied(const std::string&) { return false; }

std::string PermissionHint(const std::string&) { return {}; }

}  // namespace zentavo
