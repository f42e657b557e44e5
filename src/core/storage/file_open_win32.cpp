/*
 * Converts between UTF-8 and UTF-16 and opens files through the wide call. Both conversions return
 * an empty string for empty input or on failure.
 */
#include <windows.h>

#include <cerrno>

#include "storage/file_open.h"

namespace zentavo {

std::wstring WideFromUtf8(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int len = static_cast<int>(utf8.size());
    // The call without a buffer only measures; the second one fills a string of exactly that size.
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), len, nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), len, out.data(), n);
    return out;
}

std::string Utf8FromWide(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int len = static_cast<int>(wide.size());
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), len, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), len, out.data(), n, nullptr, nullptr);
    return out;
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
    const std::wstring wide = WideFromUtf8(path);
    // _wfopen is not reached here, so errno is set by hand for callers such as ReadWholeFile that
    // report it.
    if (wide.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    return ::_wfopen(wide.c_str(), WideFromUtf8(mode).c_str());
}

}  // namespace zentavo
