// Device permissions on Linux: the owning group of the device node.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "link/device_access.h"

namespace zentavo {

namespace {

std::string GroupName(gid_t gid) {
    std::vector<char> buf(4096);
    struct group g {};
    struct group* found = nullptr;
    while (::getgrgid_r(gid, &g, buf.data(), buf.size(), &found) == ERANGE && buf.size() < 1u << 20)
        buf.resize(buf.size() * 2);
    return found ? std::string(found->gr_name) : std::string();
}

std::string UserName() {
    std::vector<char> buf(4096);
    struct passwd p {};
    struct passwd* found = nullptr;
    while (::getpwuid_r(::geteuid(), &p, buf.data(), buf.size(), &found) == ERANGE &&
           buf.size() < 1u << 20)
        buf.resize(buf.size() * 2);
    return found ? std::string(found->pw_name) : std::string();
}

}  // namespace

bool DeviceDenied(const std::string& device) {
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0) return false;
    return ::access(device.c_str(), R_OK | W_OK) != 0 && errno == EACCES;
}

std::string PermissionHint(const std::string& device) {
    struct stat st {};
    std::string group;
    // Only a group that may read and write helps; root's group is no cure.
    if (::stat(device.c_str(), &st) == 0 && st.st_gid != 0 &&
        (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP))
        group = GroupName(st.st_gid);
    return PermissionHintText(device, group, UserName());
}

}  // namespace zentavo
