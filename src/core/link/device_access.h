#pragma once
// Serial devices the user may not open, and the usual cure when opening one
// is refused.
#include <string>

namespace zentavo {

// True when `device` exists and this user may not open it for reading and
// writing (the port dialog marks it).
bool DeviceDenied(const std::string& device);

// The line that follows the system's words when opening `device` was
// refused for lack of permission (Windows-1251): membership of the group
// that owns the device, named from the device itself, and logging in again.
std::string PermissionHint(const std::string& device);

// The same line from what PermissionHint found: `group` empty when the
// device's group gives its members no access (or it has no name).
std::string PermissionHintText(const std::string& device, const std::string& group,
                               const std::string& user);

}  // namespace zentavo
