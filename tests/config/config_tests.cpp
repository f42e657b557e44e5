/*
 * Runs the reading of the program's configuration against a temporary folder, a key store in
 * memory and a host that records messages. The fixture's Start builds a CProgramConfig over these
 * three and reads it, so a test first lays out the mode file or the stored keys, then starts, then
 * compares the resulting fields and the text left on disk. Store and folder last for the whole
 * test, so a second Start sees what the first one left; the stored-key and round-trip tests depend
 * on that. The tests without the fixture check free functions for program paths, port lists and
 * number fields with tables of input and expected result.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "config/program_config.h"
#include "support/recording_host.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using namespace zentavo;

namespace {

// The text a start must write when no mode file exists, compared byte for byte, line ends
// included. The line whose key is spelled without the hyphen is the active one, here production.
const std::string kDefaultFile =
    "program type = production\r\n"
    "p-rogram type = default\r\n"
    "settings file name = files\\GSMModemSettings.dat\r\n";

class ConfigTest : public ::testing::Test {
protected:
    // Yes to its questions, as a user starting the program would answer.
    ConfigTest() { m_Host.SetAnswer(test::RecordingHost::Agree); }

    // The folder is made first because opening a stream does not create it. Binary mode keeps CR
    // LF and bare LF as the test spelled them. The temporary stream closes at the end of its
    // statement, so the text is on disk before Start reads it, and a second call replaces the
    // earlier text.
    void WriteModeFile(const std::string& text) {
        fs::create_directories(m_Dir / "files");
        std::ofstream(m_Dir / "files" / "Zentavo.ini", std::ios::binary) << text;
    }
    // A missing file gives an empty string, the same as an empty one.
    std::string ReadModeFileText() {
        std::ifstream in(m_Dir / "files" / "Zentavo.ini", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The folder is set before reading because the mode file and the settings path are located
    // under it. The returned object still works on the fixture's store, as the later key writes
    // show, so it must not outlive the test.
    CProgramConfig Start(const std::string& args) {
        CProgramConfig c(&m_Store, &m_Host);
        c.SetProgramFolder(m_Folder);
        c.ReadConfiguration(args);
        return c;
    }

    // Declared first: m_Dir and m_Folder are initialised from it, and members are initialised in
    // the order of declaration.
    test::TempFolder m_Temp{"config"};
    const fs::path m_Dir = m_Temp.Path();
    // Used as a plain string prefix for expected paths, so it has to end in a separator.
    const std::string m_Folder = m_Temp.Folder();
    MemoryConfigStore m_Store;
    test::RecordingHost m_Host;
};

TEST_F(ConfigTest, FirstStartRunsProductionAndWritesTheDefaultModeFile) {
    CProgramConfig c = Start("");
    EXPECT_EQ(c.m_Mode, ProgramMode::Production);
    // The mode file spells this name with a backslash; the path held in memory has a forward
    // slash.
    EXPECT_EQ(c.m_ProductionSettingsPath, m_Folder + "files/GSMModemSettings.dat");
    EXPECT_TRUE(fs::is_directory(m_Dir / "files" / "Log"));
    EXPECT_EQ(ReadModeFileText(), kDefaultFile);
    EXPECT_TRUE(m_Host.Messages().empty());
}

// The counterpart of the default text: the hyphen sits on the production line, which leaves the
// default line active.
TEST_F(ConfigTest, MovingTheHyphenSelectsDefaultMode) {
    WriteModeFile(
        "p-rogram type = production\r\n"
        "program type = default\r\n"
        "settings file name = files\\GSMModemSettings.dat\r\n");
    EXPECT_EQ(Start("").m_Mode, ProgramMode::Default);
}

// The command line and the mode file together: which mode and which
// production settings file the program ends up with.
TEST_F(ConfigTest, CommandLineAndModeFileCombinations) {
    // It has no settings file name line, so a path of files/GSMModemSettings.dat in the cases
    // using it is the built-in name and not one read from the file.
    const std::string defaultFile =
        "p-rogram type = production\r\nprogram type = default\r\n";
    struct Case {
        const char* args;
        const char* modeFile;  // nullptr: no file
        ProgramMode mode;
        const char* path;  // relative to the program folder
    } cases[] = {
        {"/type:default", kDefaultFile.c_str(), ProgramMode::Default,
         "files/GSMModemSettings.dat"},
        // decided production without a name still reads the file, which wins
        {"/type:production", defaultFile.c_str(), ProgramMode::Default,
         "files/GSMModemSettings.dat"},
        {"/type:production /prog:\"my dir\\my file.dat\" more", defaultFile.c_str(),
         ProgramMode::Production, "my dir/my file.dat"},
        // an unquoted name takes the rest, arguments included
        {"/type:production /prog:x.dat -v", defaultFile.c_str(), ProgramMode::Production,
         "x.dat -v"},
        {"/prog:x.dat /type:production", defaultFile.c_str(), ProgramMode::Production,
         "x.dat /type:production"},
        // "default" after "/type:" anywhere, even inside the name
        {"/type:production /prog:files\\default.dat", nullptr, ProgramMode::Default,
         "files/GSMModemSettings.dat"},
        {"/type:production /prog:\"unclosed name", defaultFile.c_str(), ProgramMode::Production,
         ""},
        // neither mode after "/type:": the file decides
        {"/type:other", defaultFile.c_str(), ProgramMode::Default, "files/GSMModemSettings.dat"},
        {"default /type:production", nullptr, ProgramMode::Production,
         "files/GSMModemSettings.dat"},
        {"no switches at all", "program type = production\r\nsettings file name = a\\b.dat\r\n",
         ProgramMode::Production, "a/b.dat"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.args);
        // Cases with nullptr need a start without a mode file; the file of the case before, or one
        // written by its start, would otherwise decide the mode.
        fs::remove_all(m_Dir / "files");
        if (k.modeFile) WriteModeFile(k.modeFile);
        CProgramConfig c = Start(k.args);
        EXPECT_EQ(c.m_Mode, k.mode);
        // An empty path in a case means the program folder alone: the unclosed quote yields no
        // name, and the folder is still put in front.
        EXPECT_EQ(c.m_ProductionSettingsPath, m_Folder + k.path);
    }
}

TEST_F(ConfigTest, ModeFileLines) {
    struct Case {
        const char* text;
        ProgramMode mode;
        const char* path;
        // True where the start must replace the file with the default text; false means the bytes
        // stay as the test wrote them.
        bool rewritten;
    } cases[] = {
        // default stops reading at once: the later name is not taken
        {"program type = default\r\nsettings file name = late.dat\r\n", ProgramMode::Default,
         "files/GSMModemSettings.dat", false},
        // later names override earlier ones; lines without CR LF work too
        {"settings file name = a.dat\nprogram type = production\nsettings file name = b.dat",
         ProgramMode::Production, "b.dat", false},
        // the name starts one character after the marker, whatever it is
        {"settings file name =Xc.dat\r\n", ProgramMode::Production, "c.dat", false},
        {"settings file name =", ProgramMode::Production, "", false},
        {"; comment\r\nrandom\r\n", ProgramMode::Production, "files/GSMModemSettings.dat", false},
        // a type line naming neither mode: rewritten, mode unchanged
        {"settings file name = d.dat\r\nprogram type = nothing\r\n", ProgramMode::Production,
         "d.dat", true},
        {"", ProgramMode::Production, "files/GSMModemSettings.dat", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        WriteModeFile(k.text);
        CProgramConfig c = Start("");
        EXPECT_EQ(c.m_Mode, k.mode);
        EXPECT_EQ(c.m_ProductionSettingsPath, m_Folder + k.path);
        // Rewriting affects the disk and not the values already read: the case with d.dat keeps
        // d.dat as its path while the new file names GSMModemSettings.dat.
        EXPECT_EQ(ReadModeFileText(), k.rewritten ? kDefaultFile : std::string(k.text));
    }
}

TEST_F(ConfigTest, OverlongModeFileLineIsReadInPieces) {
    // The marker lands in the second 1023-character piece and still counts.
    WriteModeFile(std::string(1023, 'x') + "program type = default\r\n");
    // Default can only come from the marker, since a file without a type line starts in
    // production. The 1023 filler characters use up the first piece exactly, so the marker begins
    // the second.
    EXPECT_EQ(Start("").m_Mode, ProgramMode::Default);
}

TEST_F(ConfigTest, ModeFileThatCannotBeWrittenIsReported) {
    // "files" is a plain file: the folder cannot exist.
    std::ofstream(m_Dir / "files") << "x";
    // Production still results, so a mode file that cannot be stored does not stop the start.
    CProgramConfig c = Start("");
    EXPECT_EQ(c.m_Mode, ProgramMode::Production);
    ASSERT_TRUE(fs::is_regular_file(m_Dir / "files")) << c.m_Message;
    // One box in all, although neither the folder nor the mode file inside it could be made.
    ASSERT_EQ(m_Host.Messages().size(), 1u);
    EXPECT_EQ(m_Host.Messages()[0].icon, MsgIcon::Error);
    EXPECT_NE(m_Host.Messages()[0].text.find("'files'"), std::string::npos);

    // The folder is there but the file is a folder.
    fs::remove(m_Dir / "files");
    // The inner "sub" keeps the folder from being empty, so a plain remove could not make room for
    // a file either.
    fs::create_directories(m_Dir / "files" / "Zentavo.ini" / "sub");
    // Drops the box of the first half, so the count below belongs to the second start alone.
    m_Host.Clear();
    Start("");
    ASSERT_EQ(m_Host.Messages().size(), 1u);
    EXPECT_NE(m_Host.Messages()[0].text.find(m_Folder + "files/Zentavo.ini"), std::string::npos);
}

TEST_F(ConfigTest, KeysDefaultsAndStoredValues) {
    // The store is still empty here, so the values below are the built-in defaults.
    CProgramConfig fresh = Start("/type:default");
    LinkSettings d;
    EXPECT_EQ(fresh.m_Link.ComPort, 1);
    EXPECT_EQ(fresh.m_Link.BaudRate, 115200);
    EXPECT_EQ(fresh.m_Link.m_TimeOut, 500);
    EXPECT_EQ(fresh.m_Link.m_Address, 1000000001u);
    EXPECT_EQ(fresh.m_Link.m_VortaThroughAddr, 1111u);
    EXPECT_EQ(fresh.m_Values.ConnectWaitAnsTime, 50000);
    EXPECT_EQ(fresh.m_Values.WaitAnsTime, 2000);
    EXPECT_EQ(fresh.m_Values.ReadIntrgBufPeriod, 3);
    EXPECT_EQ(fresh.m_Values.PhoneNumber, "+79169876543");
    EXPECT_EQ(fresh.m_Values.ProfileFileName, m_Folder + "Profiles/DeviceSettings.prof");
    EXPECT_EQ(fresh.m_Link.PortName, "");

    // byte keys keep their low 8 bits; addresses are unsigned bit patterns
    m_Store.SetInt(kConfigSection, "ByteSize", 0x107);
    // 0x205 is 517; its low 8 bits are 0x05, hence the 5 expected below. In the same way 0x107
    // gives a ByteSize of 7.
    m_Store.SetInt(kConfigSection, "ReadIntrgBufPeriod", 0x205);
    // -1 has all bits set, so the low 8 give 255.
    m_Store.SetInt(kConfigSection, "LastSymbol", -1);
    m_Store.SetInt(kConfigSection, "m_Address", -1);
    m_Store.SetInt(kConfigSection, "BaudRate", 9600);
    m_Store.SetString(kConfigSection, "PortName", "/dev/pts/7");
    // Started in default mode because production would pass over the stored BaudRate.
    CProgramConfig c = Start("/type:default");
    EXPECT_EQ(c.m_Link.ByteSize, 7);
    EXPECT_EQ(c.m_Values.ReadIntrgBufPeriod, 5);
    EXPECT_EQ(c.m_Values.LastSymbol, 255);
    EXPECT_EQ(c.m_Link.m_Address, 0xFFFFFFFFu);
    EXPECT_EQ(c.m_Link.BaudRate, 9600);
    EXPECT_EQ(c.m_Link.PortName, "/dev/pts/7");

    // production ignores the stored speed but leaves it stored
    CProgramConfig p = Start("");
    EXPECT_EQ(p.m_Link.BaudRate, 115200);
    // The last argument is the fallback for a missing key, so 9600 shows that the key itself
    // survived the production start.
    EXPECT_EQ(m_Store.GetInt(kConfigSection, "BaudRate", 0), 9600);
}

TEST_F(ConfigTest, GroupModeIsOnOnlyForOne) {
    // 2 and -1 would both count as true in a plain nonzero test; the setting must compare with
    // exactly 1.
    for (const int stored : {1, 2, 0, -1}) {
        SCOPED_TRACE(stored);
        m_Store.SetInt(kConfigSection, "ManyPhonesCheck", stored);
        EXPECT_EQ(Start("/type:default").GroupModeStored(), stored == 1);
    }
}

TEST_F(ConfigTest, DialogKeysRoundTrip) {
    CProgramConfig c = Start("/type:default");
    c.m_Link.ComPort = 3;
    c.m_Link.Parity = 4;
    c.m_Link.m_TimeOut = 10000000;
    // Larger than 2147483647, so it does not fit a signed 32-bit number and comes back intact only
    // if its bit pattern is kept.
    c.m_Link.m_Address = 4000000000u;
    c.m_Link.m_NoVorta = 1;
    // The two writers together have to cover the five fields set above.
    c.WritePortKeys();
    c.WriteControllerKeys();
    // A second object over the same store: the values can reach it only through the keys.
    CProgramConfig again = Start("/type:default");
    EXPECT_EQ(again.m_Link.ComPort, 3);
    EXPECT_EQ(again.m_Link.Parity, 4);
    EXPECT_EQ(again.m_Link.m_TimeOut, 10000000);
    EXPECT_EQ(again.m_Link.m_Address, 4000000000u);
    EXPECT_EQ(again.m_Link.m_NoVorta, 1);
}

// The folder is what stands up to and including the last separator. A backslash counts as one and
// is turned into a slash. A bare program name gives an empty folder, so paths appended to it stay
// relative.
TEST(ConfigPaths, ProgramFolderFromTheProgramPath) {
    struct Case {
        const char* argv0;
        const char* folder;
    } cases[] = {
        {"zentavo", ""},
        {"./zentavo", "./"},
        {"/opt/z/bin/zentavo", "/opt/z/bin/"},
        {"C:\\Program Files\\Z\\zentavo.exe", "C:/Program Files/Z/"},
        {"", ""},
    };
    for (const Case& k : cases) EXPECT_EQ(ProgramFolderOf(k.argv0), k.folder) << k.argv0;

    // Ends in nullptr like the array given to main, while the count passed below leaves that entry
    // out. The first entry is the program and is skipped; the others are joined by single spaces.
    const char* argv[] = {"zentavo", "/type:production", "/prog:a", nullptr};
    EXPECT_EQ(JoinArguments(3, argv), "/type:production /prog:a");
    EXPECT_EQ(JoinArguments(1, argv), "");
}

// A stored value is matched against the list's entries, and a value not in the list gets a
// fallback position that differs by field: speed 12345 goes to 12, parity 7 to 2 and RTS 9 to 1.
TEST(PortDialogs, PresetsFallBackForValuesOutsideTheLists) {
    struct Case {
        PortField field;
        int32_t stored;
        int position;
    } cases[] = {
        {PortField::Speed, 110, 0},     {PortField::Speed, 256000, 14},
        {PortField::Speed, 12345, 12},  {PortField::DataBits, 4, 0},
        {PortField::DataBits, 9, 4},    {PortField::StopBits, 1, 1},
        {PortField::StopBits, -1, 0},   {PortField::Parity, 0, 2},
        {PortField::Parity, 2, 0},      {PortField::Parity, 7, 2},
        {PortField::Rts, 3, 3},         {PortField::Rts, 9, 1},
        {PortField::Dtr, 3, 1},         {PortField::Dtr, 0, 0},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(PresetPosition(k.field, k.stored), k.position)
            << static_cast<int>(k.field) << " " << k.stored;
        // the list at that position stores a valid value
        const PortList& l = PortListOf(k.field);
        // Fatal on failure, since a position at or past the count would not name an entry of the
        // list.
        ASSERT_LT(k.position, l.count);
    }
    // Position and value differ for parity: stored 0 sits at position 2 and stored 2 at position
    // 0.
    EXPECT_EQ(PortListOf(PortField::Parity).entries[2].value, 0);
    EXPECT_STREQ(PortListOf(PortField::Parity).entries[2].text, "No parity");

    // Ports 1 to 12 sit at the port number minus one. Outside that range the full list falls back
    // to its first entry, while the production list reports -1: for port 13 the pair is 0 and -1.
    struct PortCase {
        int32_t comPort;
        int full;
        int production;
    } ports[] = {{1, 0, 0}, {2, 1, 1}, {12, 11, 11}, {13, 0, -1}, {15, 0, -1}, {0, 0, -1},
                 {-3, 0, -1}};
    for (const PortCase& k : ports) {
        EXPECT_EQ(PortPresetFull(k.comPort), k.full) << k.comPort;
        EXPECT_EQ(PortPresetProduction(k.comPort), k.production) << k.comPort;
    }
}

// Blanks around the digits are accepted, but signs, hex prefixes and trailing letters are refused.
// The two parsers differ in their upper limit: 10000000 for the time-out and 4294967295 for the
// unsigned field.
TEST(PortDialogs, NumberFieldsRefuseWhatIsNotANumberInRange) {
    struct Case {
        const char* text;
        bool timeOutOk;
        bool u32Ok;
    } cases[] = {
        {"0", true, true},           {"500", true, true},
        {"10000000", true, true},    {"10000001", false, true},
        {"4294967295", false, true}, {"4294967296", false, false},
        {"99999999999", false, false}, {"-1", false, false},
        {"", false, false},          {"12a", false, false},
        {" 42 ", true, true},        {"+5", false, false},
        {"0x10", false, false},
        // leading zeros make a long text, not a big number
        {"000000000500", true, true}, {"00000000004294967295", false, true},
        {"00000000004294967296", false, false},
    };
    for (const Case& k : cases) {
        int32_t t = -7;
        uint32_t u = 7;
        EXPECT_EQ(ParseTimeOut(k.text, t), k.timeOutOk) << k.text;
        EXPECT_EQ(ParseU32(k.text, u), k.u32Ok) << k.text;
    }
    // The table checks acceptance; this checks that the largest accepted number also arrives
    // whole.
    uint32_t u = 0;
    ASSERT_TRUE(ParseU32("4294967295", u));
    EXPECT_EQ(u, 4294967295u);
}

}  // namespace
