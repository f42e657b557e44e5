/*
 * Converts text between Windows-1251 and UTF-8 and checks whether bytes are well-formed UTF-8. One
 * table of the upper 128 bytes serves both directions: it is indexed directly towards UTF-8 and
 * searched the other way, except for the main Cyrillic letters, which are computed. Bad input
 * never stops a conversion; it leaves a substitute character in the result. Byte 0x98 does not
 * survive a round trip: it becomes U+FFFD, which comes back as '?'.
 */
#include "params/cp1251.h"

#include "base/translate.h"

#include <array>
#include <cstdint>

namespace zentavo {
namespace {

// Code points of the bytes 0x80..0xFF; 0x98 has none.
constexpr std::array<uint16_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

char ByteOf(uint32_t cp) {
    if (cp < 0x80) return static_cast<char>(cp);
    // The letters from U+0410 to U+044F lie in one unbroken run at 0xC0..0xFF, so U+0416 gives
    // 0xC0 + 6 = 0xC6.
    if (cp >= 0x0410 && cp <= 0x044F) return static_cast<char>(0xC0 + (cp - 0x0410));
    for (std::size_t i = 0; i < 0x40; ++i) {  // the irregular upper half
        // U+20AC is found at index 8 and gives 0x88. The 0xFFFD test keeps the replacement
        // character from matching the empty slot 0x98.
        if (kHigh[i] == cp && cp != 0xFFFD) return static_cast<char>(0x80 + i);
    }
    return '?';
}

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // U+0416 splits into 0x10 and 0x16, giving the bytes D0 96.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // Three bytes are enough, since no table entry exceeds 0xFFFF.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string Utf8ToCp1251(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    std::size_t i = 0;
    while (i < in.size()) {
        const auto b = static_cast<uint8_t>(in[i]);
        std::size_t len = 0;
        uint32_t cp = 0;
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            len = 2;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4;
            cp = b & 0x07;
        }
        // A length of 0 marks a byte that cannot start a character; the second test stops a
        // sequence cut off by the end of the input.
        bool ok = len != 0 && i + len <= in.size();
        for (std::size_t k = 1; ok && k < len; ++k) {
            const auto c = static_cast<uint8_t>(in[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            out += '?';
            // Only the lead byte is skipped, so the bytes after it are examined afresh: D0 41
            // becomes "?A", and the letter is not lost.
            ++i;
            continue;
        }
        out += ByteOf(cp);
        i += len;
    }
    return out;
}

bool IsUtf8(std::string_view in) {
    std::size_t i = 0;
    while (i < in.size()) {
        const auto b = static_cast<uint8_t>(in[i]);
        std::size_t len = 0;
        // The smallest code point that needs this many bytes; anything below it is an overlong
        // form. C0 80 decodes to 0, less than 0x80, and is refused.
        uint32_t cp = 0, least = 0;
        if (b < 0x80) {
            ++i;
            continue;
        }
        if ((b & 0xE0) == 0xC0) {
            len = 2;
            cp = b & 0x1Fu;
            least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
            cp = b & 0x0Fu;
            least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4;
            cp = b & 0x07u;
            least = 0x10000;
        } else {
            return false;
        }
        if (i + len > in.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto c = static_cast<uint8_t>(in[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    // Reached for empty input too, which counts as well-formed.
    return true;
}

std::string Cp1251ToUtf8(std::string_view in) {
    std::string out;
    // Two bytes per character covers the Cyrillic letters; signs such as U+2116 take three, and
    // the string then grows if needed.
    out.reserve(in.size() * 2);
    for (char ch : in) {
        const auto b = static_cast<uint8_t>(ch);
        AppendUtf8(out, b < 0x80 ? b : kHigh[b - 0x80]);
    }
    return out;
}

// Translation comes first because the lookup takes the UTF-8 source text; only its result is
// converted.
std::string TrCp(const char* context, const char* source) { return Utf8ToCp1251(Tr(context, source)); }

}  // namespace zentavo
