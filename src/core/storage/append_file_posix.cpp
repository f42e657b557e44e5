/*
 * Appends with a single successful write on an O_APPEND descriptor, and reports an open, write or
 * close failure through the system's text.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "storage/append_file.h"

namespace zentavo {

bool AppendToFile(const std::string& path, std::string_view bytes, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = std::generic_category().message(errno);
        return false;
    }
    ssize_t written = 0;
    // Repeats only when a signal interrupted the call before any byte went out, so no bytes are
    // written twice.
    do {
        written = ::write(fd, bytes.data(), bytes.size());
    } while (written < 0 && errno == EINTR);
    // Saved now because close may overwrite errno before the message is made.
    const int writeErr = errno;
    const bool whole = written == static_cast<ssize_t>(bytes.size());
    const bool closed = ::close(fd) == 0;
    if (!whole) {
        // Only a full disk writes short: reported, never completed later
        // behind another writer's line.
        error = written < 0 ? std::generic_category().message(writeErr)
                            : std::generic_category().message(ENOSPC);
        return false;
    }
    if (!closed) {
        error = std::generic_category().message(errno);
        return false;
    }
    return true;
}

}  // namespace zentavo
