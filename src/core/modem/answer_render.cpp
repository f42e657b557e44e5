#include "modem/answer_render.h"

#include <array>

namespace zentavo {
namespace {

// One row per 16 bytes; 1 = visible.
constexpr std::array<uint8_t, 256> kVisible = {
    // 0x00 .. 0x1F control characters
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0x20 space (copied on its own), ! " # ... /
    0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    // 0x30 .. 0x6F digits, letters, punctuation
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    // 0x70 .. 0x7E, 0x7F DEL
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0,
    // 0x80 Ђ Ѓ ‚ ѓ „ … † ‡ € ‰ Љ ‹ Њ Ќ Ћ Џ
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    // 0x90 ђ ‘ ’ “ ” • – —, 0x98 unassigned, ™ љ › њ ќ ћ џ
    1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1,
    // 0xA0 no-break space, Ў ў Ј ¤ Ґ ¦ § Ё © Є « ¬, 0xAD soft hyphen, ® Ї
    0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1,
    // 0xB0 ° ± І і ґ µ ¶ · ё № є » ј Ѕ ѕ ї
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    // 0xC0 .. 0xFF А .. я
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendHexByte(std::string& out, uint8_t b) {
    out += kHexDigits[b >> 4];
    out += kHexDigits[b & 0x0F];
}

}  // namespace

bool IsVisible1251(uint8_t b) { return kVisible[b] != 0; }

void AppendShown(std::string& out, uint8_t b) {
    if (b == ' ' || IsVisible1251(b)) {
        out += static_cast<char>(b);
        return;
    }
    out += " 0x";
    AppendHexByte(out, b);
}

std::vector<std::string> RenderAnswer(const uint8_t* p, std::size_t n) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < n; ++i) {
        const uint8_t b = p[i];
        if (b == 0x0A) {
            lines.push_back(std::move(line));
            line.clear();
        } else if (b != 0x0D) {
            AppendShown(line, b);
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

std::string RecordText(const uint8_t* p, std::size_t n) {
    std::string out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] == 0x0A)
            out += "\\n";
        else if (p[i] == 0x0D)
            out += "\\r";
        else
            AppendShown(out, p[i]);
    }
    return out;
}

std::string RecordHex(const uint8_t* p, std::size_t n) {
    std::string out;
    out.reserve(3 * n);
    for (std::size_t i = 0; i < n; ++i) {
        out += ' ';
        AppendHexByte(out, p[i]);
    }
    return out;
}

}  // namespace zentavo
