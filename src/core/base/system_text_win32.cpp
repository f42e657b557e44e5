/*
 * Asks FormatMessageW for the text, converts it from UTF-16 to UTF-8 and trims its end, with a
 * numbered fallback when nothing is left.
 */
#include <windows.h>

#include "base/system_text.h"

namespace zentavo {

std::string SystemErrorText(int code) {
    wchar_t* text = nullptr;
    // The system allocates the buffer itself, hence the cast pointer here and the LocalFree below.
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
        reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::string out;
    if (n > 0 && text) {
        // The first call only measures; n leaves out the terminator, so len does too.
        const int len = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), nullptr, 0,
                                              nullptr, nullptr);
        if (len > 0) {
            out.assign(static_cast<std::size_t>(len), '\0');
            ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), out.data(), len, nullptr,
                                  nullptr);
        }
    }
    if (text) ::LocalFree(text);
    // The system ends its text with a line break; the messages go on after it.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' '))
        out.pop_back();
    // Code 5 without a text gives "Unknown error 5".
    if (out.empty()) out = "Unknown error " + std::to_string(code);
    return out;
}

}  // namespace zentavo
