#pragma once
// Files by UTF-8 path. Paths inside the program are UTF-8; Windows wants
// them in the wide form at every call (a Cyrillic folder name would not
// survive the ANSI calls), elsewhere they are passed through as they are.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace zentavo {

// std::fopen for a UTF-8 path; null with errno set on failure.
std::FILE* OpenFile(const std::string& path, const char* mode);

// A filesystem path from a UTF-8 one (not from the ANSI code page).
inline std::filesystem::path PathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

#ifdef _WIN32
// UTF-8 <-> UTF-16 for the wide Windows calls (file_open_win32.cpp).
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);
#endif

}  // namespace zentavo
