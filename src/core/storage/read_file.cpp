#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "storage/atomic_file.h"

namespace zentavo {

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error,
                   std::size_t maxBytes) {
    bytes.clear();
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = std::generic_category().message(errno ? errno : ENOENT);
        return false;
    }
    char buf[65536];
    bool ok = true;
    while (bytes.size() < maxBytes) {
        const std::size_t want = std::min(sizeof buf, maxBytes - bytes.size());
        const std::size_t got = std::fread(buf, 1, want, f);
        bytes.append(buf, got);
        if (got < want) {
            if (std::ferror(f)) {
                error = std::generic_category().message(errno ? errno : EIO);
                ok = false;
            }
            break;
        }
    }
    std::fclose(f);
    return ok;
}

}  // namespace zentavo
