#include "params/value_format.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "params/cp1251.h"

namespace zentavo {
namespace {

// ---- lists -------------------------------------------------------------

struct ListText {
    ListId m_Id;
    std::array<const char*, 8> m_Entries;  // UTF-8 here, nullptr-terminated
};

constexpr ListText kLists[] = {
    {ListId::Enable, {"Запрещено", "Разрешено"}},
    {ListId::IpOrName, {"IP", "Domain Name"}},
    {ListId::DnsSource, {"Автоматический выбор", "Ручной ввод"}},
    {ListId::Protocol, {"Нет", "Ostrel", "Ostrel-клиент", "Прозрачный", "Ostrel-специальный"}},
    {ListId::IdType,
     {"Адрес системного блока", "Адрес контроллера", "CID сим-карты", "MAC-адрес",
      "Номер телефона сим-карты", "Заводской номер платы модема"}},
    {ListId::Baud, {"115200", "57600", "38400", "19200", "9600", "4800", "2400", "1200"}},
    {ListId::EthConn, {"Выключено", "Сервер", "Клиент"}},
    {ListId::WifiConn, {"Выключено", "Клиент", "Сервер", "Сервер+Клиент"}},
    {ListId::IpAssign, {"Статический", "Динамический"}},
    {ListId::WifiMode, {"Station mode", "SoftAP", "SoftAP+Station mode"}},
    {ListId::Encryption, {"OPEN", "WPA_PSK", "WPA2_PSK", "WPA_WPA2_PSK"}},
    {ListId::YesNo, {"Нет", "Да"}},
    {ListId::MacUser, {"Пользовательский", "Заводской"}},
    {ListId::MacEth, {"Универсальный", "Локальный", "Заводской"}},
    {ListId::Event, {"Нет", "Положительный фронт", "Отрицательный фронт", "Любой фронт"}},
};

constexpr std::array<const char*, 7> kConnStates = {
    "NO_ACTIVE_CONNECTION",         "GSM_CONNECTION_ACTIVE",
    "TCP_CONNECTION_ACTIVE",        "WAIT_BEFORE_CLOSE_GSM_CONNECTION",
    "CLIENT_TCP_CONNECTION_ACTIVE", "SERVER_TCP_CONNECTION_ACTIVE",
    "CLIENT_AND_SERVER_TCP_CONNECTION_ACTIVE",
};

using ListCache = std::array<std::vector<std::string>, static_cast<std::size_t>(ListId::Count)>;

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

// ---- the ParamId table ---------------------------------------------------

enum class Fmt : uint8_t {
    None, U16, U8, Hex, Ip, Mac, Time, Counted, Apn, Fixed, ListCode, ListBits,
    MacEth, WifiMode, ConnState, Nibble, Dns3, Signal, Ber, IdText
};

constexpr uint8_t kZeroFill = 1;    // FixedText: zero the bytes after the terminator
constexpr uint8_t kTermOnRead = 2;  // FixedText: from-image puts a zero at position max

struct Conv {
    Fmt m_Fmt = Fmt::None;
    uint16_t m_Off = 0;
    uint8_t m_Size = 0;   // field size (texts)
    uint8_t m_Max = 0;    // maximum characters (texts)
    ListId m_List = ListId::None;
    uint8_t m_Shift = 0;  // bit fields; APN: which text
    uint8_t m_Width = 0;
    uint8_t m_Flags = 0;
};

constexpr int kMaxParamId = 286;

// Image layout: blocks and records.
constexpr uint16_t kTcpRec = 343;     // TCP client record c at 343 + 51c
constexpr uint16_t kEth = 816;
constexpr uint16_t kEthNc = 895;
constexpr uint16_t kEthRec = 934;     // Ethernet client record n at 934 + 43(n-1)
constexpr uint16_t kEvents = 1111;    // alarm event record k at 1111 + 20k
constexpr uint16_t kAlarm = 1063;
constexpr uint16_t kWifi = 1311;
constexpr uint16_t kSta = 1343;
constexpr uint16_t kAp = 1479;

constexpr Conv Num(Fmt f, int off) { Conv c; c.m_Fmt = f; c.m_Off = static_cast<uint16_t>(off); return c; }
constexpr Conv Text(Fmt f, int off, int size, int max, uint8_t flags = 0) {
    Conv c = Num(f, off);
    c.m_Size = static_cast<uint8_t>(size);
    c.m_Max = static_cast<uint8_t>(max);
    c.m_Flags = flags;
    return c;
}
constexpr Conv Code(int off, ListId l) { Conv c = Num(Fmt::ListCode, off); c.m_List = l; return c; }
constexpr Conv Bits(int off, ListId l, int shift, int width) {
    Conv c = Num(Fmt::ListBits, off);
    c.m_List = l;
    c.m_Shift = static_cast<uint8_t>(shift);
    c.m_Width = static_cast<uint8_t>(width);
    return c;
}

constexpr std::array<Conv, kMaxParamId + 1> MakeTable() {
    std::array<Conv, kMaxParamId + 1> t{};
    t[1] = Num(Fmt::U16, 0);
    t[2] = Num(Fmt::U8, 2);
    t[3] = Code(3, ListId::Enable);
    t[4] = Text(Fmt::Counted, 4, 64, 63);
    t[5] = Num(Fmt::U16, 73);
    t[6] = Num(Fmt::U8, 75);
    for (int i = 0; i < 3; ++i) {
        t[8 + i] = Text(Fmt::Apn, 76 + i, 0, i == 0 ? 63 : 31);
        t[8 + i].m_Shift = static_cast<uint8_t>(i);
    }
    t[11] = Num(Fmt::Ip, 69);
    t[12] = Num(Fmt::U16, 207);
    t[13] = Text(Fmt::Counted, 209, 20, 19);
    t[14] = Code(230, ListId::Enable);
    t[15] = Code(231, ListId::Enable);
    t[17] = Num(Fmt::U16, 232);
    t[18] = Num(Fmt::U16, 234);
    t[20] = Num(Fmt::U16, 236);
    t[21] = Num(Fmt::U16, 238);
    t[23] = Num(Fmt::U8, 240);
    t[24] = Num(Fmt::Time, 241);
    t[25] = Text(Fmt::Counted, 243, 64, 63);
    t[27] = Code(327, ListId::Enable);
    t[28] = Text(Fmt::Fixed, 308, 17, 16, kZeroFill);
    t[29] = Num(Fmt::U16, 328);
    t[30] = Num(Fmt::U8, 330);
    t[31] = Num(Fmt::U8, 331);
    // TCP client records: record 0 (single client) and connections 1..3.
    for (int c = 0; c < 4; ++c) {
        const int r = kTcpRec + 51 * c;
        // ParamIds of record 0, or 216 + 10c ... 224 + 10c for connection c.
        auto at = [&](int id0, int idc) { return c == 0 ? id0 : idc + 10 * c; };
        t[at(33, 216)] = Code(r + 0, ListId::Enable);
        t[at(34, 217)] = Code(r + 7, ListId::IpOrName);
        t[at(36, 219)] = Num(Fmt::Ip, r + 1);
        t[at(38, 221)] = Text(Fmt::Fixed, r + 19, 32, 32, kZeroFill);
        t[at(39, 222)] = Code(r + 8, ListId::DnsSource);
        t[at(42, 223)] = Num(Fmt::U16, r + 5);
        t[at(43, 224)] = Num(Fmt::U16, r + 17);
    }
    t[40] = Num(Fmt::Ip, kTcpRec + 9);
    t[41] = Num(Fmt::Ip, kTcpRec + 13);
    t[255] = Num(Fmt::Dns3, 9);
    t[256] = Num(Fmt::Dns3, 13);
    t[45] = Num(Fmt::ConnState, 547);
    t[46] = Num(Fmt::ConnState, 548);
    for (int i = 0; i < 8; ++i) {
        t[48 + i] = Text(Fmt::Fixed, 640 + 17 * i, 17, 16, kZeroFill | kTermOnRead);
        t[57 + i] = Num(Fmt::Ip, 776 + 4 * i);
    }
    t[66] = Num(Fmt::Signal, 0);
    t[67] = Num(Fmt::Ber, 0);
    t[69] = Code(808, ListId::IdType);
    t[70] = Num(Fmt::IdText, 0);
    t[71] = Code(549, ListId::Protocol);
    t[72] = Code(809, ListId::Baud);
    // Ethernet and Ethernet without client: the same flag byte.
    t[74] = Bits(kEth, ListId::EthConn, 0, 2);
    t[82] = Bits(kEth, ListId::IpAssign, 2, 1);
    t[88] = Num(Fmt::MacEth, kEth);
    t[76] = Num(Fmt::Ip, kEth + 1);
    t[77] = Num(Fmt::U16, kEth + 5);
    t[78] = Num(Fmt::U16, kEth + 7);
    t[80] = Num(Fmt::Ip, kEth + 9);
    t[81] = Num(Fmt::U16, kEth + 13);
    t[84] = Num(Fmt::Ip, kEth + 15);
    t[85] = Num(Fmt::Ip, kEth + 19);
    t[86] = Num(Fmt::Ip, kEth + 23);
    t[89] = Num(Fmt::Mac, kEth + 27);
    t[90] = Num(Fmt::Mac, kEth + 33);
    t[259] = Bits(kEthNc, ListId::EthConn, 0, 2);
    t[263] = Bits(kEthNc, ListId::IpAssign, 2, 1);
    t[269] = Num(Fmt::MacEth, kEthNc);
    t[261] = Num(Fmt::Ip, kEthNc + 1);
    t[262] = Num(Fmt::U16, kEthNc + 5);
    t[265] = Num(Fmt::Ip, kEthNc + 7);
    t[266] = Num(Fmt::Ip, kEthNc + 11);
    t[267] = Num(Fmt::Ip, kEthNc + 15);
    t[270] = Num(Fmt::Mac, kEthNc + 19);
    t[271] = Num(Fmt::Mac, kEthNc + 25);
    for (int n = 0; n < 3; ++n) {
        const int r = kEthRec + 43 * n;
        t[273 + 5 * n] = Bits(r + 2, ListId::Enable, 0, 1);
        t[274 + 5 * n] = Num(Fmt::Ip, r + 3);
        t[275 + 5 * n] = Num(Fmt::U16, r + 7);
        t[276 + 5 * n] = Num(Fmt::U16, r + 9);
    }
    t[92] = Text(Fmt::Fixed, 554, 65, 64);
    t[93] = Num(Fmt::Hex, 553);
    t[95] = Num(Fmt::Hex, 633);
    t[96] = Num(Fmt::Hex, 632);
    t[112] = Num(Fmt::Hex, 631);
    for (int s = 0; s < 6; ++s) {
        t[99 + s] = Num(Fmt::Hex, 619 + s);
        t[106 + s] = Num(Fmt::Hex, 625 + s);
    }
    t[114] = Text(Fmt::Fixed, kAlarm, 16, 15, kZeroFill | kTermOnRead);
    t[115] = Text(Fmt::Fixed, kAlarm + 16, 32, 31, kZeroFill | kTermOnRead);
    for (int k = 0; k < 10; ++k) {
        const int r = kEvents + 20 * k;
        t[118 + 6 * k] = Code(r, ListId::Event);
        t[119 + 6 * k] = Num(Fmt::U8, r + 1);
        t[120 + 6 * k] = Num(Fmt::U8, r + 2);
        t[121 + 6 * k] = Num(Fmt::U8, r + 3);
        t[122 + 6 * k] = Text(Fmt::Fixed, r + 4, 16, 15, kZeroFill | kTermOnRead);
    }
    t[178] = Num(Fmt::WifiMode, kWifi);
    t[179] = Bits(kWifi, ListId::WifiConn, 2, 2);
    t[181] = Num(Fmt::Ip, kWifi + 1);
    t[182] = Num(Fmt::U16, kWifi + 5);
    t[183] = Num(Fmt::U16, kWifi + 7);
    t[184] = Num(Fmt::U8, kWifi + 9);
    t[186] = Num(Fmt::Ip, kWifi + 10);
    t[187] = Num(Fmt::Ip, kWifi + 14);
    t[188] = Num(Fmt::U16, kWifi + 18);
    t[189] = Num(Fmt::U16, kWifi + 20);
    t[190] = Num(Fmt::U8, kWifi + 22);
    t[195] = Bits(kSta, ListId::IpAssign, 0, 1);
    t[201] = Bits(kSta, ListId::MacUser, 2, 1);
    t[192] = Text(Fmt::Fixed, kSta + 1, 33, 32);
    t[193] = Text(Fmt::Fixed, kSta + 34, 65, 64);
    t[194] = Num(Fmt::Mac, kSta + 99);
    t[202] = Num(Fmt::Mac, kSta + 105);
    t[203] = Num(Fmt::Mac, kSta + 111);
    t[197] = Num(Fmt::Ip, kSta + 117);
    t[198] = Num(Fmt::Ip, kSta + 121);
    t[199] = Num(Fmt::Ip, kSta + 125);
    t[210] = Bits(kAp, ListId::IpAssign, 0, 1);
    t[221] = Bits(kAp, ListId::MacUser, 2, 1);
    t[207] = Num(Fmt::Nibble, kAp + 1);
    t[208] = Bits(kAp + 1, ListId::Encryption, 4, 2);
    t[209] = Bits(kAp + 1, ListId::YesNo, 6, 1);
    t[213] = Bits(kAp + 1, ListId::YesNo, 7, 1);
    t[205] = Text(Fmt::Fixed, kAp + 2, 33, 32);
    t[206] = Text(Fmt::Fixed, kAp + 35, 65, 64);
    t[217] = Num(Fmt::Ip, kAp + 100);
    t[218] = Num(Fmt::Ip, kAp + 104);
    t[219] = Num(Fmt::Ip, kAp + 108);
    t[212] = Num(Fmt::U16, kAp + 112);
    t[214] = Num(Fmt::Ip, kAp + 114);
    t[215] = Num(Fmt::Ip, kAp + 118);
    t[222] = Num(Fmt::Mac, kAp + 122);
    t[223] = Num(Fmt::Mac, kAp + 128);
    return t;
}

constexpr auto kTable = MakeTable();

// Every field lies inside the image.
constexpr bool FieldsInBounds() {
    for (const auto& c : kTable) {
        std::size_t end = c.m_Off;
        switch (c.m_Fmt) {
            case Fmt::U16: end += 2; break;
            case Fmt::Ip: end += 4; break;
            case Fmt::Mac: end += 6; break;
            case Fmt::Time: end += 2; break;
            case Fmt::Counted: end += 1u + c.m_Size; break;
            case Fmt::Fixed: end += c.m_Size; break;
            case Fmt::Dns3: end = kTcpRec + 51 * 3 + c.m_Off + 4; break;
            default: end += 1; break;
        }
        if (end > SettingsImage::kSize) return false;
        if (c.m_Fmt == Fmt::Fixed && (c.m_Max > c.m_Size)) return false;
        if (c.m_Fmt == Fmt::Counted && c.m_Max >= c.m_Size) return false;
    }
    return true;
}
static_assert(FieldsInBounds(), "a converted field lies outside the settings image");

// ---- scanning, the way the C scanf conversions read --------------------

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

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
    std::size_t p = pos;
    while (p < s.size() && IsBlank(s[p])) ++p;
    bool neg = false;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) {
        neg = s[p] == '-';
        ++p;
    }
    if (base == 16 && p + 1 < s.size() && s[p] == '0' && (s[p + 1] == 'x' || s[p + 1] == 'X') &&
        p + 2 < s.size() && DigitOf(s[p + 2], 16) >= 0)
        p += 2;
    uint64_t v = 0;
    bool any = false, over = false;
    while (p < s.size()) {
        int d = DigitOf(s[p], base);
        if (d < 0) break;
        any = true;
        if (v > (UINT64_MAX - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) over = true;
        else v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        ++p;
    }
    if (!any) return false;
    if (over) v = UINT64_MAX;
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

void PutParts(uint8_t* b, std::string_view text, int base, char sep, int n) {
    uint64_t v[6] = {};
    const int got = ScanParts(text, base, sep, v, n);
    for (int i = 0; i < got; ++i) b[i] = static_cast<uint8_t>(v[i] & 0xFF);
}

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

std::string FromImage(SettingsImage& img, const Conv& c) {
    uint8_t* d = img.m_Data.data();
    const std::size_t o = c.m_Off;
    switch (c.m_Fmt) {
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
            if (d[o] > c.m_Max) d[o] = c.m_Max;
            const std::size_t s = std::min<std::size_t>(d[76], 63);
            const std::size_t u = std::min<std::size_t>(d[77], 31);
            const std::size_t start = 79 + (c.m_Shift >= 1 ? s : 0) + (c.m_Shift >= 2 ? u : 0);
            return std::string(reinterpret_cast<const char*>(d + start), d[o]);
        }
        case Fmt::Fixed: {
            if (c.m_Flags & kTermOnRead) d[o + c.m_Max] = 0;
            std::size_t n = 0;
            while (n < c.m_Max && d[o + n] != 0) ++n;
            return std::string(reinterpret_cast<const char*>(d + o), n);
        }
        case Fmt::ListCode: return ListEntry(c.m_List, d[o]);
        case Fmt::ListBits: {
            const unsigned mask = (1u << c.m_Width) - 1u;
            return ListEntry(c.m_List, (d[o] >> c.m_Shift) & mask);
        }
        case Fmt::MacEth: return ListEntry(ListId::MacEth, (d[o] & 0x10) ? 2u : (d[o] >> 3) & 1u);
        case Fmt::WifiMode: {
            const unsigned v = d[o] & 3u;
            return v == 0 ? NoDataText() : ListEntry(ListId::WifiMode, v - 1);
        }
        case Fmt::ConnState: return d[o] < kConnStates.size() ? std::string(kConnStates[d[o]]) : NoDataText();
        case Fmt::Nibble: return Dec(d[o] & 0x0Fu);
        case Fmt::Dns3: return Ip(d + kTcpRec + 51 + o);
        case Fmt::Signal: return Dec(img.m_SignalStrength);
        case Fmt::Ber: return Dec(img.m_BitErrorRate);
        case Fmt::IdText: return img.m_ModemIdText;
    }
    return {};
}

void ToImage(SettingsImage& img, const Conv& c, const std::string& text) {
    uint8_t* d = img.m_Data.data();
    const std::size_t o = c.m_Off;
    uint64_t v = 0;
    std::size_t pos = 0;
    switch (c.m_Fmt) {
        case Fmt::None: return;
        case Fmt::U16:
            if (ScanNumber(text, pos, 10, v)) img.SetU16(o, static_cast<uint16_t>(v & 0xFFFF));
            return;
        case Fmt::U8:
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
        case Fmt::Nibble:
            if (ScanNumber(text, pos, 10, v))
                d[o] = static_cast<uint8_t>((d[o] & 0xF0) | (v & 0x0F));
            return;
        case Fmt::Ip: PutParts(d + o, text, 10, '.', 4); return;
        case Fmt::Dns3:
            for (int r = 1; r <= 3; ++r) PutParts(d + kTcpRec + 51 * r + o, text, 10, '.', 4);
            return;
        case Fmt::Mac: PutParts(d + o, text, 16, ':', 6); return;
        case Fmt::Time: PutParts(d + o, text, 10, ':', 2); return;
        case Fmt::Counted: {
            const std::size_t len = std::min<std::size_t>(text.size(), c.m_Max);
            d[o] = static_cast<uint8_t>(len);
            std::copy_n(text.begin(), len, d + o + 1);
            return;
        }
        case Fmt::Apn: {
            const std::size_t len = std::min<std::size_t>(text.size(), c.m_Max);
            const std::size_t s = std::min<std::size_t>(d[76], 63);
            const std::size_t u = std::min<std::size_t>(d[77], 31);
            const std::size_t start = 79 + (c.m_Shift >= 1 ? s : 0) + (c.m_Shift >= 2 ? u : 0);
            d[o] = static_cast<uint8_t>(len);
            std::copy_n(text.begin(), len, d + start);
            return;
        }
        case Fmt::Fixed: {
            const std::size_t len = std::min<std::size_t>(text.size(), c.m_Max);
            std::copy_n(text.begin(), len, d + o);
            if (len < c.m_Size) {
                d[o + len] = 0;
                if (c.m_Flags & kZeroFill) std::fill(d + o + len, d + o + c.m_Size, uint8_t{0});
            }
            return;
        }
        case Fmt::ListCode: d[o] = static_cast<uint8_t>(ListIndex(c.m_List, text)); return;
        case Fmt::ListBits: {
            const unsigned mask = ((1u << c.m_Width) - 1u) << c.m_Shift;
            const unsigned code = static_cast<unsigned>(ListIndex(c.m_List, text));
            d[o] = static_cast<uint8_t>((d[o] & ~mask) | ((code << c.m_Shift) & mask));
            return;
        }
        case Fmt::MacEth: {
            const int code = ListIndex(ListId::MacEth, text);
            if (code == 2)
                d[o] = static_cast<uint8_t>((d[o] & ~0x08u) | 0x10u);
            else
                d[o] = static_cast<uint8_t>((d[o] & ~0x18u) | ((static_cast<unsigned>(code) & 1u) << 3));
            return;
        }
        case Fmt::WifiMode: {
            const unsigned code = static_cast<unsigned>(ListIndex(ListId::WifiMode, text));
            d[o] = static_cast<uint8_t>((d[o] & ~0x03u) | ((code + 1u) % 4u));
            return;
        }
        case Fmt::IdText: img.m_ModemIdText = text; return;
    }
}

}  // namespace

const std::vector<std::string>& FixedList(ListId id) {
    static const std::vector<std::string> kNone;
    const auto i = static_cast<std::size_t>(id);
    return i < Lists().size() ? Lists()[i] : kNone;
}

const std::string& NoDataText() {
    static const std::string text = Utf8ToCp1251("Нет данных");
    return text;
}

bool HasConversion(int paramId) {
    return paramId >= 1 && paramId <= kMaxParamId &&
           kTable[static_cast<std::size_t>(paramId)].m_Fmt != Fmt::None;
}

std::string ConvertValue(SettingsImage& image, ConvertDir dir, int paramId, const std::string& text) {
    if (!HasConversion(paramId)) return {};
    const Conv& c = kTable[static_cast<std::size_t>(paramId)];
    if (dir == ConvertDir::FromImage) return FromImage(image, c);
    ToImage(image, c, text);
    return {};
}

}  // namespace zentavo
