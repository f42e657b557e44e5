/*
 * Reads a file in blocks into a string, up to a limit, and returns the reason for a failure as
 * text. FillFileMessage puts such a reason and the path into a Windows-1251 message.
 */
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "base/translate.h"
#include "params/cp1251.h"
#include "storage/atomic_file.h"
#include "storage/file_open.h"

namespace zentavo {

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error,
                   std::size_t maxBytes) {
    bytes.clear();
    // Cleared so that a code left by an earlier call is not reported.
    errno = 0;
    std::FILE* f = OpenFile(path.c_str(), "rb");
    if (!f) {
        error = std::generic_category().message(errno ? errno : ENOENT);
        return false;
    }
    char buf[65536];
    bool ok = true;
    // Reaching maxBytes is not an error; ReadBin passes one byte more than it accepts to notice a
    // longer file.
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

std::string FillFileMessage(const std::string& format, const std::string& path,
                            const std::string& why) {
    return Fill(format, {Utf8ToCp1251(path), Utf8ToCp1251(why)});
}

}  // namespace zentavo
