#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "fleet/fleet_worker.h"

namespace zentavo::fleet {

std::string HostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return "localhost";
    return name;
}

std::string UserName() {
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return pw->pw_name;
    const char* env = std::getenv("USER");
    return env ? env : "";
}

int64_t ProcessId() { return static_cast<int64_t>(getpid()); }

}  // namespace zentavo::fleet
