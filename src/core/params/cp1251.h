#pragma once
// Windows-1251 <-> UTF-8. The core, the board and the files speak
// Windows-1251; the window and the terminal speak UTF-8.
#include <string>
#include <string_view>

namespace zentavo {

// Characters that Windows-1251 cannot hold become '?'; malformed UTF-8
// bytes are taken one by one as '?'.
std::string Utf8ToCp1251(std::string_view utf8);

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing past U+10FFFF).
bool IsUtf8(std::string_view text);

// Every byte has a meaning except 0x98, which becomes U+FFFD.
std::string Cp1251ToUtf8(std::string_view cp1251);

// Tr (base/translate.h) of a UTF-8 source, given in Windows-1251: for the
// messages the core keeps in that code.
std::string TrCp(const char* context, const char* source);

}  // namespace zentavo
