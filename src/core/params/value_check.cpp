#include "params/value_check.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/translate.h"
#include "params/cp1251.h"
#include "params/value_format.h"

namespace zentavo {
namespace {

// What a format's text must look like.
enum class Rule : uint8_t {
    Any,     // not taken from a text (headings, names the board reports)
    Number,  // decimal digits, m_Min..m_Max
    Hex,     // hexadecimal digits after an optional 0x, m_Min..m_Max
    Ip,      // four decimal parts 0..255 with dots
    Mac,     // six hexadecimal bytes with colons
    Time,    // HH:MM, 00:00..23:59
    Text,    // at most the field's m_Max characters
    Listed,  // one of the row's list texts
};

struct FormatRule {
    Fmt m_Fmt;
    Rule m_Rule;
    uint32_t m_Min = 0;
    uint32_t m_Max = 0;
};

// One rule per value format, in the order of Fmt.
constexpr FormatRule kFormatRules[] = {
    {Fmt::None, Rule::Any},
    {Fmt::U16, Rule::Number, 0, 65535},
    {Fmt::U8, Rule::Number, 0, 255},
    {Fmt::Hex, Rule::Hex, 0, 255},
    {Fmt::Ip, Rule::Ip},
    {Fmt::Mac, Rule::Mac},
    {Fmt::Time, Rule::Time},
    {Fmt::Counted, Rule::Text},
    {Fmt::Apn, Rule::Text},
    {Fmt::Fixed, Rule::Text},
    {Fmt::ListCode, Rule::Listed},
    {Fmt::ListBits, Rule::Listed},
    {Fmt::MacEth, Rule::Listed},
    {Fmt::WifiMode, Rule::Listed},
    {Fmt::ConnState, Rule::Any},  // shown by name, never edited or stored
    {Fmt::Nibble, Rule::Number, 0, 15},
    {Fmt::Dns3, Rule::Ip},
    {Fmt::Signal, Rule::Number, 0, 255},
    {Fmt::Ber, Rule::Number, 0, 255},
    {Fmt::IdText, Rule::Any},
};

constexpr bool RulesInFmtOrder() {
    for (std::size_t i = 0; i < std::size(kFormatRules); ++i)
        if (static_cast<std::size_t>(kFormatRules[i].m_Fmt) != i) return false;
    return static_cast<std::size_t>(Fmt::IdText) + 1 == std::size(kFormatRules);
}
static_assert(RulesInFmtOrder(), "one rule per value format, in the order of Fmt");

// Rows whose comment gives a narrower range than their format holds.
struct RowRange {
    int16_t m_Id;
    uint32_t m_Min;
    uint32_t m_Max;
    bool m_ZeroToo;  // 0 switches the feature off below m_Min
};

constexpr RowRange kRowRanges[] = {
    {23, 30, 255, true},   // SMS period: at least 30 days, 0 sends none
    {30, 0, 254, false},   // SMS repeats: 0 - 254
    {212, 1, 2880, true},  // DHCP lease, minutes [1, 2880]; 0 is what a fresh board holds
};

// Phone numbers: digits with one leading '+', or nothing.
constexpr int16_t kPhoneRows[] = {4, 13, 25, 28, 114, 48, 49, 50, 51, 52, 53, 54, 55};

constexpr bool NarrowingsAreRanges() {
    for (const RowRange& r : kRowRanges)
        if (r.m_Min > r.m_Max || r.m_Max > 65535) return false;
    return true;
}
static_assert(NarrowingsAreRanges(), "a narrowed range is empty or wider than a U16");


std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

int DigitOf(char c, int base) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    return d;
}

// All of `s` as one unsigned number of at most `maxDigits` digits (0: any).
bool Whole(std::string_view s, int base, std::size_t maxDigits, uint64_t& v) {
    if (s.empty() || (maxDigits && s.size() > maxDigits)) return false;
    v = 0;
    for (char c : s) {
        const int d = DigitOf(c, base);
        if (d < 0) return false;
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        if (v > 0xFFFFFFFFu) return false;
    }
    return true;
}

// `count` numbers separated by `sep`, each within 0..max.
bool Parts(std::string_view s, char sep, int count, int base, std::size_t maxDigits, uint64_t max) {
    for (int i = 0; i < count; ++i) {
        const std::size_t end = i + 1 < count ? s.find(sep) : s.size();
        if (end == std::string_view::npos) return false;
        uint64_t v = 0;
        if (!Whole(s.substr(0, end), base, maxDigits, v) || v > max) return false;
        s.remove_prefix(std::min(s.size(), end + 1));
    }
    return true;
}

// Empty (no number), or digits after at most one leading '+'.
bool IsPhone(std::string_view s) {
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (s.empty()) return false;
    }
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsPhoneRow(int id) { return std::find(std::begin(kPhoneRows), std::end(kPhoneRows), id) != std::end(kPhoneRows); }

const RowRange* NarrowedRange(int id) {
    for (const RowRange& r : kRowRanges)
        if (r.m_Id == id) return &r;
    return nullptr;
}

// True when the format writes "Нет данных" for a code its list cannot name.
bool WritesNoData(const SettingRow& row) {
    const std::size_t entries = FixedList(row.m_List).size();
    switch (row.m_Format.m_Kind) {
        case Fmt::ListCode: return true;
        case Fmt::ListBits: return entries < (std::size_t{1} << row.m_Format.m_Width);
        case Fmt::WifiMode: return true;
        default: return false;
    }
}

std::string Range(uint32_t min, uint32_t max, bool zeroToo) {
    return Fill(zeroToo ? TrCp("core", "целое число 0 или от %1 до %2")
                        : TrCp("core", "целое число от %1 до %2"),
                {std::to_string(min), std::to_string(max)});
}

ValueCheck Checked(bool ok, std::string allowed) { return {ok, std::move(allowed)}; }

}  // namespace

ValueCheck CheckSettingValue(const SettingRow& row, std::string_view raw) {
    const Format& f = row.m_Format;
    const FormatRule& rule = kFormatRules[static_cast<std::size_t>(f.m_Kind)];
    const std::string_view text = Trimmed(raw);
    uint64_t v = 0;
    switch (rule.m_Rule) {
        case Rule::Any: return {};
        case Rule::Number: {
            const NumberRange r = *SettingNumberRange(row);
            const bool ok = Whole(text, 10, 0, v) && ((v >= r.m_Min && v <= r.m_Max) || (r.m_ZeroToo && v == 0));
            return Checked(ok, Range(r.m_Min, r.m_Max, r.m_ZeroToo));
        }
        case Rule::Hex: {
            std::string_view digits = text;
            if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
                digits.remove_prefix(2);
            const bool ok = Whole(digits, 16, 0, v) && v >= rule.m_Min && v <= rule.m_Max;
            return Checked(ok, TrCp("core", "шестнадцатеричное число от 0x00 до 0xff"));
        }
        case Rule::Ip:
            return Checked(Parts(text, '.', 4, 10, 3, 255),
                           TrCp("core", "IP-адрес: четыре числа от 0 до 255 через точку"));
        case Rule::Mac:
            return Checked(Parts(text, ':', 6, 16, 2, 255),
                           TrCp("core", "MAC-адрес: шесть шестнадцатеричных байт через двоеточие"));
        case Rule::Time: {
            const auto colon = text.find(':');
            uint64_t h = 0, m = 0;
            const bool ok = colon != std::string_view::npos && Whole(text.substr(0, colon), 10, 2, h) &&
                            Whole(text.substr(colon + 1), 10, 2, m) && h <= 23 && m <= 59;
            return Checked(ok, TrCp("core", "время ЧЧ:ММ от 00:00 до 23:59"));
        }
        case Rule::Text: {
            const std::string most = std::to_string(f.m_Max);
            if (IsPhoneRow(row.m_Id))
                return Checked(
                    raw.size() <= f.m_Max && IsPhone(raw),
                    Fill(TrCp("core", "цифры, в начале может стоять '+', не более %1 символов"), {most}));
            // Texts, phones and list texts go into the image as given, blanks too.
            return Checked(raw.size() <= f.m_Max,
                           Fill(TrCp("core", "не более %1 символов Windows-1251"), {most}));
        }
        case Rule::Listed: {
            const auto& entries = FixedList(row.m_List);
            bool ok = std::find(entries.begin(), entries.end(), raw) != entries.end();
            // The listed words are the file's: they stay as they are.
            std::string words;
            for (std::size_t i = 0; i < entries.size(); ++i)
                words += (i ? ", \xAB" : "\xAB") + entries[i] + "\xBB";
            if (WritesNoData(row)) {
                ok = ok || raw == NoDataText();
                words += ", \xAB" + NoDataText() + "\xBB";
            }
            return Checked(ok, Fill(TrCp("core", "одно из: %1"), {words}));
        }
    }
    return {};
}

std::optional<NumberRange> SettingNumberRange(const SettingRow& row) {
    const FormatRule& rule = kFormatRules[static_cast<std::size_t>(row.m_Format.m_Kind)];
    if (rule.m_Rule != Rule::Number) return std::nullopt;
    if (const RowRange* r = NarrowedRange(row.m_Id)) return NumberRange{r->m_Min, r->m_Max, r->m_ZeroToo};
    return NumberRange{rule.m_Min, rule.m_Max, false};
}

ValueCheck CheckSettingValue(int paramId, std::string_view text) {
    const SettingRow* row = FindSettingRow(paramId);
    return row ? CheckSettingValue(*row, text) : ValueCheck{};
}

}  // namespace zentavo
