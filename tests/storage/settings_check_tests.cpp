// Loading settings files: values checked before anything changes, unknown
// keys named, UTF-8 files read, raw images no longer than the image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "params/cp1251.h"
#include "params/settings_rows.h"
#include "params/settings_tree.h"
#include "params/value_check.h"
#include "params/value_format.h"
#include "storage/atomic_file.h"
#include "storage/settings_file.h"
#include "support/recording_host.h"
#include "support/temp_folder.h"
#include "storage_test_util.h"

namespace zentavo {
namespace {

using test::RecordingHost;
using test::TempFolder;
using testing::WriteBytes;

// The baseline on both sides of a check: tests load over one such image and compare the result
// with another, so a refused load must leave every byte as SetDefaults put it.
SettingsImage Fresh() {
    SettingsImage image;
    image.SetDefaults();
    return image;
}

// Literals in this source are UTF-8, while the image's texts and the files the program writes are
// Windows-1251. Expected bytes and texts bound for the image pass through here first.
std::string Cp(const std::string& utf8) { return Utf8ToCp1251(utf8); }

// ---- refused values -----------------------------------------------------------

struct BadValue {
    const char* m_Section;
    const char* m_Key;
    const char* m_Value;    // UTF-8 here, written as Windows-1251
    // Compared word for word with the bracketed end of the error message, so a change to a field's
    // range or to its wording shows up here.
    const char* m_Allowed;  // UTF-8
};

// Each case puts one acceptable value and one bad value in a file. The load must return false,
// leave the image byte for byte as it was, and show a single error box naming section, key, value
// and what is allowed.
TEST(SettingsFileCheck, AValueTheBoardCannotHoldRefusesTheWholeFile) {
    // One character more than the 63 the message allows. The case table keeps only a pointer into
    // this string, so the string has to outlive the loop.
    static const std::string kLongApn(64, 'a');
    // Several cases sit just past a limit: 256 where 255 is the top, and 255 for
    // SendSMSRepeatAmount, which would fit a byte but is refused because that field stops at 254.
    // «Нет данных» is on the TCPMode list yet is refused for ClientModeEnable_1, so each key is
    // judged by its own list.
    const BadValue cases[] = {
        {"Parameters", "ModemRestartPeriodMinutes", "99999999", "целое число от 0 до 65535"},
        {"Parameters", "ModemRestartPeriodMinutes", "-5", "целое число от 0 до 65535"},
        {"Parameters", "GSMInactivityTimeoutMinutes", "256", "целое число от 0 до 255"},
        {"NoPowerSms", "SendSMSRepeatAmount", "255", "целое число от 0 до 254"},
        {"Parameters", "IPBytes", "999.1.2", "IP-адрес: четыре числа от 0 до 255 через точку"},
        {"Parameters", "TCPMode", "Maybe", "одно из: «Запрещено», «Разрешено», «Нет данных»"},
        {"Parameters", "TCPPort", "abc", "целое число от 0 до 65535"},
        {"PeriodicSmsParams", "SendSmsTime", "25:99", "время ЧЧ:ММ от 00:00 до 23:59"},
        {"Parameters", "OfficePhoneNumber", "8(916)abc", "цифры, в начале может стоять '+', не более 63 символов"},
        {"ApnParameters", "Server", kLongApn.c_str(), "не более 63 символов Windows-1251"},
        {"Ethernet", "LocalMacAddress", "00:11:22", "MAC-адрес: шесть шестнадцатеричных байт через двоеточие"},
        {"OstrelProtocolParams", "NodeFlags", "0x1ff", "шестнадцатеричное число от 0x00 до 0xff"},
        {"EthernetClientModeEnable_1", "ClientModeEnable_1", "Нет данных", "одно из: «Запрещено», «Разрешено»"},
    };
    TempFolder dir;
    for (const BadValue& c : cases) {
        SCOPED_TRACE(std::string(c.m_Key) + "=" + c.m_Value);
        const std::string path = dir.File("bad.dat");
        // A good value beside the bad one: nothing of the file may land.
        WriteBytes(path, Cp(std::string("[StandardReadTimeouts]\r\nFirstCharTimeout=77\r\n[") + c.m_Section +
                            "]\r\n" + c.m_Key + "=" + c.m_Value + "\r\n"));
        SettingsTree tree;
        tree.RebuildTree();
        tree.m_Image = Fresh();
        // Brings the rows in line with the image just assigned, so the tree and the image agree
        // before the load is tried.
        tree.RefreshAll();
        RecordingHost host;
        EXPECT_FALSE(LoadSettingsFile(path, tree.m_Image, &tree, &host, false));
        EXPECT_EQ(tree.m_Image.m_Data, Fresh().m_Data);
        const auto shown = host.MessagesUtf8();
        // An ASSERT, because the next lines index shown[0] and must not run on an empty list.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].icon, MsgIcon::Error);
        EXPECT_EQ(shown[0].text, "Файл " + path + " не загружен: модем не может хранить эти значения:\n[" +
                                     c.m_Section + "] " + c.m_Key + "=" + c.m_Value + " (допустимо: " +
                                     c.m_Allowed + ")");
    }
}

// Two of the three keys are bad. TCPInactivityTimeoutMinutes=9 is acceptable and stays out of the
// list, and checking goes on after the first bad value instead of stopping there.
TEST(SettingsFileCheck, EveryRefusedKeyIsListedOnce) {
    TempFolder dir;
    const std::string path = dir.File("two.dat");
    WriteBytes(path, "[Parameters]\r\nTCPPort=70000\r\nIPBytes=1.2.3\r\nTCPInactivityTimeoutMinutes=9\r\n");
    SettingsImage image = Fresh();
    CSettingsFile file(image);
    EXPECT_FALSE(file.ReadSettingsText(path));
    ASSERT_EQ(file.m_Refused.size(), 2u);
    // The text has TCPPort before IPBytes, yet IPBytes is listed first: the order comes from the
    // key table, not from the file being read.
    EXPECT_EQ(file.m_Refused[0].m_Key, "IPBytes");  // in the file's order of keys
    EXPECT_EQ(file.m_Refused[1].m_Key, "TCPPort");
    // The lines are joined by a line feed with none after the last one, so the text can be put
    // straight after a heading, as the message box in the test above does.
    EXPECT_EQ(file.m_Message,
              "[Parameters] IPBytes=1.2.3 (допустимо: IP-адрес: четыре числа от 0 до 255 через точку)\n"
              "[Parameters] TCPPort=70000 (допустимо: целое число от 0 до 65535)");
    EXPECT_EQ(image.m_Data, Fresh().m_Data);
}

// ModemRestartPeriod is the beginning of a real key and must still count as unknown, so names are
// compared whole. The key under [Elsewhere] is not named: the warning covers unknown keys inside
// known sections, and an unknown section is passed over.
TEST(SettingsFileCheck, UnknownKeysAreNamedAndTheRestLoads) {
    TempFolder dir;
    const std::string path = dir.File("extra.dat");
    WriteBytes(path, "[Parameters]\r\nModemRestartPeriodMinutes=99\r\nModemRestartPeriod=5\r\n"
                     "[Ethernet]\r\nClientPort=4000\r\nColour=red\r\n[Elsewhere]\r\nAny=1\r\n");
    SettingsImage image = Fresh();
    RecordingHost host;
    ASSERT_TRUE(LoadSettingsFile(path, image, nullptr, &host, true));
    EXPECT_EQ(image.U16(0), 99);
    const auto shown = host.MessagesUtf8();
    ASSERT_EQ(shown.size(), 1u);  // quiet: no "read" box, but the warning stays
    EXPECT_EQ(shown[0].icon, MsgIcon::Warning);
    EXPECT_EQ(shown[0].text, "В файле " + path +
                                 " есть ключи, которых нет в их разделах; они пропущены:\n"
                                 "[Parameters] ModemRestartPeriod\n[Ethernet] Colour");
}

// ---- everything the program writes loads back ------------------------------------

// Every keyed field at one end of what it takes, set through its own text.
SettingsImage AtExtreme(bool high) {
    SettingsImage image = Fresh();
    for (const SettingsKeyRow& k : SettingsKeyTable) {
        // Rows with an empty key hold just a comment of the file layout and have no field to set.
        if (!*k.m_Key) continue;
        const SettingRow& row = *FindSettingRow(k.m_ParamId);
        const Format& f = row.m_Format;
        std::string text;
        // Numeric fields take the ends of their own range. With m_ZeroToo set, zero is accepted
        // besides the span from m_Min to m_Max, so the low end is 0 and not m_Min.
        if (const auto range = SettingNumberRange(row)) {
            text = std::to_string(high ? range->m_Max : range->m_ZeroToo ? 0 : range->m_Min);
        } else {
            switch (f.m_Kind) {
                case Fmt::Hex: text = high ? "0xff" : "0x00"; break;
                case Fmt::Ip:
                case Fmt::Dns3: text = high ? "255.255.255.255" : "0.0.0.0"; break;
                case Fmt::Mac: text = high ? "FF:FF:FF:FF:FF:FF" : "00:00:00:00:00:00"; break;
                case Fmt::Time: text = high ? "23:59" : "00:00"; break;
                // The letter \"x\" tells the two kinds of text apart: a free text accepts it, a
                // phone number does not. Both high values come out m_Max characters long; for a
                // limit of 63 the phone is a plus sign and 62 nines.
                case Fmt::Counted:
                case Fmt::Apn:
                case Fmt::Fixed:
                    // The longest phone, or the longest text of the last letter.
                    if (CheckSettingValue(row, "x").m_Ok) text = high ? std::string(f.m_Max, '\xFF') : "";
                    else text = high ? "+" + std::string(f.m_Max - 1u, '9') : "";
                    break;
                default: {
                    // What remains are choices from a fixed list. The high end prefers the \"no
                    // data\" text where the field accepts it, since it is checked separately from
                    // the list's last entry; the low end is the first entry.
                    const auto& list = FixedList(row.m_List);
                    text = high ? (CheckSettingValue(row, NoDataText()).m_Ok ? NoDataText() : list.back())
                                : list.front();
                }
            }
        }
        // Checks the helper itself. The load in the test below refuses a whole file for one bad
        // value, so a wrong extreme is reported here with its key instead of as a puzzling failed
        // load.
        EXPECT_TRUE(CheckSettingValue(row, text).m_Ok) << k.m_Key << " " << Cp1251ToUtf8(text);
        ConvertValue(image, ConvertDir::ToImage, k.m_ParamId, text);
    }
    return image;
}

// Writes an image of extreme values as text and loads it twice: over defaults, where all bytes
// must match, and over the opposite extreme, where the settings text must match.
TEST(SettingsFileCheck, ABoardAtEveryFieldsExtremesComesBackExactly) {
    TempFolder dir;
    for (bool high : {true, false}) {
        SCOPED_TRACE(high ? "highest" : "lowest");
        SettingsImage source = AtExtreme(high);
        // The writer works on source itself, so a copy taken beforehand is needed to notice a
        // change made while writing.
        const SettingsImage before = source;
        const std::string path = dir.File("extreme.dat");
        CSettingsFile writer(source);
        ASSERT_TRUE(writer.WriteSettingsText(path));
        EXPECT_EQ(source.m_Data, before.m_Data);  // writing clamped nothing

        // Loaded the way the window and the line load it: over a fresh image.
        SettingsImage back = Fresh();
        RecordingHost host;
        ASSERT_TRUE(LoadSettingsFile(path, back, nullptr, &host, true));
        // Unknown-key warnings appear even on a quiet load, so an empty list also shows that every
        // key the writer puts out is known to the reader.
        EXPECT_TRUE(host.MessagesUtf8().empty());
        // A comparison of whole images works here because source was also built on top of the
        // defaults, so bytes that no key covers are equal from the start.
        EXPECT_EQ(back.m_Data, source.m_Data);
        // Over the other extreme, every value reads back the same (bytes past
        // a shortened text's end are the board's leftovers, never shown).
        SettingsImage other = AtExtreme(!high);
        ASSERT_TRUE(LoadSettingsFile(path, other, nullptr, nullptr, true));
        EXPECT_EQ(SettingsText(other), SettingsText(source));
    }
}

// ---- UTF-8 files ------------------------------------------------------------------

// Values whose Windows-1251 and UTF-8 bytes differ, among them the lists that
// used to fall back to other entries.
SettingsImage Cyrillic() {
    SettingsImage image = Fresh();
    const std::pair<int, const char*> values[] = {
        {273, "Разрешено"}, {82, "Динамический"}, {3, "Разрешено"}, {122, "Пожар в щитовой"},
        {115, "Объект №5"}, {92, "GET /приём?"}, {8, "интернет"},
    };
    for (auto [id, text] : values) ConvertValue(image, ConvertDir::ToImage, id, Cp(text));
    return image;
}

TEST(SettingsFileCheck, Utf8TwinsLoadLikeTheWindows1251File) {
    TempFolder dir;
    SettingsImage source = Cyrillic();
    const std::string cp = SettingsText(source);
    const std::string utf8 = Cp1251ToUtf8(cp);
    // If both encodings gave the same bytes, the cases below would pass without testing any
    // decoding.
    ASSERT_NE(cp, utf8);
    // The same settings in Windows-1251, in UTF-8 without a mark and in UTF-8 with one, then a
    // short file with a mark and bare line feeds.
    const std::pair<const char*, std::string> twins[] = {
        {"cp1251.dat", cp}, {"utf8.dat", utf8}, {"bom.dat", "\xEF\xBB\xBF" + utf8},
        {"lf.dat", "\xEF\xBB\xBF[Parameters]\nTCPMode=Разрешено\n"},
    };
    for (const auto& [name, bytes] : twins) {
        SCOPED_TRACE(name);
        WriteBytes(dir.File(name), bytes);
        SettingsTree tree;
        tree.RebuildTree();
        tree.m_Image = Fresh();
        RecordingHost host;
        ASSERT_TRUE(LoadSettingsFile(dir.File(name), tree.m_Image, &tree, &host, true));
        EXPECT_TRUE(host.MessagesUtf8().empty());
        // This file holds one key and the others fall back to their defaults, so just that field
        // is compared, not the whole image.
        if (std::string(name) == "lf.dat") {
            EXPECT_EQ(ConvertValue(tree.m_Image, ConvertDir::FromImage, 3), Cp("Разрешено"));
            continue;
        }
        EXPECT_EQ(tree.m_Image.m_Data, source.m_Data);
        // Saved again, it is the Windows-1251 file with CR LF.
        CSettingsFile again(tree.m_Image);
        ASSERT_TRUE(again.WriteSettingsText(dir.File("again.dat")));
        // Whatever encoding was loaded, saving gives the original bytes again. Comparing inside
        // EXPECT_TRUE keeps a failure from printing two complete files.
        EXPECT_TRUE(testing::ReadBytes(dir.File("again.dat")) == cp);
    }
}

TEST(SettingsFileCheck, Utf8CharactersWindows1251LacksAreRefused) {
    TempFolder dir;
    const std::string path = dir.File("mark.dat");
    // A comment may hold anything; a value may not.
    WriteBytes(path, "; ✓ проверено\r\n[AlarmEventSmsSettings]\r\nSmsTextDoor1=Авария ✓\r\n");
    SettingsImage image = Fresh();
    RecordingHost host;
    EXPECT_FALSE(LoadSettingsFile(path, image, nullptr, &host, true));
    EXPECT_EQ(image.m_Data, Fresh().m_Data);
    ASSERT_EQ(host.MessagesUtf8().size(), 1u);
    // The message shows the lost character as a question mark, and the allowed part speaks of the
    // character set instead of the field's length. The same mark in the comment line of the file
    // causes no complaint.
    EXPECT_EQ(host.MessagesUtf8()[0].text,
              "Файл " + path + " не загружен: модем не может хранить эти значения:\n"
              "[AlarmEventSmsSettings] SmsTextDoor1=Авария ? (допустимо: символы, которые есть в Windows-1251)");
}

TEST(SettingsFileCheck, DecodingTellsUtf8FromWindows1251) {
    // Bytes that are not well-formed UTF-8 are taken as Windows-1251, so the flag is false for
    // them. Plain ASCII also gives false, as neither reading would change it.
    const std::pair<std::string, bool> cases[] = {
        {"[Parameters]\r\nTCPPort=1\r\n", false},       // ASCII: the same either way
        {Cp("[Parameters]\r\nTCPMode=Разрешено\r\n"), false},
        {"[Parameters]\r\nTCPMode=Разрешено\r\n", true},
        {"\xEF\xBB\xBF[Parameters]\r\n", true},           // a mark alone is enough
        {"[Parameters]\r\nX=\xC0\x80\r\n", false},         // an overlong form is no UTF-8
        {"[Parameters]\r\nX=\xED\xA0\x80\r\n", false},     // nor a surrogate
    };
    for (const auto& [bytes, utf8] : cases) EXPECT_EQ(DecodeSettingsFile(bytes).m_WasUtf8, utf8) << bytes;
    // The mark is removed, and each two-byte letter becomes one byte: Д is C4 and а is E0 in
    // Windows-1251.
    EXPECT_EQ(DecodeSettingsFile("\xEF\xBB\xBF[A]\r\nK=Да\r\n").m_Text, "[A]\r\nK=\xC4\xE0\r\n");
}

// ---- raw images -------------------------------------------------------------------

TEST(SettingsFileCheck, ARawImageLongerThanTheImageIsRefusedWithItsSize) {
    TempFolder dir;
    const std::string path = dir.File("random.bin");
    WriteBytes(path, std::string(5000, '\x5A'));
    SettingsImage image = Fresh();
    RecordingHost host;
    EXPECT_FALSE(LoadSettingsFile(path, image, nullptr, &host, false));
    EXPECT_EQ(image.m_Data, Fresh().m_Data);
    ASSERT_EQ(host.MessagesUtf8().size(), 1u);
    EXPECT_EQ(host.MessagesUtf8()[0].icon, MsgIcon::Error);
    EXPECT_EQ(host.MessagesUtf8()[0].text, "Ошибка чтения из файла " + path +
                                               " - файл длиннее образа настроек: 5000 байт, образ - 1624 байт");
    // One byte over is as wrong as thousands.
    WriteBytes(path, std::string(1625, '\x5A'));
    // Without a host there is no box to show, so the return value and the untouched image carry
    // the result.
    EXPECT_FALSE(LoadSettingsFile(path, image, nullptr, nullptr, false));
    EXPECT_EQ(image.m_Data, Fresh().m_Data);
}

}  // namespace
}  // namespace zentavo
