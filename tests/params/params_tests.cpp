// Value formats, the default image and the Windows-1251 conversion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "params/cp1251.h"
#include "params/settings_image.h"
#include "params/value_format.h"

namespace zentavo {
namespace {

// Checks how setting values travel between text and the bytes of a SettingsImage, and how text
// travels between UTF-8 and Windows-1251. Test literals are UTF-8, so W() converts them before
// they meet ConvertValue(), which works in Windows-1251. Most conversion tests start from
// Defaults(), write a text by ParamId with To(), compare raw bytes at fixed offsets and read the
// text back with From(). Reading can itself correct bytes in the image, so the order of writes,
// byte checks and reads matters.
std::string W(const char* utf8) { return Utf8ToCp1251(utf8); }

// A fresh image per call, so bytes changed by one case never reach the next. Cases with unparsable
// text rely on these values: "abc" for ParamId 1 must still read 1440.
SettingsImage Defaults() {
    SettingsImage img;
    img.SetDefaults();
    return img;
}

// Takes a non-const image because reading may write to it: lengths and times out of range are
// limited in place.
std::string From(SettingsImage& img, int id) { return ConvertValue(img, ConvertDir::FromImage, id); }
void To(SettingsImage& img, int id, const std::string& t) { ConvertValue(img, ConvertDir::ToImage, id, t); }

// ---- cp1251 -------------------------------------------------------------

TEST(Cp1251, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    // Covers 254 values. Byte 0x98 is left out because it decodes to U+FFFD, which has no
    // Windows-1251 byte to return to.
    for (int b = 1; b < 256; ++b)
        if (b != 0x98) all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
}

// 0xC0 and 0xFF are the two ends of the run from "А" to "я"; the line with "Ё" and "№" covers
// characters that lie outside that run.
TEST(Cp1251, KnownTexts) {
    EXPECT_EQ(Utf8ToCp1251("Нет данных"), "\xCD\xE5\xF2 \xE4\xE0\xED\xED\xFB\xF5");
    EXPECT_EQ(Utf8ToCp1251("Ёё№’"), "\xA8\xB8\xB9\x92");
    EXPECT_EQ(Cp1251ToUtf8("\xC0\xFF"), "Ая");
    EXPECT_EQ(Cp1251ToUtf8("\x98"), "\uFFFD");
}

// A character with no counterpart gives one question mark whatever its UTF-8 length, three bytes
// or four. After a bad continuation the offending byte is read again as a character of its own,
// which is why the "x" survives.
TEST(Cp1251, UnmappableAndBrokenInputBecomesQuestionMarks) {
    EXPECT_EQ(Utf8ToCp1251("a日b"), "a?b");
    EXPECT_EQ(Utf8ToCp1251("\xD0"), "?");          // cut sequence
    EXPECT_EQ(Utf8ToCp1251("\xD0x"), "?x");        // bad continuation
    EXPECT_EQ(Utf8ToCp1251("\xFF\xFE"), "??");
    EXPECT_EQ(Utf8ToCp1251("😀"), "?");
}

// ---- the default image ----------------------------------------------------

TEST(SettingsImageDefaults, NonZeroFieldsAndSideValues) {
    SettingsImage img;
    // Junk in the bytes and in the signal strength shows that SetDefaults() also clears what it
    // does not set.
    img.m_Data.fill(0xEE);
    img.m_SignalStrength = 9;
    img.SetDefaults();
    // Two-byte numbers are stored low byte first: 0xA0, 0x05 at offset 0 is 0x05A0, or 1440. The
    // zero entries at the end would still read 0xEE if the fill had survived.
    struct { std::size_t off; uint8_t v; } bytes[] = {
        {0, 0xA0}, {1, 0x05}, {2, 5}, {73, 10}, {75, 5}, {232, 40}, {234, 16}, {236, 40},
        {238, 16}, {325, 1}, {326, 16}, {327, 1}, {328, 0x58}, {329, 0x02}, {331, 30},
        {360, 10}, {411, 10}, {462, 10}, {513, 10}, {553, 1}, {554, 'G'}, {579, '?'}, {580, 0},
        {633, 3}, {1623, 15}, {3, 0}, {1622, 0}, {816, 0}};
    for (auto b : bytes) EXPECT_EQ(img.m_Data[b.off], b.v) << "offset " << b.off;
    int nonZero = 0;
    for (auto b : img.m_Data) nonZero += b != 0;
    // Counting the whole image catches a stray default at an offset not listed above. The request
    // string takes offsets 554 to 579, which is 26 bytes, with its terminator at 580.
    EXPECT_EQ(nonZero, 22 + 26);  // the numeric fields plus the request string
    EXPECT_EQ(img.m_ModemIdText, W("Нет данных"));
    EXPECT_EQ(img.m_SignalStrength, 0);
}

// ---- conversions: one table of edge cases --------------------------------

struct Case {
    int id;
    std::string text;       // UTF-8 here
    std::size_t off;        // where the expected bytes start
    // Its length also sets how many bytes the preset fills.
    std::vector<uint8_t> bytes;
    // What reading gives after the write, which may differ from the text put in: "70000" comes
    // back as "4464".
    std::string shown;      // UTF-8 here
    int preset = -1;        // fills the expected span before the conversion
    int guard = -1;         // offset that must not change
};

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }
// Iterator-range construction keeps embedded zero bytes, which the cases with a terminator depend
// on.
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Numbers wrap to their field: 70000 - 65536 = 4464 in two bytes, 300 - 256 = 44 in one. A short
// address such as "10.1" zeroes the third byte and leaves the fourth alone. ParamIds 74, 82 and 88
// share byte 816, taking bits 0-1, 2 and 3-4, so writing "Заводской" over 0x0F puts code 2 in bits
// 3-4 and gives 0x17, the low three bits kept. For ParamId 92 the old string's bytes stay behind
// the new terminator, while ParamId 231 has zeroes there.
std::vector<Case> Cases() {
    // Both are longer than their fields: 70 digits are cut to 63 behind a length byte, 20 digits
    // to 16 followed by a terminator.
    const std::string d70 = Repeat('7', 70), d20 = "12345678901234567890";
    // 32 characters fill ParamId 38 with no terminator, ending at 393, so guard 394 is the next
    // byte. The 40 are cut to 32 with a terminator at 1376, so guard 1377 follows it.
    const std::string n32 = Repeat('n', 32), s40 = Repeat('s', 40);
    return {
        {1, "1440", 0, {0xA0, 0x05}, "1440"},
        {1, "70000", 0, {0x70, 0x11}, "4464"},
        {1, "-1", 0, {0xFF, 0xFF}, "65535"},
        {1, "  12abc", 0, {12, 0}, "12"},
        {1, "abc", 0, {0xA0, 0x05}, "1440"},
        {2, "300", 2, {44}, "44"},
        {2, "zz", 2, {5}, "5"},
        {2, "-1", 2, {255}, "255"},
        {11, "192.168.0.1", 69, {0xC0, 0xA8, 0x00, 0x01}, "192.168.0.1"},
        {11, "10.1", 69, {10, 1, 0, 0xA5}, "10.1.0.165", -1, 72},
        {57, "1.2.3.4", 776, {1, 2, 3, 4}, "1.2.3.4"},
        {93, "0x1f", 553, {0x1F}, "0x1f"},
        {93, "1f", 553, {0x1F}, "0x1f"},
        {93, "1F", 553, {0x1F}, "0x1f"},
        {93, "0x123", 553, {0x23}, "0x23"},
        {93, "xyz", 553, {0x01}, "0x01"},
        {89, "a:b:c:d:e:f", 843, {10, 11, 12, 13, 14, 15}, "0A:0B:0C:0D:0E:0F"},
        {24, "7:5", 241, {7, 5}, "07:05"},
        {4, d70, 4, {63, '7'}, d70.substr(0, 63)},
        {13, "+7916", 209, {5, '+', '7', '9', '1', '6'}, "+7916"},
        {28, d20, 308, Bytes(d20.substr(0, 16) + std::string(1, '\0')), d20.substr(0, 16)},
        {38, n32, 362, Bytes(n32), n32, -1, 394},
        {231, "ab", 413, {'a', 'b', 0, 0}, "ab", 'x'},
        {3, "Разрешено", 3, {1}, "Разрешено"},
        {3, "Разрешено ", 3, {255}, "Нет данных"},
        {273, "Разрешено ", 936, {0xFF}, "Разрешено", 0xFE},
        {273, "Запрещено", 936, {0xFE}, "Запрещено", 0xFF},
        {72, "9600", 809, {4}, "9600"},
        {192, s40, 1344, Bytes(Repeat('s', 32) + std::string(1, '\0')), Repeat('s', 32), -1, 1377},
        {92, "GET /x", 554, Bytes(std::string("GET /x\0pane", 11)), "GET /x"},
        {74, "Клиент", 816, {0xFE}, "Клиент", 0xFC},
        {74, "???", 816, {0xFF}, "Нет данных", 0xFC},
        {82, "Динамический", 816, {0x07}, "Динамический", 0x03},
        {88, "Заводской", 816, {0x17}, "Заводской", 0x0F},
        {88, "Локальный", 816, {0x0B}, "Локальный", 0x13},
        {88, "Универсальный", 816, {0x03}, "Универсальный", 0x1B},
        {269, "???", 895, {0x08}, "Локальный", 0x10},
        {178, "SoftAP", 1311, {0xFE}, "SoftAP", 0xFC},
        {178, "SoftAP+Station mode", 1311, {0x03}, "SoftAP+Station mode"},
        {178, "x", 1311, {0xFC}, "Нет данных", 0xFF},
        {179, "Сервер+Клиент", 1311, {0x0D}, "Сервер+Клиент", 0x01},
        {207, "17", 1480, {0xF1}, "1", 0xF0},
        {208, "WPA2_PSK", 1480, {0xA5}, "WPA2_PSK", 0x85},
        {209, "Да", 1480, {0x40}, "Да", 0x00},
        {213, "Да", 1480, {0x80}, "Да", 0x00},
        {201, "Заводской", 1343, {0x05}, "Заводской", 0x01},
        {118, "Любой фронт", 1111, {3}, "Любой фронт"},
        {45, "3", 547, {3}, "WAIT_BEFORE_CLOSE_GSM_CONNECTION"},
        {45, "9", 547, {9}, "Нет данных"},
    };
}

TEST(ConvertValue, EdgeCasesTable) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE("ParamId " + std::to_string(c.id) + " text '" + c.text + "'");
        SettingsImage img = Defaults();
        // For fields that own only some bits, the preset puts known values in the neighbouring
        // bits, so the expected byte shows whether they were kept.
        if (c.preset >= 0)
            for (std::size_t i = 0; i < c.bytes.size(); ++i)
                img.m_Data[c.off + i] = static_cast<uint8_t>(c.preset);
        if (c.guard >= 0) img.m_Data[static_cast<std::size_t>(c.guard)] = 0xA5;
        To(img, c.id, W(c.text.c_str()));
        // The bytes are compared before From() runs, since reading could correct them and hide a
        // bad write.
        for (std::size_t i = 0; i < c.bytes.size(); ++i)
            EXPECT_EQ(img.m_Data[c.off + i], c.bytes[i]) << "byte " << i;
        if (c.guard >= 0) {
            EXPECT_EQ(img.m_Data[static_cast<std::size_t>(c.guard)], 0xA5);
        }
        EXPECT_EQ(From(img, c.id), W(c.shown.c_str()));
    }
}

// Covers ids outside the table, such as 0 and -1, and headings such as 7, the parent of the APN
// rows. The copy is taken before the read, so neither direction may touch the image.
TEST(ConvertValue, RowsWithoutConversionDoNothing) {
    for (int id : {0, 7, 16, 257, 287, -1, 1000}) {
        SettingsImage img = Defaults();
        const SettingsImage before = img;
        EXPECT_EQ(From(img, id), "");
        To(img, id, "123");
        EXPECT_EQ(img.m_Data, before.m_Data) << id;
        EXPECT_FALSE(HasConversion(id));
    }
}

// Limits apply to the stored bytes as well as to the text, so the image agrees with what was
// shown.
TEST(ConvertValue, FromImageClampsWhatItShows) {
    SettingsImage img = Defaults();
    img.m_Data[241] = 25;
    img.m_Data[242] = 70;
    EXPECT_EQ(From(img, 24), "23:59");
    EXPECT_EQ(img.m_Data[241], 23);
    EXPECT_EQ(img.m_Data[242], 59);

    img.m_Data[209] = 200;  // SMS centre length beyond its 19
    // Fills 210 to 229, one byte more than the 19 allowed. The text keeps 210 to 228, and 229 must
    // turn from 'a' into the terminator.
    for (int i = 0; i < 20; ++i) img.m_Data[210 + static_cast<std::size_t>(i)] = 'a';
    EXPECT_EQ(From(img, 13), std::string(19, 'a'));
    EXPECT_EQ(img.m_Data[209], 19);
    EXPECT_EQ(img.m_Data[229], 0);  // the terminator inside the field
    EXPECT_EQ(img.m_Data[230], 0);  // the next field untouched (it was 0)

    // A full alarm text field gets its terminator at the maximum.
    for (int i = 0; i < 16; ++i) img.m_Data[1063 + static_cast<std::size_t>(i)] = '5';
    // The field spans 1063 to 1078, so the terminator replaces its sixteenth '5'. This 'X' belongs
    // to the next field and must stay.
    img.m_Data[1079] = 'X';
    EXPECT_EQ(From(img, 114), std::string(15, '5'));
    EXPECT_EQ(img.m_Data[1078], 0);
    EXPECT_EQ(img.m_Data[1079], 'X');
}

// Three length bytes at 76 to 78 precede one shared text area at 79. A text starts where the
// lengths before it end, so "gsm" begins at 79 + 8 = 87 and the password at 90.
TEST(ConvertValue, ApnAreaIsPackedInRowOrder) {
    SettingsImage img = Defaults();
    To(img, 8, "internet");
    To(img, 9, "gsm");
    To(img, 10, std::string(40, 'p'));
    EXPECT_EQ(img.m_Data[76], 8);
    EXPECT_EQ(img.m_Data[77], 3);
    EXPECT_EQ(img.m_Data[78], 31);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&img.m_Data[79]), 11), "internetgsm");
    EXPECT_EQ(From(img, 9), "gsm");
    EXPECT_EQ(From(img, 10), std::string(31, 'p'));

    // A shorter server alone moves where the other two start, not their bytes.
    To(img, 8, "web");
    EXPECT_EQ(From(img, 8), "web");
    EXPECT_EQ(From(img, 9), "ern");
    // Converting all three again in order rebuilds the area.
    To(img, 9, "gsm");
    To(img, 10, "pw");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&img.m_Data[79]), 8), "webgsmpw");

    // Overlong stored lengths are limited before use and in the image.
    img.m_Data[76] = 200;
    img.m_Data[77] = 200;
    EXPECT_EQ(From(img, 8).size(), 63u);
    EXPECT_EQ(img.m_Data[76], 63);
    EXPECT_EQ(From(img, 9).size(), 31u);
}

TEST(ConvertValue, CommonDnsGoesToAllThreeConnections) {
    SettingsImage img = Defaults();
    To(img, 255, "8.8.4.4");
    To(img, 256, "1.1");
    // The three connection records lie 51 bytes apart. The first DNS address takes record bytes 9
    // to 12, the second starts at 13, where "1.1" gives 1, 1, 0.
    for (std::size_t rec : {394u, 445u, 496u}) {
        EXPECT_EQ(img.m_Data[rec + 9], 8);
        EXPECT_EQ(img.m_Data[rec + 12], 4);
        EXPECT_EQ(img.m_Data[rec + 13], 1);
        EXPECT_EQ(img.m_Data[rec + 14], 1);
        EXPECT_EQ(img.m_Data[rec + 15], 0);
    }
    EXPECT_EQ(img.m_Data[343 + 9], 0);  // the single client keeps its own DNS
    img.m_Data[445 + 9] = 99;           // only connection 1 is shown
    EXPECT_EQ(From(img, 255), "8.8.4.4");
}

// These three ParamIds write to members beside m_Data, so the whole array must stay equal. The
// error rate is a single byte: 260 - 256 = 4.
TEST(ConvertValue, SideValuesLiveOutsideTheImage) {
    SettingsImage img = Defaults();
    const auto before = img.m_Data;
    To(img, 66, "31");
    To(img, 67, "260");
    To(img, 70, "ID-1");
    EXPECT_EQ(img.m_SignalStrength, 31);
    EXPECT_EQ(img.m_BitErrorRate, 4);
    EXPECT_EQ(img.m_ModemIdText, "ID-1");
    EXPECT_EQ(From(img, 67), "4");
    EXPECT_EQ(img.m_Data, before);
}

TEST(ConvertValue, FixedListsHoldTheirEntries) {
    EXPECT_EQ(FixedList(ListId::Baud).size(), 8u);
    EXPECT_EQ(FixedList(ListId::IdType).size(), 6u);
    EXPECT_EQ(FixedList(ListId::Event).back(), W("Любой фронт"));
    // None and Count name no list and must yield an empty one, so callers can ask without checking
    // first.
    EXPECT_TRUE(FixedList(ListId::None).empty());
    EXPECT_TRUE(FixedList(ListId::Count).empty());
}

}  // namespace
}  // namespace zentavo
