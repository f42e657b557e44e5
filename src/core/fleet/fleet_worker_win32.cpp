/*
 * Asks Windows for the machine, user and process that identify a worker.
 */
#include <windows.h>

#include "fleet/fleet_worker.h"

namespace zentavo::fleet {

std::string HostName() {
    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = sizeof name;
    if (!GetComputerNameA(name, &size)) return "localhost";
    return std::string(name, size);
}

std::string UserName() {
    char name[256] = {};
    DWORD size = sizeof name;
    if (!GetUserNameA(name, &size) || size == 0) return "";
    // GetUserNameA counts the terminating null, GetComputerNameA does not: "anna" gives 5, keeping
    // 4.
    return std::string(name, size - 1);
}

int64_t ProcessId() { return static_cast<int64_t>(GetCurrentProcessId()); }

}  // namespace zentavo::fleet
