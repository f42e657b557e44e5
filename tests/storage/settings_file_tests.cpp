// Settings files: the key table, the layout, the look-up rules, .bin
// images, the round trip and the atomic save.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <set>

#include "params/cp1251.h"
#include "params/value_check.h"
#include "params/value_format.h"
#include "storage/ini_file.h"
#include "storage/profile.h"
#include "storage/settings_diff.h"
#include "storage/settings_file.h"
#include "support/recording_host.h"
#include "support/temp_folder.h"

namespace zentavo {
namespace {

using test::ReadBytes;
using test::RecordingHost;
using test::TempFolder;
using test::WriteBytes;

std::string W(const char* utf8) { return Utf8ToCp1251(utf8); }

SettingsImage Defaults() {
    SettingsImage img;
    img.SetDefaults();
    return img;
}

// Walks the key table once and rebuilds its sections from it, so an added, moved or dropped row
// shows as a wrong count or a wrong section list.
TEST(SettingsKeyTable, Shape) {
    int keyed = 0, comments = 0;
    std::set<int> ids;
    std::vector<std::pair<std::string, int>> sections;
    for (const auto& r : SettingsKeyTable) {
        EXPECT_NE(*r.m_Comment, '\0');
        if (*r.m_Key) {
            ++keyed;
            // A ParamId may belong to one key only, and it needs a conversion, since reading and
            // writing a key both go through ConvertValue.
            EXPECT_TRUE(ids.insert(r.m_ParamId).second) << r.m_ParamId;
            EXPECT_TRUE(HasConversion(r.m_ParamId)) << r.m_ParamId;
            // A section's name stands on its first keyed row. Later rows leave it empty and belong
            // to the section opened last, which is why the count goes to the back of the list.
            if (*r.m_Section) sections.emplace_back(r.m_Section, 0);
            // The first keyed row has to open a section; without this stop the next line would
            // call back() on an empty vector.
            ASSERT_FALSE(sections.empty());
            ++sections.back().second;
        } else {
            ++comments;
            EXPECT_EQ(r.m_ParamId, 0);
            EXPECT_EQ(*r.m_Section, '\0');
        }
    }
    EXPECT_EQ(keyed, 217);
    EXPECT_EQ(comments, 40);
    // Name, order and number of keys for each section, in the order of the table. The counts add
    // up to the 217 keyed rows checked above.
    const std::vector<std::pair<std::string, int>> expected = {
        {"Parameters", 12}, {"ComPortParam", 1}, {"ApnParameters", 3},
        {"StandardReadTimeouts", 2}, {"TCPReadTimeouts", 2}, {"PeriodicSmsParams", 3},
        {"NoPowerSms", 5}, {"TCPClientParams", 9}, {"TCPClientParams_0", 7},
        {"TCPClientParams_1", 7}, {"TCPClientParams_2", 9}, {"WhitePhoneNumList", 8},
        {"WhiteIpAddressNumList", 8}, {"Ethernet", 13}, {"Ethernet_NoClient", 10},
        {"EthernetClientModeEnable_1", 4}, {"EthernetClientModeEnable_2", 4},
        {"EthernetClientModeEnable_3", 4}, {"WiFiParams", 37}, {"OstrelProtocolParams", 4},
        {"DiscrInpIntrptMaskList", 6}, {"DiscrInpCntMaskList", 7}, {"AlarmEventSmsSettings", 52}};
    EXPECT_EQ(sections, expected);
    ASSERT_NE(FindSettingsKey(255), nullptr);
    EXPECT_STREQ(FindSettingsKey(255)->m_Key, "DNS1IPBytes_X");
    EXPECT_STREQ(FindSettingsKey(223)->m_Key, "aucMacAddress");
    // Ids without a key in the file. Zero matters most: comment rows carry it as their ParamId,
    // and a look-up must not hand one of them back.
    for (int id : {0, 7, 45, 66, 69, 70, 257}) EXPECT_EQ(FindSettingsKey(id), nullptr) << id;
}

TEST(SettingsText, BeginsWithTheFixedLayout) {
    SettingsImage img = Defaults();
    const std::string text = SettingsText(img);
    const std::string head =
        W("; Параметры GSM модема\r\n[Parameters]\r\n\r\n; Период перезапуска модема\r\n"
          "ModemRestartPeriodMinutes=1440\r\n\r\n"
          "; Таймаут на отсутствие передачи данных по GSM-соединению (в минутах, 0 - не используется)\r\n"
          "GSMInactivityTimeoutMinutes=5\r\n\r\n"
          "; Режим использования TCP для передачи данных (разрешено/запрещено)\r\n"
          "TCPMode=Запрещено\r\n\r\n");
    EXPECT_EQ(text.substr(0, head.size()), head);
    // The common DNS keys stand in the last connection's section.
    const auto sec = text.find("[TCPClientParams_2]");
    const auto dns = text.find("\r\nDNS1IPBytes_X=0.0.0.0\r\n");
    ASSERT_NE(sec, std::string::npos);
    ASSERT_NE(dns, std::string::npos);
    EXPECT_LT(sec, dns);
    // Together with the checks on dns this fixes the key's section: the next bracket after the
    // [TCPClientParams_2] heading opens [WhitePhoneNumList], and the DNS key lies between the two,
    // so no other heading comes in between.
    EXPECT_EQ(text.find('[', sec + 1), text.find("[WhitePhoneNumList]"));
    EXPECT_GT(text.find("[WhitePhoneNumList]"), dns);
    // The first line feed in the text must be the second half of a CR LF pair.
    EXPECT_EQ(text.find('\n', 0), text.find("\r\n") + 1);
    EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n");
}

// A text in the image may hold any bytes. If a line break were written as it stands, the rest of
// the text would become a line of its own and be read back as another key.
TEST(SettingsText, LineBreaksInBoardTextsCannotForgeKeys) {
    SettingsImage img = Defaults();
    ConvertValue(img, ConvertDir::ToImage, 192, "net\r\naucPassword=forged");
    ConvertValue(img, ConvertDir::ToImage, 193, "secret");
    const std::string text = SettingsText(img);
    // The value ends at its first line break, so \"net\" is followed directly by the end of the
    // line and the forged part is dropped.
    EXPECT_NE(text.find("\r\naucSSID=net\r\n"), std::string::npos);
    SettingsImage back = Defaults();
    ApplySettingsText(text, back);
    EXPECT_EQ(ConvertValue(back, ConvertDir::FromImage, 193), "secret");
    EXPECT_EQ(ConvertValue(back, ConvertDir::FromImage, 192), "net");
}

// ---- look-up rules ----------------------------------------------------------

struct Lookup {
    const char* section;
    const char* key;
    // Handed back when the section or key is not found. A key that is present but empty gives an
    // empty text instead.
    const char* def;
    // Counted from zero, so 1 asks for the second line with this key. A number past the last
    // occurrence falls back to the first: Alpha with 5 gives \"1\".
    std::size_t occurrence;
    std::string expected;
};

TEST(IniFile, LookupRules) {
    // Each line sets up one rule: blanks around name and value, both kinds of quotes, a quote
    // without its partner, a second '=' in a value, a repeated key, an empty value, a very long
    // value, a section name that comes back, and a last line with no line end.
    const std::string lf =
        "; comment\nkey0=outside\n[Main]\n  Alpha = 1  \nbeta=\"quoted\"\t\nGamma='single'\n"
        "Delta=\"unbalanced\neps=a=b\nAlpha=second\nempty=\nlong=" + std::string(2000, 'L') +
        "\n[other]\nZeta=z\n[MAIN]\nOmega=late\n[Tail]\nlast=no newline";
    std::string crlf;
    // The same text with CR LF line ends, so that both forms must give identical answers.
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // The less obvious answers: a lone quote stays in the value, eps splits at its first '=' and
    // keeps \"a=b\", and 2000 letters are cut to 1023. Omega is not found because a look-up stays
    // in the first [Main], and key0 is not found because it comes before any section.
    const Lookup cases[] = {
        {"Main", "alpha", "d", 0, "1"},          {"MAIN", "ALPHA", "d", 0, "1"},
        {"main", "beta", "", 0, "quoted"},       {"Main", "gamma", "", 0, "single"},
        {"Main", "delta", "", 0, "\"unbalanced"}, {"Main", "eps", "", 0, "a=b"},
        {"Main", "Alpha", "d", 1, "second"},     {"Main", "Alpha", "d", 5, "1"},
        {"Main", "empty", "d", 0, ""},           {"Main", "missing", "dflt", 0, "dflt"},
        {"Main", "Zeta", "d", 0, "d"},           {"Main", "Omega", "d", 0, "d"},
        {"nosuch", "Alpha", "d", 0, "d"},        {"", "key0", "d", 0, "d"},
        {"Main", "long", "", 0, std::string(1023, 'L')}, {"tail", "LAST", "", 0, "no newline"},
    };
    for (const std::string* text : std::array<const std::string*, 2>{&lf, &crlf}) {
        IniFile ini;
        ini.Parse(*text);
        for (const auto& c : cases)
            EXPECT_EQ(ini.Get(c.section, c.key, c.def, c.occurrence), c.expected)
                << c.section << "/" << c.key << (text == &crlf ? " (CR LF)" : " (LF)");
    }
}

TEST(ReadSettings, MissingKeysTakeTheirDefaultsAndWrongSectionsAreNotSeen) {
    SettingsImage img = Defaults();
    // The fields are moved away from their defaults first, so that a key missing from the text
    // shows whether the default was written or the old value left alone.
    img.SetU16(0, 7);
    img.m_Data[2] = 9;
    img.m_Data[3] = 1;
    img.SetU16(207, 1);
    // [PARAMETERS] and the key below it are in the wrong case on purpose. TCPPort stands in a
    // section that does not own it and has to be ignored there.
    ApplySettingsText(
        "[PARAMETERS]\r\ngsminactivitytimeoutminutes = \"42\" \r\n"
        "[ApnParameters]\r\nTCPPort=555\r\nServer=apn.example\r\n",
        img);
    EXPECT_EQ(img.U16(0), 1440);     // absent: the key's default
    EXPECT_EQ(img.m_Data[2], 42);    // any case, blanks and quotes stripped
    EXPECT_EQ(img.m_Data[3], 255);   // absent with an empty default: no list entry
    EXPECT_EQ(img.U16(207), 2020);   // in the wrong section: not found, default
    EXPECT_EQ(ConvertValue(img, ConvertDir::FromImage, 8), "apn.example");
    EXPECT_EQ(ConvertValue(img, ConvertDir::FromImage, 122), W("Авария"));
}

// Several fields share one key name in [WiFiParams] and are told apart by occurrence: the first
// aucSSID goes to id 192, the second to 205. Were the counting lost, the fields would all take the
// first line's value.
TEST(ReadSettings, RepeatedWifiKeysReadTheirOwnOccurrence) {
    SettingsImage img = Defaults();
    ApplySettingsText(
        "[WiFiParams]\naucSSID=station\naucMacAddress=01:01:01:01:01:01\n"
        "aucMacAddress=02:02:02:02:02:02\naucSSID=softap\n"
        "[TCPClientParams_2]\nDNS1IPBytes_X=9.9.9.9\n",
        img);
    auto show = [&](int id) { return ConvertValue(img, ConvertDir::FromImage, id); };
    EXPECT_EQ(show(192), "station");
    EXPECT_EQ(show(205), "softap");
    EXPECT_EQ(show(202), "01:01:01:01:01:01");
    EXPECT_EQ(show(203), "02:02:02:02:02:02");
    EXPECT_EQ(show(222), "01:01:01:01:01:01");  // fewer occurrences: the first
    EXPECT_EQ(show(223), "01:01:01:01:01:01");
    EXPECT_EQ(show(193), "LOCK_864");            // absent: defaults
    EXPECT_EQ(show(206), "LOCK_579");
    EXPECT_EQ(show(255), "9.9.9.9");
    EXPECT_EQ(img.m_Data[496 + 9], 9);
}

TEST(ReadSettings, JunkReadsWithoutHarm) {
    std::string junk;
    // Since 131 is odd, any 256 steps in a row give each byte value once. The 5000 bytes therefore
    // hold brackets, equals signs, line ends and NULs in many places.
    for (int i = 0; i < 5000; ++i) junk += static_cast<char>((i * 131 + 7) % 256);
    // The leading line feed closes whatever line the junk left open, so that the section heading
    // starts a line of its own.
    junk += "\n[Parameters]\nModemRestartPeriodMinutes=" + std::string(100000, '9') + "\n";
    junk += std::string(3, '\0') + "\nTCPPort=12\n[";
    SettingsImage img = Defaults();
    ApplySettingsText(junk, img);
    // The NUL bytes on the line before do not end the reading: the key after them is still found
    // in [Parameters].
    EXPECT_EQ(img.U16(207), 12);
    // ApplySettingsText stores what the conversion makes of a value. Refusing numbers out of range
    // is left to loading a file, where such a value would stop the whole load.
    EXPECT_EQ(img.U16(0), 65535);  // an overlong number saturates, then keeps 16 bits
}

// ---- the round trip ------------------------------------------------------------

// A valid, non-default text for every keyed ParamId, chosen by its format.
std::map<int, std::string> SampleTexts() {
    SettingsTree tree;
    tree.RebuildTree();
    SettingsImage def = Defaults();
    std::map<int, std::string> out;
    for (const auto& r : SettingsKeyTable) {
        if (!*r.m_Key) continue;
        const int id = r.m_ParamId;
        // The tree is built with no gate set, because every keyed id needs a row here to ask for
        // its list.
        const auto& list = tree.NodeAtRow(tree.FindRowByParamId(id))->m_Item.FixedListOf(0);
        // The default's own text shows what kind of value the field takes; the chain below goes by
        // its dots, colons and first characters.
        const std::string shown = ConvertValue(def, ConvertDir::FromImage, id);
        const auto dots = std::count(shown.begin(), shown.end(), '.');
        const auto colons = std::count(shown.begin(), shown.end(), ':');
        std::string t;
        // The order matters: \"0x\" has to be tried before the digit test, as it also begins with
        // a digit. Values vary with the id so that swapped fields show: for id 202 the MAC ends in
        // 202 % 90 + 10 = 32, and that remainder keeps it at two digits.
        if (!list.empty()) t = list.back();
        else if (dots == 3) t = "10.20.30." + std::to_string(id % 200);
        else if (colons == 5) t = "0A:1B:2C:3D:4E:" + std::to_string(id % 90 + 10);
        else if (colons == 1) t = "12:34";
        else if (shown.rfind("0x", 0) == 0) t = "0x5a";
        else if (!shown.empty() && std::isdigit(static_cast<unsigned char>(shown[0]))) t = std::to_string(id % 200 + 3);
        else t = "t" + std::to_string(id);
        // Where the field takes less (a phone, a narrower range), its own kind of value.
        if (!CheckSettingValue(id, t).m_Ok)
            t = std::isdigit(static_cast<unsigned char>(t[0])) ? std::to_string(id % 200 + 30) : "+7" + std::to_string(id);
        // A sample the field cannot hold would make the load in the round trip refuse the whole
        // file, so it is reported here with its id and text.
        EXPECT_TRUE(CheckSettingValue(id, t).m_Ok) << id << " " << t;
        out[id] = t;
    }
    return out;
}

// Saves the same image once under each built-in profile and loads it over defaults. The whole
// image is compared, so a key has to be written even when the profile's gate keeps its row out of
// the tree.
TEST(SettingsFileRoundTrip, EveryKeyedByteComesBackUnderEveryProfile) {
    TempFolder dir;
    SettingsImage source = Defaults();
    for (const auto& [id, text] : SampleTexts()) ConvertValue(source, ConvertDir::ToImage, id, text);
    for (int type = 0; type < kBuiltInProfiles; ++type) {
        SCOPED_TRACE("profile " + std::to_string(type));
        Profile profile;
        profile.m_ProfileType = type;
        profile.BuildProfile();
        SettingsTree tree;
        // The gate goes in before the rows are built, and the image is assigned before the
        // refresh. Saving commits the rows' texts to the image, so stale rows would overwrite
        // source's values.
        tree.SetGate(profile.Gate());
        tree.RebuildTree();
        tree.m_Image = source;
        tree.RefreshAll();
        RecordingHost host;
        const std::string path = dir.File("set" + std::to_string(type) + ".dat");
        ASSERT_TRUE(SaveSettingsFile(path, tree, &host));
        EXPECT_EQ(tree.m_Image.m_Data, source.m_Data);  // committing changed nothing

        SettingsImage back = Defaults();
        ASSERT_TRUE(LoadSettingsFile(path, back, nullptr, nullptr, true));
        EXPECT_EQ(back.m_Data, source.m_Data);
        // One message in all, from the save: the load was given no host.
        ASSERT_EQ(host.MessagesUtf8().size(), 1u);
        EXPECT_EQ(host.MessagesUtf8()[0].text, "Настройки модема записаны в файл " + path);
        EXPECT_EQ(host.MessagesUtf8()[0].icon, MsgIcon::Information);
    }
}

// ---- .bin images and load messages -------------------------------------------

TEST(SettingsFileLoad, BinExtensionIsExactlyLowerCaseBin) {
    // Only the ending of the last path part counts, and in lower case. A folder called d.bin does
    // not make its files raw, and neither \"a.xbin\" nor a bare \"bin\" has the ending with its
    // dot.
    const std::pair<const char*, bool> cases[] = {
        {"a.bin", true},  {"/x/y/set.bin", true}, {"a.BIN", false}, {"a.Bin", false},
        {"a.bin.dat", false}, {"d.bin/file", false}, {"a.xbin", false}, {"bin", false}};
    for (auto [path, bin] : cases) EXPECT_EQ(IsBinSettingsPath(path), bin) << path;
}

// A raw file may be shorter than the image: its bytes replace the beginning and the rest keeps
// what it had. This differs from a text file, where missing keys take their defaults.
TEST(SettingsFileLoad, BinChangesOnlyTheBytesItHolds) {
    TempFolder dir;
    WriteBytes(dir.File("short.bin"), std::string(10, '\xAB'));
    WriteBytes(dir.File("whole.bin"), std::string(1624, '\x11'));
    WriteBytes(dir.File("upper.BIN"), "[Parameters]\nModemRestartPeriodMinutes=42\n");

    SettingsImage img = Defaults();
    ASSERT_TRUE(LoadSettingsFile(dir.File("short.bin"), img, nullptr, nullptr, true));
    SettingsImage expect = Defaults();
    std::fill_n(expect.m_Data.begin(), 10, uint8_t{0xAB});
    EXPECT_EQ(img.m_Data, expect.m_Data);

    // Loaded over the result of the short file. At 1624 bytes it covers the whole image, so
    // nothing of the earlier content may remain.
    ASSERT_TRUE(LoadSettingsFile(dir.File("whole.bin"), img, nullptr, nullptr, true));
    expect.m_Data.fill(0x11);
    EXPECT_EQ(img.m_Data, expect.m_Data);

    img = Defaults();
    ASSERT_TRUE(LoadSettingsFile(dir.File("upper.BIN"), img, nullptr, nullptr, true));
    // Shows that upper.BIN was parsed as text: read raw, the first two bytes would be the
    // characters '[' and 'P', not 42.
    EXPECT_EQ(img.U16(0), 42);
}

TEST(SettingsFileLoad, MessagesAndRefresh) {
    TempFolder dir;
    const std::string good = dir.File("good.dat");
    WriteBytes(good, "[Parameters]\r\nModemRestartPeriodMinutes=321\r\n");
    SettingsTree tree;
    tree.ResetForProfile(nullptr);

    RecordingHost host;
    ASSERT_TRUE(LoadSettingsFile(good, tree.m_Image, &tree, &host, false));
    // The row shows the new value although only the image was loaded from the file, so a load that
    // is given the tree also refreshes it.
    EXPECT_EQ(tree.NodeAtRow(tree.FindRowByParamId(1))->m_Item.SubText(0), "321");
    ASSERT_EQ(host.MessagesUtf8().size(), 1u);
    EXPECT_EQ(host.MessagesUtf8()[0].text, "Настройки модема считаны из файла " + good);
    EXPECT_EQ(host.MessagesUtf8()[0].icon, MsgIcon::Information);

    // Both failed loads below work on the tree's own image, and this copy shows that neither of
    // them touched it.
    const SettingsImage before = tree.m_Image;
    const std::string missing = dir.File("missing.dat");
    // The quiet flag holds back the success box only; errors are still shown, here one for a text
    // file and one for a raw image.
    EXPECT_FALSE(LoadSettingsFile(missing, tree.m_Image, &tree, &host, true));
    EXPECT_FALSE(LoadSettingsFile(dir.File("missing.bin"), tree.m_Image, &tree, &host, true));
    ASSERT_EQ(host.MessagesUtf8().size(), 3u);
    EXPECT_EQ(host.MessagesUtf8()[1].text, "Ошибка чтения из файла " + missing + " - No such file or directory");
    EXPECT_EQ(host.MessagesUtf8()[1].icon, MsgIcon::Error);
    // Text and raw files fail with different wording. rfind with position 0 tests just the
    // beginning, so the system's reason after the path is left open.
    EXPECT_EQ(host.MessagesUtf8()[2].text.rfind("Ошибка открытия файла " + dir.File("missing.bin"), 0), 0u);
    EXPECT_EQ(tree.m_Image.m_Data, before.m_Data);

    // Quiet (production start-up): no message, no refresh.
    RecordingHost quiet;
    ASSERT_TRUE(LoadSettingsFile(good, tree.m_Image, nullptr, &quiet, true));
    EXPECT_TRUE(quiet.MessagesUtf8().empty());
}

// ---- the atomic save ------------------------------------------------------------

TEST(SettingsFileSave, FailedSaveKeepsTheOldFileAndSaysWhy) {
    TempFolder dir;
    SettingsTree tree;
    tree.ResetForProfile(nullptr);

    RecordingHost host;
    const std::string gone = dir.File("no-such-folder/set.dat");
    EXPECT_FALSE(SaveSettingsFile(gone, tree, &host));
    ASSERT_EQ(host.MessagesUtf8().size(), 1u);
    EXPECT_EQ(host.MessagesUtf8()[0].text, "Ошибка записи в файл " + gone + " - No such file or directory");
    EXPECT_EQ(host.MessagesUtf8()[0].icon, MsgIcon::Error);

    // A disk that fills up half-way: the file size limit stands in for it.
    const std::string path = dir.File("set.dat");
    WriteBytes(path, "OLD CONTENT");
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with an error that the save can report.
    auto* oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards without special rights.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, because the limit and the signal handler apply to the
    // whole process and have to be put back before any check can leave the test early or write
    // output.
    const bool saved = SaveSettingsFile(path, tree, &host);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    // The old bytes survive a write that failed part of the way, so new content cannot have been
    // written over the file in place.
    EXPECT_EQ(ReadBytes(path), "OLD CONTENT");
    ASSERT_EQ(host.MessagesUtf8().size(), 2u);
    EXPECT_EQ(host.MessagesUtf8()[1].text.rfind("Ошибка записи в файл " + path + " - ", 0), 0u);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);

    // A folder the user may not write to (root may write anywhere).
    if (::geteuid() != 0) {
        // Read and execute still allow the file to be found and read, but no new file can be
        // created in the folder. The save fails although set.dat itself could be written.
        std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::owner_exec);
        EXPECT_FALSE(SaveSettingsFile(path, tree, &host));
        EXPECT_EQ(ReadBytes(path), "OLD CONTENT");
    }

    // And a save that can go through replaces the file whole.
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
    ASSERT_TRUE(SaveSettingsFile(path, tree, &host));
    // Compares with the text of the tree's image after the save, since saving commits the rows to
    // that image first.
    EXPECT_EQ(ReadBytes(path), SettingsText(tree.m_Image));
}

// What a save leaves behind besides the bytes: the mode the user would get
// for any new file (umask), the mode of the file it replaces, a symbolic
// link still pointing at the file, and a write-protected file left alone.
TEST(SettingsFileSave, KeepsModesLinksAndWriteProtection) {
    struct Case {
        const char* what;
        mode_t umask;
        int oldMode;       // -1: no file before the save
        bool viaLink;      // saved through a symbolic link to the file
        bool saved;
        // Permission bits expected on the real file afterwards, including when the save went
        // through the link or was refused.
        mode_t modeAfter;
    };
    // A new file gets 0666 less the umask: 077 leaves 0600 and 022 leaves 0644. The replaced files
    // use a umask that would give another mode, 0600 instead of 0640 and 0644 instead of 0600, so
    // a mode taken from a new file would be noticed.
    const Case cases[] = {
        {"new file, private umask", 077, -1, false, true, 0600},
        {"new file, usual umask", 022, -1, false, true, 0644},
        {"replaced file keeps its mode", 077, 0640, false, true, 0640},
        {"through a link", 022, 0600, true, true, 0600},
        {"write-protected file", 022, 0444, false, false, 0444},
    };
    SettingsTree tree;
    tree.ResetForProfile(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.oldMode == 0444 && ::geteuid() == 0) continue;  // root writes anyway
        // A new folder for each case, so that the count of entries at the end covers this save
        // alone.
        TempFolder dir;
        const std::string file = dir.File("set.dat");
        if (c.oldMode >= 0) {
            WriteBytes(file, "OLD");
            // chmod is not subject to the umask, so the old file gets exactly the mode named in
            // the case.
            ASSERT_EQ(::chmod(file.c_str(), static_cast<mode_t>(c.oldMode)), 0);
        }
        std::string target = file;
        if (c.viaLink) {
            target = dir.File("link.dat");
            std::filesystem::create_symlink(file, target);
        }
        // The umask belongs to the whole process. It is changed just before the save, after the
        // old file is in place, and restored before the first check.
        const mode_t oldMask = ::umask(c.umask);
        RecordingHost host;
        const bool saved = SaveSettingsFile(target, tree, &host);
        ::umask(oldMask);
        EXPECT_EQ(saved, c.saved);
        struct stat st {};
        // Looks at the file itself and not at the link, so the mode and existence checked are
        // those of the link's target.
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.modeAfter);
        // A refused save has to leave the old three letters; a successful one leaves the full
        // settings text.
        const std::string expected = c.saved ? SettingsText(tree.m_Image) : std::string("OLD");
        EXPECT_TRUE(ReadBytes(file) == expected) << "the file holds the wrong bytes";
        if (c.viaLink) {
            EXPECT_TRUE(std::filesystem::is_symlink(target));
        }
        // Nothing but the file (and the link) stays in the folder.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                                std::filesystem::directory_iterator()),
                  c.viaLink ? 2 : 1);
    }
}

}  // namespace
}  // namespace zentavo

// ---- foreign files ------------------------------------------------------------------

namespace zentavo {
namespace {

using test::RecordingHost;
using test::TempFolder;
using test::WriteBytes;

// Without a section from the key table, every key would count as missing and the load would fill
// the image with defaults. Such a file is refused instead, with its own message and with image and
// rows left alone.
TEST(SettingsFileLoad, AFileWithoutAnySettingsSectionIsRefusedAndChangesNothing) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The junk bytes contain NULs, so their length is given explicitly. \"ELF\" is a separate
    // literal because E is a hex digit and would otherwise be read as part of the \\x7f escape.
    // other.dat shows that a known key in an unknown section is not enough.
    const Case cases[] = {
        {"junk.dat", std::string("\x7f" "ELF\x02\x01\x01\0\0\0[\xff\xfe]=\x01\r\n", 19)},
        {"empty.dat", ""},
        {"other.dat", "[Network]\r\nModemRestartPeriodMinutes=5\r\n[Display]\r\nMode=1\r\n"},
        {"no-sections.dat", "ModemRestartPeriodMinutes=5\r\nTcpMode=1\r\n"},
    };
    TempFolder dir;
    SettingsTree tree;
    tree.ResetForProfile(nullptr);
    // Something other than the defaults, so that a fill with defaults shows.
    tree.m_Image.SetU16(0, 77);
    tree.RefreshAll();
    const SettingsImage before = tree.m_Image;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        WriteBytes(path, c.bytes);
        RecordingHost host;
        EXPECT_FALSE(LoadSettingsFile(path, tree.m_Image, &tree, &host, false));
        ASSERT_EQ(host.MessagesUtf8().size(), 1u);
        EXPECT_EQ(host.MessagesUtf8()[0].text, "Файл " + path + " не является файлом настроек модема");
        EXPECT_EQ(host.MessagesUtf8()[0].icon, MsgIcon::Error);
        EXPECT_EQ(tree.m_Image.m_Data, before.m_Data);
        EXPECT_EQ(tree.NodeAtRow(tree.FindRowByParamId(1))->m_Item.SubText(0), "77");
        CSettingsFile file(tree.m_Image);
        EXPECT_FALSE(file.ReadSettingsText(path));
        // ReadSettingsText returns false for refused values as well; this flag marks the case
        // where the file holds no settings section at all.
        EXPECT_TRUE(file.m_Foreign);
    }
}

TEST(SettingsFileLoad, OneKnownSectionIsEnoughAndMissingKeysTakeTheirDefaults) {
    TempFolder dir;
    const std::string path = dir.File("partial.dat");
    // Section names are matched without regard to case, as every look-up is.
    WriteBytes(path, "[apnparameters]\r\nServer=apn.example\r\n");
    // SetDefaults is not called here and the field is set to 77, so the 1440 found below can only
    // come from the load itself.
    SettingsImage img;
    img.SetU16(0, 77);
    ASSERT_TRUE(LoadSettingsFile(path, img, nullptr, nullptr, true));
    EXPECT_EQ(ConvertValue(img, ConvertDir::FromImage, 8), "apn.example");
    EXPECT_EQ(img.U16(0), 1440);  // [Parameters] is missing: its default
    // A heading alone is enough, with no key under it, but the name has to match whole:
    // \"Parameters2\" merely begins like a known one.
    EXPECT_TRUE(HoldsSettingsSection("[Parameters]\r\n"));
    EXPECT_FALSE(HoldsSettingsSection("[Parameters2]\r\n"));
}

// ---- comparing two sets --------------------------------------------------------------

TEST(SettingsDiff, ListsDifferingKeysInFileOrderWithPasswordsMasked) {
    SettingsImage a = Defaults();
    SettingsImage b = Defaults();
    ConvertValue(b, ConvertDir::ToImage, 1, "720");
    // The APN texts lie packed one after the other: server first, as a commit goes.
    ConvertValue(a, ConvertDir::ToImage, 8, "apn.one");
    ConvertValue(a, ConvertDir::ToImage, 10, "wqz");
    ConvertValue(b, ConvertDir::ToImage, 10, "s3cret");
    EXPECT_TRUE(DiffSettings(a, a, false).empty());

    const auto masked = DiffSettings(a, b, false);
    ASSERT_EQ(masked.size(), 3u);
    EXPECT_EQ(masked[0].m_Section, "Parameters");
    EXPECT_EQ(masked[0].m_Key, "ModemRestartPeriodMinutes");
    EXPECT_EQ(masked[0].m_Here, "1440");
    EXPECT_EQ(masked[0].m_There, "720");
    EXPECT_EQ(masked[1].m_Section, "ApnParameters");
    EXPECT_EQ(masked[1].m_Key, "Server");
    EXPECT_EQ(masked[1].m_Here, "apn.one");
    EXPECT_EQ(masked[1].m_There, "");
    EXPECT_EQ(masked[2].m_Key, "Password");
    // The byte 95 is a bullet in Windows-1251. Three letters on one side and six on the other both
    // give four bullets, so the length is not shown. The row is listed although both sides look
    // alike, because the real texts are what is compared.
    EXPECT_EQ(masked[2].m_Here, "\x95\x95\x95\x95");
    EXPECT_EQ(masked[2].m_There, "\x95\x95\x95\x95");

    const auto clear = DiffSettings(a, b, true);
    ASSERT_EQ(clear.size(), 3u);
    EXPECT_EQ(clear[2].m_Here, "wqz");
    EXPECT_EQ(clear[2].m_There, "s3cret");

    // Only the rows of a profile's tree.
    const std::vector<int> only = {8, 9, 10};
    // The filter leaves out id 1 although it differs, and id 9 is allowed but equal, so Server and
    // Password remain.
    const auto some = DiffSettings(a, b, false, &only);
    ASSERT_EQ(some.size(), 2u);
    EXPECT_EQ(some[0].m_Key, "Server");
}

}  // namespace
}  // namespace zentavo
