#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include "storage/atomic_file.h"

namespace zentavo {
namespace {

std::string ErrText(int err) { return std::generic_category().message(err); }

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A symbolic link stays a link: its target is the file that gets replaced.
std::string TargetOf(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return path;
    std::string target(real);
    std::free(real);
    return target;
}

// A new file next to `path` that nobody else has opened. `mode` passes
// through the umask, as it does for any file the user creates.
int OpenTemp(const std::string& path, mode_t mode, std::string& tmp) {
    static std::atomic<unsigned> s_Counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
        tmp = path + ".tmp" + std::to_string(::getpid()) + '-' + std::to_string(s_Counter++) + '-' +
              std::to_string(tick % 1000000);
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

bool WriteFileAtomic(const std::string& requested, std::string_view bytes, std::string& error) {
    const std::string path = TargetOf(requested);
    // Keep the permissions of the file we replace; a new file gets what the
    // umask allows, like any other file the user saves.
    struct stat st {};
    const bool replacing = ::stat(path.c_str(), &st) == 0;
    // A file the user may not write stays as it is, as it would for a write in place.
    if (replacing && ::access(path.c_str(), W_OK) != 0) {
        error = ErrText(errno);
        return false;
    }
    std::string tmp;
    const int fd = OpenTemp(path, replacing ? (st.st_mode & 0777) : 0666, tmp);
    if (fd < 0) {
        error = ErrText(errno);
        return false;
    }
    // The umask may have narrowed the old mode; put it back. Some file
    // systems (FAT) cannot hold every mode: that is no reason to fail a save.
    if (replacing) (void)::fchmod(fd, st.st_mode & 07777);
    int err = 0;
    std::size_t done = 0;
    while (!err && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && ::rename(tmp.c_str(), path.c_str()) != 0) err = errno;
    if (err) {
        ::unlink(tmp.c_str());
        error = ErrText(err);
        return false;
    }
    // Make the rename itself durable; a failure here loses nothing already written.
    const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace zentavo
