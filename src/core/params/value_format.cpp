/*
 * Converts settings values between their text and the bytes of the settings image. ConvertValue
 * finds the row for a ParamId and passes it to FromImage or ToImage, which switch on the row's
 * format and take offset, shift, width and maximum from it. Number and address texts go through
 * the scanners, list words through a cache of Windows-1251 texts built on first use. Formats that
 * share a byte with others rewrite only their own bits. APN texts lie back to back, so the place
 * of one depends on the stored lengths of those before it.
 */
#include "params/value_format.h"

#include "base/translate.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "params/cp1251.h"
#include "params/image_layout.h"
#include "params/settings_rows.h"

namespace zentavo {
namespace {

// ---- lists -------------------------------------------------------------

struct ListText {
    // Picks the slot in the cache, so the order of the rows in kLists does not matter.
    ListId m_Id;
    // UTF-8 here, nullptr-terminated; the words stay Russian in files and
    // on the board, the window shows them through the "values" catalog.
    std::array<const char*, 8> m_Entries;
};

// A word's position is the code stored in the image: "9600" is fifth, so code 4. Inserting or
// reordering words changes what stored codes mean. Baud fills all eight places with no null after
// it, which works because the loop in Lists ends with the array.
constexpr ListText kLists[] = {
    {ListId::Enable, {ZENTAVO_TR_NOOP("values", "Запрещено"), ZENTAVO_TR_NOOP("values", "Разрешено")}},
    {ListId::IpOrName, {"IP", "Domain Name"}},
    {ListId::DnsSource,
     {ZENTAVO_TR_NOOP("values", "Автоматический выбор"), ZENTAVO_TR_NOOP("values", "Ручной ввод")}},
    {ListId::Protocol,
     {ZENTAVO_TR_NOOP("values", "Нет"), "Ostrel", ZENTAVO_TR_NOOP("values", "Ostrel-клиент"),
      ZENTAVO_TR_NOOP("values", "Прозрачный"), ZENTAVO_TR_NOOP("values", "Ostrel-специальный")}},
    {ListId::IdType,
     {ZENTAVO_TR_NOOP("values", "Адрес системного блока"), ZENTAVO_TR_NOOP("values", "Адрес контроллера"),
      ZENTAVO_TR_NOOP("values", "CID сим-карты"), ZENTAVO_TR_NOOP("values", "MAC-адрес"),
      ZENTAVO_TR_NOOP("values", "Номер телефона сим-карты"),
      ZENTAVO_TR_NOOP("values", "Заводской номер платы модема")}},
    {ListId::Baud, {"115200", "57600", "38400", "19200", "9600", "4800", "2400", "1200"}},
    {ListId::EthConn,
     {ZENTAVO_TR_NOOP("values", "Выключено"), ZENTAVO_TR_NOOP("values", "Сервер"),
      ZENTAVO_TR_NOOP("values", "Клиент")}},
    {ListId::WifiConn,
     {ZENTAVO_TR_NOOP("values", "Выключено"), ZENTAVO_TR_NOOP("values", "Клиент"),
      ZENTAVO_TR_NOOP("values", "Сервер"), ZENTAVO_TR_NOOP("values", "Сервер+Клиент")}},
    {ListId::IpAssign, {ZENTAVO_TR_NOOP("values", "Статический"), ZENTAVO_TR_NOOP("values", "Динамический")}},
    {ListId::WifiMode, {"Station mode", "SoftAP", "SoftAP+Station mode"}},
    {ListId::Encryption, {"OPEN", "WPA_PSK", "WPA2_PSK", "WPA_WPA2_PSK"}},
    {ListId::YesNo, {ZENTAVO_TR_NOOP("values", "Нет"), ZENTAVO_TR_NOOP("values", "Да")}},
    {ListId::MacUser,
     {ZENTAVO_TR_NOOP("values", "Пользовательский"), ZENTAVO_TR_NOOP("values", "Заводской")}},
    {ListId::MacEth,
     {ZENTAVO_TR_NOOP("values", "Универсальный"), ZENTAVO_TR_NOOP("values", "Локальный"),
      ZENTAVO_TR_NOOP("values", "Заводской")}},
    {ListId::Event,
     {ZENTAVO_TR_NOOP("values", "Нет"), ZENTAVO_TR_NOOP("values", "Положительный фронт"),
      ZENTAVO_TR_NOOP("values", "Отрицательный фронт"), ZENTAVO_TR_NOOP("values", "Любой фронт")}},
};

// Indexed by the stored byte, 0 to 6; FromImage shows the no-data text for larger values.
constexpr std::array<const char*, 7> kConnStates = {
    "NO_ACTIVE_CONNECTION",         "GSM_CONNECTION_ACTIVE",
    "TCP_CONNECTION_ACTIVE",        "WAIT_BEFORE_CLOSE_GSM_CONNECTION",
    "CLIENT_TCP_CONNECTION_ACTIVE", "SERVER_TCP_CONNECTION_ACTIVE",
    "CLIENT_AND_SERVER_TCP_CONNECTION_ACTIVE",
};

using ListCache = std::array<std::vector<std::string>, static_cast<std::size_t>(ListId::Count)>;

// Converted once, on the first call, and read-only afterwards, so references to the entries stay
// valid. A ListId without a row in kLists keeps an empty slot, where no text is found and no code
// has a word.
const ListCache& Lists() {
    static const ListCache cache = [] {
        ListCache c;
        for (const auto& l : kLists) {
            auto& v = c[static_cast<std::size_t>(l.m_Id)];
            for (const char* e : l.m_Entries)
                if (e) v.push_back(Utf8ToCp1251(e));
        }
        return c;
    }();
    return cache;
}

// ---- scanning, the way the C scanf conversions read --------------------

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Letters get a value whatever the base, and the last line rejects what does not fit: 'a' is 10,
// so it is a digit in base 16 but not in base 10.
int DigitOf(char c, int base) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    return d < base ? d : -1;
}

// One integer conversion (%d, %u, %hu, %x): blanks skipped, an optional
// sign, for base 16 an optional 0x, then digits. Overflow saturates, a minus
// sign negates in two's complement; callers keep the low bits they need.
bool ScanNumber(std::string_view s, std::size_t& pos, int base, uint64_t& out) {
    // Works on a copy of the position, so a failed scan leaves both `pos` and `out` untouched.
    std::size_t p = pos;
    while (p < s.size() && IsBlank(s[p])) ++p;
    bool neg = false;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) {
        neg = s[p] == '-';
        ++p;
    }
    // The prefix is skipped only when a hexadecimal digit follows it. "0x1f" gives 31, while "0xg"
    // reads the single 0 and stops at the x.
    if (base == 16 && p + 1 < s.size() && s[p] == '0' && (s[p + 1] == 'x' || s[p + 1] == 'X') &&
        p + 2 < s.size() && DigitOf(s[p + 2], 16) >= 0)
        p += 2;
    uint64_t v = 0;
    bool any = false, over = false;
    while (p < s.size()) {
        int d = DigitOf(s[p], base);
        if (d < 0) break;
        any = true;
        // Tested before multiplying, since the product could already have wrapped. The flag stays
        // set while the remaining digits are still consumed, so `pos` ends after the whole number.
        if (v > (UINT64_MAX - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) over = true;
        else v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        ++p;
    }
    if (!any) return false;
    if (over) v = UINT64_MAX;
    // "-1" becomes all ones, which a U16 field stores as 65535 and a U8 field as 255.
    out = neg ? (~v + 1) : v;
    pos = p;
    return true;
}

// Up to `n` numbers separated by `sep`; returns how many were read.
int ScanParts(std::string_view s, int base, char sep, uint64_t* out, int n) {
    std::size_t pos = 0;
    int got = 0;
    while (got < n) {
        if (got > 0) {
            // The separator must directly follow the number, but blanks after it are skipped by
            // ScanNumber: "10. 0" gives two parts, "10 .0" only one.
            if (pos >= s.size() || s[pos] != sep) break;
            ++pos;
        }
        if (!ScanNumber(s, pos, base, out[got])) break;
        ++got;
    }
    return got;
}

std::string Dec(unsigned v) { return std::to_string(v); }

std::string Ip(const uint8_t* b) {
    return Dec(b[0]) + '.' + Dec(b[1]) + '.' + Dec(b[2]) + '.' + Dec(b[3]);
}

// Writes just the parts that were read, so "10.0.x.1" replaces two bytes and keeps the other two.
// `n` may be at most 6, the size of the local array.
void PutParts(uint8_t* b, std::string_view text, int base, char sep, int n) {
    uint64_t v[6] = {};
    const int got = ScanParts(text, base, sep, v, n);
    for (int i = 0; i < got; ++i) b[i] = static_cast<uint8_t>(v[i] & 0xFF);
}

// Compares whole Windows-1251 texts exactly. The 255 for an unknown word lies beyond every list,
// so a full-byte field that stores it reads back as the no-data text.
int ListIndex(ListId l, const std::string& text) {
    const auto& v = Lists()[static_cast<std::size_t>(l)];
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i] == text) return static_cast<int>(i);
    return 255;
}

const std::string& ListEntry(ListId l, unsigned code) {
    const auto& v = Lists()[static_cast<std::size_t>(l)];
    return code < v.size() ? v[code] : NoDataText();
}

// Where an APN text starts: after the texts before it, each at most its
// maximum long.
std::size_t ApnStart(const uint8_t* d, int which) {
    // The lengths come from the image and may exceed their fields, so they are limited before use.
    // With a server text of 5 and a user text of 3 characters, the three texts start at 0, 5 and 8
    // from kApnTexts.
    const std::size_t s = std::min<std::size_t>(d[layout::kApnServerLen], layout::kApnServerMax);
    const std::size_t u = std::min<std::size_t>(d[layout::kApnUserLen], layout::kApnUserMax);
    return layout::kApnTexts + (which >= 1 ? s : 0) + (which >= 2 ? u : 0);
}

// The common DNS field in connection record k (from 0).
std::size_t DnsAt(const Format& c, int k) { return layout::TcpRecord(k) + c.m_Off; }

// Takes the image as non-const because the time and text formats correct an out-of-range field in
// place while reading it.
std::string FromImage(SettingsImage& img, const SettingRow& row) {
    const Format& c = row.m_Format;
    uint8_t* d = img.m_Data.data();
    const std::size_t o = c.m_Off;
    switch (c.m_Kind) {
        case Fmt::None: return {};
        case Fmt::U16: return Dec(img.U16(o));
        case Fmt::U8: return Dec(d[o]);
        case Fmt::Hex: {
            char buf[8];
            std::snprintf(buf, sizeof buf, "0x%02x", d[o]);
            return buf;
        }
        case Fmt::Ip: return Ip(d + o);
        case Fmt::Mac: {
            char buf[24];
            std::snprintf(buf, sizeof buf, "%02X:%02X:%02X:%02X:%02X:%02X", d[o], d[o + 1], d[o + 2],
                          d[o + 3], d[o + 4], d[o + 5]);
            return buf;
        }
        case Fmt::Time: {
            // The limits are written back, so a stored 25:70 is shown as 23:59 and also stays
            // 23:59 in the image.
            if (d[o] > 23) d[o] = 23;
            if (d[o + 1] > 59) d[o + 1] = 59;
            char buf[8];
            std::snprintf(buf, sizeof buf, "%02u:%02u", d[o], d[o + 1]);
            return buf;
        }
        case Fmt::Counted: {
            if (d[o] > c.m_Max) d[o] = c.m_Max;
            const std::size_t len = d[o];
            d[o + 1 + len] = 0;  // inside the field: max < size
            return std::string(reinterpret_cast<const char*>(d + o + 1), len);
        }
        case Fmt::Apn: {
            // No terminator is written here, unlike for Counted: the next APN text may begin right
            // after this one and would lose its first character.
            if (d[o] > c.m_Max) d[o] = c.m_Max;
            return std::string(reinterpret_cast<const char*>(d + ApnStart(d, c.m_Shift)), d[o]);
        }
        case Fmt::Fixed: {
            // The scan below stops at m_Max even without a terminator; only rows with this flag
            // get one stored.
            if (c.m_Flags & kTermOnRead) d[o + c.m_Max] = 0;
            std::size_t n = 0;
            while (n < c.m_Max && d[o + n] != 0) ++n;
            return std::string(reinterpret_cast<const char*>(d + o), n);
        }
        case Fmt::ListCode: return ListEntry(row.m_List, d[o]);
        case Fmt::ListBits: {
            // With width 2 and shift 4, the mask is 3 and a byte of 0x20 gives code 2.
            const unsigned mask = (1u << c.m_Width) - 1u;
            return ListEntry(row.m_List, (d[o] >> c.m_Shift) & mask);
        }
        // Bit 4 wins over bit 3: 0x10 and 0x18 both give entry 2, 0x08 gives entry 1, and neither
        // bit gives entry 0.
        case Fmt::MacEth: return ListEntry(ListId::MacEth, (d[o] & 0x10) ? 2u : (d[o] >> 3) & 1u);
        case Fmt::WifiMode: {
            // The low two bits hold the list position plus one, which leaves 0 to mean no data.
            const unsigned v = d[o] & 3u;
            return v == 0 ? NoDataText() : ListEntry(ListId::WifiMode, v - 1);
        }
        case Fmt::ConnState: return d[o] < kConnStates.size() ? std::string(kConnStates[d[o]]) : NoDataText();
        case Fmt::Nibble: return Dec(d[o] & 0x0Fu);
        // Shows the address from the first connection record; ToImage keeps the records alike by
        // writing all of them.
        case Fmt::Dns3: return Ip(d + DnsAt(c, 0));
        case Fmt::Signal: return Dec(img.m_SignalStrength);
        case Fmt::Ber: return Dec(img.m_BitErrorRate);
        case Fmt::IdText: return img.m_ModemIdText;
    }
    return {};
}

// A number that cannot be read leaves its field as it was, but the list formats write even for an
// unknown word.
void ToImage(SettingsImage& img, const SettingRow& row, const std::string& text) {
    const Format& c = row.m_Format;
    uint8_t* d = img.m_Data.data();
    const std::size_t o = c.m_Off;
    uint64_t v = 0;
    std::size_t pos = 0;
    switch (c.m_Kind) {
        case Fmt::None: return;
        case Fmt::U16:
            if (ScanNumber(text, pos, 10, v)) img.SetU16(o, static_cast<uint16_t>(v & 0xFFFF));
            return;
        case Fmt::U8:
        // Takes a number although FromImage shows a name. Such a name has no leading digits, so
        // writing it back changes nothing.
        case Fmt::ConnState:
            if (ScanNumber(text, pos, 10, v)) d[o] = static_cast<uint8_t>(v & 0xFF);
            return;
        case Fmt::Signal:
            if (ScanNumber(text, pos, 10, v)) img.m_SignalStrength = static_cast<uint8_t>(v & 0xFF);
            return;
        case Fmt::Ber:
            if (ScanNumber(text, pos, 10, v)) img.m_BitErrorRate = static_cast<uint8_t>(v & 0xFF);
            return;
        case Fmt::Hex:
            if (ScanNumber(text, pos, 16, v)) d[o] = static_cast<uint8_t>(v & 0xFF);
            return;
        // Only the low four bits belong to this value; the high four are kept.
        case Fmt::Nibble:
            if (ScanNumber(text, pos, 10, v))
                d[o] = static_cast<uint8_t>((d[o] & 0xF0) | (v & 0x0F));
            return;
        case Fmt::Ip: PutParts(d + o, text, 10, '.', 4); return;
        case Fmt::Dns3:
            for (int k = 0; k < static_cast<int>(layout::kTcpConnCount); ++k) PutParts(d + DnsAt(c, k), text, 10, '.', 4);
            return;
        case Fmt::Mac: PutParts(d + o, text, 16, ':', 6); return;
        case Fmt::Time: PutParts(d + o, text, 10, ':', 2); return;
        case Fmt::Counted: {
            const std::size_t len = std::min<std::size_t>(text.size(), c.m_Max);
            d[o] = static_cast<uint8_t>(len);
            // Bytes after the new length keep their old content; the length byte alone says where
            // the text ends.
            std::copy_n(text.begin(), len, d + o + 1);
            return;
        }
        case Fmt::Apn: {
            const std::size_t len = std::min<std::size_t>(text.size(), c.m_Max);
            // Depends on the lengths of the earlier APN texts, so those must be stored first.
            // Changing one of them later moves the place where the following texts are read, not
            // their bytes.
            const std::size_t start = ApnStart(d, c.m_Shift);
            d[o] = static_cast<uint8_t>(len);
            std::copy_n(text.begin(), len, d + start);
            return;
        }
        case Fmt::Fixed: {
            const std::size_t len = std::min<std::size_t>(text.size(), c.m_Max);
            std::copy_n(text.begin(), len, d + o);
            // A text that fills the whole field gets no terminator. A shorter one gets a zero, and
            // the rest of the field is cleared only for rows with kZeroFill.
            if (len < c.m_Size) {
                d[o + len] = 0;
                if (c.m_Flags & kZeroFill) std::fill(d + o + len, d + o + c.m_Size, uint8_t{0});
            }
            return;
        }
        case Fmt::ListCode: d[o] = static_cast<uint8_t>(ListIndex(row.m_List, text)); return;
        case Fmt::ListBits: {
            const unsigned mask = ((1u << c.m_Width) - 1u) << c.m_Shift;
            const unsigned code = static_cast<unsigned>(ListIndex(row.m_List, text));
            // Neighbouring bits are kept. An unknown word's 255 is cut to all ones in the field,
            // which reads as no data only if the list has no entry for that code.
            d[o] = static_cast<uint8_t>((d[o] & ~mask) | ((code << c.m_Shift) & mask));
            return;
        }
        case Fmt::MacEth: {
            const int code = ListIndex(ListId::MacEth, text);
            // The factory entry sets bit 4 and clears bit 3; the other branch clears both, then
            // puts the code into bit 3.
            if (code == 2)
                d[o] = static_cast<uint8_t>((d[o] & ~0x08u) | 0x10u);
            else
                d[o] = static_cast<uint8_t>((d[o] & ~0x18u) | ((static_cast<unsigned>(code) & 1u) << 3));
            return;
        }
        case Fmt::WifiMode: {
            const unsigned code = static_cast<unsigned>(ListIndex(ListId::WifiMode, text));
            // Positions 0 to 2 are stored as 1 to 3. The no-data text is not in the list, so its
            // 255 becomes 256 % 4 = 0, the code FromImage shows as no data.
            d[o] = static_cast<uint8_t>((d[o] & ~0x03u) | ((code + 1u) % 4u));
            return;
        }
        case Fmt::IdText: img.m_ModemIdText = text; return;
    }
}

}  // namespace

// An id past the last list, such as ListId::Count, gives an empty list.
const std::vector<std::string>& FixedList(ListId id) {
    static const std::vector<std::string> kNone;
    const auto i = static_cast<std::size_t>(id);
    return i < Lists().size() ? Lists()[i] : kNone;
}

const std::string& NoDataText() {
    static const std::string text = Utf8ToCp1251(ZENTAVO_TR_NOOP("values", "Нет данных"));
    return text;
}

bool HasConversion(int paramId) {
    const SettingRow* row = FindSettingRow(paramId);
    return row && row->m_Format.m_Kind != Fmt::None;
}

// An empty result does not tell a completed write from a ParamId without a conversion;
// HasConversion does. When reading, `text` is ignored.
std::string ConvertValue(SettingsImage& image, ConvertDir dir, int paramId, const std::string& text) {
    const SettingRow* row = FindSettingRow(paramId);
    if (!row || row->m_Format.m_Kind == Fmt::None) return {};
    if (dir == ConvertDir::FromImage) return FromImage(image, *row);
    ToImage(image, *row, text);
    return {};
}

}  // namespace zentavo
