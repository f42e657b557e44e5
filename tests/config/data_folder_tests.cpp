// Where the program keeps its files: the choice between the executable's
// folder and the user's data folder, the first start of the latter, and the
// files the program then creates there.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "config/data_folder.h"
#include "install_dirs.h"
#include "config/program_config.h"
#include "params/cp1251.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

// The process environment, an array ended by a null pointer. The command line tests copy it for
// the child process.
extern char** environ;

namespace fs = std::filesystem;
using namespace zentavo;

namespace {

// The facts are filled by position: program folder, whether it can be written, whether it is the
// install's own folder, the XDG data folder and the home folder. Swapping the two flags would
// still compile.
struct ChoiceCase {
    const char* what;
    DataFolderFacts facts;
    const char* folder;
    DataLayout layout;
};

TEST(DataFolderChoice, FollowsTheProgramFolderAndTheEnvironment) {
    // With no home and no XDG folder the program folder is kept even though it is read-only,
    // because there is no other place to name.
    const ChoiceCase cases[] = {
        {"portable copy", {"/opt/z/", true, false, "/x/data", "/home/u"}, "/opt/z/",
         DataLayout::Portable},
        {"read-only folder, XDG set", {"/usr/bin/", false, false, "/x/data", "/home/u"},
         "/x/data/zentavo/", DataLayout::PerUser},
        {"read-only folder, XDG unset", {"/usr/bin/", false, false, "", "/home/u"},
         "/home/u/.local/share/zentavo/", DataLayout::PerUser},
        {"relative XDG is ignored", {"/usr/bin/", false, false, "rel/data", "/home/u"},
         "/home/u/.local/share/zentavo/", DataLayout::PerUser},
        {"XDG with a trailing slash", {"/usr/bin/", false, false, "/x/data/", "/home/u"},
         "/x/data/zentavo/", DataLayout::PerUser},
        // root may write into the install's bindir; it still is no place for data
        {"installed, writable", {"/usr/bin/", true, true, "", "/root"},
         "/root/.local/share/zentavo/", DataLayout::PerUser},
        {"no home at all", {"/usr/bin/", false, false, "", ""}, "/usr/bin/",
         DataLayout::Portable},
        {"folder without separator", {"/opt/z", true, false, "", "/home/u"}, "/opt/z/",
         DataLayout::Portable},
    };
    for (const ChoiceCase& c : cases) {
        // The choice works on the facts handed in, so the cases can name folders that do not exist
        // on the machine running the test.
        const DataFolderPlace p = ChooseDataFolder(c.facts);
        // The result ends in exactly one separator: "/opt/z" gains one, and "/x/data/" does not
        // get a second before "zentavo/".
        EXPECT_EQ(p.m_Folder, c.folder) << c.what;
        EXPECT_EQ(p.m_Layout, c.layout) << c.what;
    }
}

// A file that cannot be opened reads as an empty string, so a missing file fails a comparison with
// text instead of stopping the test.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The mask drops the file type and keeps the permission bits. The value for a failed stat has bits
// outside the mask, so it cannot equal a real mode.
unsigned ModeOf(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0xffff;
    return st.st_mode & 07777;
}

class DataFolderTest : public ::testing::Test {
protected:
    // Builds a small set of example files in the layout the data folder is to receive: "files" and
    // "Profiles", with one file in each.
    void SetUp() override {
        fs::create_directories(m_Dir / "examples" / "files");
        fs::create_directories(m_Dir / "examples" / "Profiles");
        std::ofstream(m_Dir / "examples" / "files" / "AtCmdToConn.txt", std::ios::binary)
            << "ATD\r\nCONNECT\r\n";
        std::ofstream(m_Dir / "examples" / "Profiles" / "DeviceSettings.prof", std::ios::binary)
            << "[Profile]\r\n";
    }
    // The separator is added because m_Folder serves as a prefix to which file names are appended
    // directly.
    DataFolderPlace PerUser(const fs::path& folder) {
        return {folder.string() + "/", DataLayout::PerUser};
    }
    test::TempFolder m_Temp{"data"};  // removed even where a test took its rights away
    const fs::path m_Dir = m_Temp.Path();
};

TEST_F(DataFolderTest, FirstStartCreatesAPrivateFolderWithTheExamples) {
    // Neither "share" nor "zentavo" exists yet, so the missing parent has to be created too.
    const fs::path data = m_Dir / "share" / "zentavo";
    std::string message;
    ASSERT_TRUE(PrepareDataFolder(PerUser(data), (m_Dir / "examples").string(), message));
    EXPECT_EQ(message, "");
    // This test leaves the umask alone, unlike the one using PrivateFiles, so the private modes
    // are expected from PrepareDataFolder itself, for the copied examples as well as the folders.
    EXPECT_EQ(ModeOf(data), 0700u);
    EXPECT_EQ(ModeOf(data / "files"), 0700u);
    EXPECT_EQ(ModeOf(data / "Profiles"), 0700u);
    EXPECT_EQ(ModeOf(data / "files" / "AtCmdToConn.txt"), 0600u);
    EXPECT_EQ(ReadAll(data / "files" / "AtCmdToConn.txt"), "ATD\r\nCONNECT\r\n");
    EXPECT_EQ(ReadAll(data / "Profiles" / "DeviceSettings.prof"), "[Profile]\r\n");
}

TEST_F(DataFolderTest, AnExistingFolderIsLeftAsTheUserKeepsIt) {
    const fs::path data = m_Dir / "zentavo";
    // Only "files" is made, so the missing "Profiles" can show whether an existing folder gets
    // filled up.
    fs::create_directories(data / "files");
    std::ofstream(data / "files" / "AtCmdToConn.txt", std::ios::binary) << "mine";
    std::string message;
    ASSERT_TRUE(PrepareDataFolder(PerUser(data), (m_Dir / "examples").string(), message));
    EXPECT_EQ(ReadAll(data / "files" / "AtCmdToConn.txt"), "mine");
    // Examples go into a folder created at this start. Adding them later would bring back what the
    // user had removed.
    EXPECT_FALSE(fs::exists(data / "Profiles"));
}

TEST_F(DataFolderTest, APortablePlaceIsNotTouched) {
    std::string message;
    const DataFolderPlace portable{(m_Dir / "bin").string() + "/", DataLayout::Portable};
    ASSERT_TRUE(PrepareDataFolder(portable, (m_Dir / "examples").string(), message));
    // The call succeeds without even creating the folder.
    EXPECT_FALSE(fs::exists(m_Dir / "bin"));
}

TEST_F(DataFolderTest, AFolderThatCannotBeCreatedIsReportedWithPathAndReason) {
    // A regular file where a parent folder should be stops root as well.
    std::ofstream(m_Dir / "plain", std::ios::binary) << "x";
    // The path runs through a regular file, which the system refuses with "Not a directory"
    // whatever the rights of the caller.
    const fs::path data = m_Dir / "plain" / "zentavo";
    std::string message;
    EXPECT_FALSE(PrepareDataFolder(PerUser(data), (m_Dir / "examples").string(), message));
    // The message is in code page 1251 and is converted before comparing. It joins the path,
    // without its trailing separator, and the system's reason.
    EXPECT_EQ(Cp1251ToUtf8(message), "Ошибка создания папки " + data.string() + " - Not a directory");

    // The program goes on with that place: its own saves report their failures.
    MemoryConfigStore store;
    // Keeps the text of each box and leaves the answer to NullHost, so the configuration runs on
    // as it would with a host that shows nothing.
    struct Recording : NullHost {
        std::vector<std::string> shown;
        MsgResult ShowMessage(const std::string& t, MsgIcon i, MsgButtons b) override {
            shown.push_back(Cp1251ToUtf8(t));
            return NullHost::ShowMessage(t, i, b);
        }
    } host;
    CProgramConfig config(&store, &host);
    config.SetProgramFolder(PerUser(data).m_Folder);
    config.ReadConfiguration("");
    // One box, for the folder; the mode file that then has no place either adds no second one.
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0], "Ошибка создания папки 'files'");
}

// The umask of the per-user layout, for one test; the old one comes back.
class PrivateFiles {
public:
    // Setting 022 first gives KeepNewFilesPrivate a known, looser mask to tighten, whatever the
    // shell had set; new files would otherwise be 0644. The same call returns the old mask for the
    // destructor.
    PrivateFiles() : m_Old(::umask(022)) { KeepNewFilesPrivate(); }
    // The mask belongs to the whole process, so leaving it changed would alter the modes seen by
    // later tests.
    ~PrivateFiles() { ::umask(m_Old); }

private:
    mode_t m_Old;
};

TEST_F(DataFolderTest, WhatTheProgramCreatesInThePerUserFolderIsTheUsersAlone) {
    const fs::path data = m_Dir / "zentavo";
    std::string message;
    // An empty example folder is accepted: the data folder is created without examples.
    ASSERT_TRUE(PrepareDataFolder(PerUser(data), "", message));
    // Placed before the configuration is read, because the mask affects files at the moment of
    // their creation and not afterwards.
    PrivateFiles scope;
    MemoryConfigStore store;
    NullHost host;
    CProgramConfig config(&store, &host);
    config.SetProgramFolder(PerUser(data).m_Folder);
    config.ReadConfiguration("");  // files/, files/Log and the mode file
    // fopen asks for 0666, so the 0600 expected below has to come from the umask: 0666 without the
    // bits of 077 is 0600.
    std::FILE* log = std::fopen(config.LogFileBase("LoadManyModemSettings-2024-01-01.txt").c_str(), "ab");
    // Fatal on failure, since fclose must not be given a null pointer.
    ASSERT_NE(log, nullptr);
    std::fclose(log);
    EXPECT_EQ(ModeOf(data / "files"), 0700u);
    EXPECT_EQ(ModeOf(data / "files" / "Log"), 0700u);
    EXPECT_EQ(ModeOf(data / "files" / "Zentavo.ini"), 0600u);
    EXPECT_EQ(ModeOf(data / "files" / "Log" / "LoadManyModemSettings-2024-01-01.txt"), 0600u);
}

// The mode file at a start: a desktop user's own folder gets the full mode
// once, a station's file and a portable copy keep the described rule.
TEST_F(DataFolderTest, TheModeFileDecidesTheFaceOfEachLayout) {
    // Default mode is active here: the hyphen disables the production line.
    const std::string kSeeded =
        "p-rogram type = production\r\n"
        "program type = default\r\n"
        "settings file name = files\\GSMModemSettings.dat\r\n";
    // Names a settings file of its own, so replacing it with a stock text would show in the
    // comparison.
    const std::string kStation =
        "program type = production\r\n"
        "p-rogram type = default\r\n"
        "settings file name = files\\Station.dat\r\n";
    const std::string kWrittenForPortable =
        "program type = production\r\n"
        "p-rogram type = default\r\n"
        "settings file name = files\\GSMModemSettings.dat\r\n";
    struct Case {
        const char* what;
        DataLayout layout;
        bool folderThere;        // the data folder exists before the start
        const char* modeBefore;  // nullptr: no mode file
        ProgramMode mode;
        // Points to one of the strings above, which live until the end of the test.
        const std::string* modeAfter;
    };
    const Case cases[] = {
        {"per-user, first start", DataLayout::PerUser, false, nullptr, ProgramMode::Default, &kSeeded},
        {"per-user, folder of an older start", DataLayout::PerUser, true, nullptr,
         ProgramMode::Default, &kSeeded},
        {"per-user, a station's production file", DataLayout::PerUser, true, kStation.c_str(),
         ProgramMode::Production, &kStation},
        {"per-user, a file the user chose", DataLayout::PerUser, true, kSeeded.c_str(),
         ProgramMode::Default, &kSeeded},
        {"portable, no mode file", DataLayout::Portable, true, nullptr, ProgramMode::Production,
         &kWrittenForPortable},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A folder per case, numbered, so nothing a former case left can decide the next one.
        const fs::path data = m_Dir / ("case" + std::to_string(n++)) / "zentavo";
        if (c.folderThere) fs::create_directories(data / "files");
        // Needs "files" to exist already, so a case with modeBefore also has to set folderThere.
        if (c.modeBefore) std::ofstream(data / "files" / "Zentavo.ini", std::ios::binary) << c.modeBefore;
        const DataFolderPlace place{data.string() + "/", c.layout};
        std::string message;
        ASSERT_TRUE(PrepareDataFolder(place, (m_Dir / "examples").string(), message)) << c.what;
        EXPECT_EQ(message, "") << c.what;
        // Limited to files PrepareDataFolder wrote itself. One laid down by the test has the mode
        // the test's own umask gave it, and the portable file does not exist yet at this point.
        if (c.layout == DataLayout::PerUser && !c.modeBefore) {
            EXPECT_EQ(ModeOf(data / "files" / "Zentavo.ini"), 0600u) << c.what;
        }
        MemoryConfigStore store;
        NullHost host;
        CProgramConfig config(&store, &host);
        config.SetProgramFolder(place.m_Folder);
        config.ReadConfiguration("");
        EXPECT_EQ(config.m_Mode, c.mode) << c.what;
        EXPECT_EQ(ReadAll(data / "files" / "Zentavo.ini"), *c.modeAfter) << c.what;
        // the next start finds the same
        ASSERT_TRUE(PrepareDataFolder(place, (m_Dir / "examples").string(), message)) << c.what;
        // Preparing again must not put another text in place, now that both the folder and the
        // mode file exist.
        EXPECT_EQ(ReadAll(data / "files" / "Zentavo.ini"), *c.modeAfter) << c.what;
    }
}

// A mode-file place that cannot take the file: the start goes on, said once.
TEST_F(DataFolderTest, AModeFileThatCannotBeWrittenIsReportedOnce) {
    // a folder where the file should be: left as it is, nothing to say here
    const fs::path folderCase = m_Dir / "a" / "zentavo";
    // This creates a folder with the file's name, which blocks writing the file but not the
    // preparation.
    fs::create_directories(folderCase / "files" / "Zentavo.ini");
    std::string message;
    EXPECT_TRUE(PrepareDataFolder(PerUser(folderCase), "", message));
    EXPECT_EQ(message, "");
    EXPECT_TRUE(fs::is_directory(folderCase / "files" / "Zentavo.ini"));

    // a plain file where "files" should be
    const fs::path blocked = m_Dir / "b" / "zentavo";
    fs::create_directories(blocked);
    std::ofstream(blocked / "files", std::ios::binary) << "x";
    // Unlike the case above this one fails, because the file cannot be created below a plain file.
    EXPECT_FALSE(PrepareDataFolder(PerUser(blocked), "", message));
    // The path reported is that of the mode file, not of the "files" entry that blocks it.
    EXPECT_EQ(Cp1251ToUtf8(message), "Ошибка создания файла " + (blocked / "files" / "Zentavo.ini").string() +
                                         " - Not a directory");
    // The blocking file keeps its content; it is not replaced by a folder.
    EXPECT_EQ(ReadAll(blocked / "files"), "x");
}

// The user's manual: the install layout beside the programs first, then the
// configured install's, then a build folder's.
TEST(ManualPath, TheFirstManualThatExistsIsTaken) {
    test::TempFolder temp("manual");
    const fs::path root = temp.Path();
    const fs::path bin = root / "usr" / "bin";
    const fs::path installed = root / "usr" / "share" / "doc" / "zentavo" / "manual.html";
    const fs::path built = root / "build" / "doc" / "manual" / "manual.html";
    fs::create_directories(bin);

    // Neither manual exists yet, so the list gives places to try and not files found. The first is
    // reached from the program's folder: usr/bin leads to usr/share/doc/zentavo.
    const std::vector<std::string> order = ManualCandidates(bin.string() + "/", built.string());
    // Fatal on failure, because the next lines index three entries.
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], installed.string());
    EXPECT_EQ(order[1], kInstallManual);
    EXPECT_EQ(order[2], built.string());
    EXPECT_EQ(ManualCandidates(bin.string(), "").size(), 2u) << "no build folder: two places";

    struct Case {
        const char* what;
        bool atInstalled, atBuilt;
        std::string expected;
    };
    // The configured install lies outside the temporary folder, so the machine may really have a
    // manual there. It stands before the build folder's, and the expected results have to allow
    // for it.
    const bool systemCopy = fs::is_regular_file(kInstallManual);
    const Case cases[] = {
        {"none", false, false, systemCopy ? std::string(kInstallManual) : std::string()},
        {"build folder only", false, true, systemCopy ? std::string(kInstallManual) : built.string()},
        {"unpacked package", true, false, installed.string()},
        {"both: the package's wins", true, true, installed.string()},
    };
    for (const Case& c : cases) {
        // Both trees go before a case, so that a manual written for the former case is not found.
        fs::remove_all(root / "usr" / "share");
        fs::remove_all(root / "build");
        for (auto [on, path] : {std::pair{c.atInstalled, installed}, std::pair{c.atBuilt, built}}) {
            if (!on) continue;
            fs::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << "<h1 id=\"x\">x</h1>";
        }
        EXPECT_EQ(ManualPathFor(bin.string(), built.string()), c.expected) << c.what;
    }
    // a folder of that name is no manual
    fs::remove_all(root / "usr" / "share");
    // Makes a folder called manual.html, with its parents.
    fs::create_directories(installed);
    // Compared for inequality because the configured install may still supply a manual on this
    // machine.
    EXPECT_NE(ManualPathFor(bin.string() + "/", ""), installed.string());
}

#ifdef ZENTAVO_CLI_PATH
// The command line program, copied into a folder of its own.
class CliCopyTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        fs::create_directories(m_Dir / "bin");
        m_Exe = m_Dir / "bin" / "zentavo-cli";
        // The program picks its place by the folder it lies in, so it is copied to one whose
        // rights the test can change.
        fs::copy_file(ZENTAVO_CLI_PATH, m_Exe);
    }
    // Starts the copy with XDG_DATA_HOME and HOME pointing into the temporary folder, so a run
    // cannot reach the data of the user running the tests. Its output goes to files there, and the
    // result is handed back from RunProgram.
    int Run(std::vector<std::string> args) {
        std::vector<std::string> env = {"XDG_DATA_HOME=" + (m_Dir / "data").string(),
                                        "HOME=" + m_Dir.string()};
        // Takes over the other variables but leaves out the inherited values of the two set above;
        // a second entry of the same name would make it unclear which one counts. A find that
        // starts at position 0 going backwards matches a prefix.
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("XDG_DATA_HOME=", 0) != 0 && std::string(*e).rfind("HOME=", 0) != 0)
                env.emplace_back(*e);
        args.insert(args.begin(), m_Exe.string());
        return test::RunProgram(
            {args, env, (m_Dir / "out.txt").string(), (m_Dir / "err.txt").string()});
    }
    // A production run on the simulated board: it appends the production log.
    int Produce() {
        // Lies beside "bin" and not in it, so it can still be written when "bin" is read-only.
        const std::string settings = (m_Dir / "board.dat").string();
        // The settings produced are those just read from the simulated board. -1 is returned when
        // that first run fails, and production is not started then.
        if (Run({"--simulate", "read-all", "-o", settings}) != 0) return -1;
        return Run({"--simulate", "produce", settings});
    }
    fs::path m_Exe;
};

TEST_F(CliCopyTest, APortableCopyKeepsItsFilesBesideItself) {
    ASSERT_EQ(Produce(), 0) << ReadAll(m_Dir / "err.txt");
    EXPECT_TRUE(fs::exists(m_Dir / "bin" / "ProdSettingLog.txt"));
    // The environment offers this folder, so its absence shows that a writable program folder goes
    // first.
    EXPECT_FALSE(fs::exists(m_Dir / "data"));
}

TEST_F(CliCopyTest, AReadOnlyCopyKeepsItsFilesInTheUsersDataFolder) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    // Without write permission no file can be added, while read and execute still allow entering
    // the folder and starting the program.
    fs::permissions(m_Dir / "bin", fs::perms::owner_read | fs::perms::owner_exec);
    ASSERT_EQ(Produce(), 0) << ReadAll(m_Dir / "err.txt");
    // "zentavo" is appended to the XDG_DATA_HOME that Run passes to the program.
    const fs::path data = m_Dir / "data" / "zentavo";
    EXPECT_EQ(ModeOf(data), 0700u);
    EXPECT_EQ(ModeOf(data / "ProdSettingLog.txt"), 0600u);
    EXPECT_EQ(fs::directory_iterator(m_Dir / "bin")->path().filename(), "zentavo-cli");
}
#endif

}  // namespace
