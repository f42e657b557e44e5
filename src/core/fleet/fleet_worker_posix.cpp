#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "fleet/fleet_worker.h"

namespace zentavo::fleet {

std::string HostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return "localhost";
    return name;
}

std::string UserName() {
    // The reentrant form: several pools may ask at once in one process.
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    const char* env = std::getenv("USER");
    return env ? env : "";
}

int64_t ProcessId() { return static_cast<int64_t>(getpid()); }

}  // namespace zentavo::fleet
