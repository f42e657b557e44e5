// Running like an installed Linux program: the cure named when a serial
// device is refused, and the window's exit without a display.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "link/device_access.h"
#include "link/transport.h"
#include "params/cp1251.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

// Checks the advice given when a serial device is refused, first as fixed text and then against a
// real file whose group and mode the test sets, and runs the window program as a child process
// with no display. The fixture makes a new file in its own temporary folder for each test, and a
// case that cannot run under the current user or group skips itself. The window test exists only
// when ZENTAVO_WINDOW_PATH is defined; it filters the variables of environ, then judges the child
// by its exit status and error output.
extern char** environ;

namespace fs = std::filesystem;
using namespace zentavo;

namespace {

// The hint comes back in CP1251, so it is converted before the comparison. An empty user leaves
// $USER for the shell to fill in; an empty group selects the text that names no group at all.
TEST(PermissionHint, NamesTheGroupAndLoggingInAgain) {
    struct Case {
        const char* group;
        const char* user;
        const char* text;
    } const cases[] = {
        {"dialout", "ivan",
         "Нет прав на /dev/ttyUSB0: добавьте пользователя в группу dialout "
         "(sudo usermod -aG dialout ivan) и войдите в систему заново."},
        {"uucp", "", "Нет прав на /dev/ttyUSB0: добавьте пользователя в группу uucp "
                     "(sudo usermod -aG uucp $USER) и войдите в систему заново."},
        {"", "ivan",
         "Нет прав на /dev/ttyUSB0: устройство открывает только его владелец; нужны права "
         "администратора или правило udev для этого устройства."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cp1251ToUtf8(PermissionHintText("/dev/ttyUSB0", c.group, c.user)), c.text);
}

class DeviceFileTest : public ::testing::Test {
protected:
    void SetUp() override { std::ofstream(m_Path) << ""; }
    // Must stay above m_Path: members are initialised in order, and the path is built from this
    // folder.
    test::TempFolder m_Dir{"dev"};
    const fs::path m_Path = m_Dir.Path() / "device";
};

// The group is read from the device itself, not assumed.
TEST_F(DeviceFileTest, TheHintNamesTheDevicesOwnGroup) {
    // An ordinary user may hand a file only to a group they belong to, so the test's own group is
    // used then.
    const gid_t gid = ::getegid() == 0 ? 20 : ::getegid();  // 20: dialout on Debian
    const struct group* g = ::getgrgid(gid);
    if (!g || gid == 0) GTEST_SKIP() << "no group to hand the file to";
    const std::string name = g->gr_name;
    // An owner of -1 leaves the owner as it is and changes only the group.
    ASSERT_EQ(::chown(m_Path.c_str(), static_cast<uid_t>(-1), gid), 0);
    ASSERT_EQ(::chmod(m_Path.c_str(), 0660), 0);
    // The space after the name keeps a longer group name that merely starts the same from
    // matching.
    EXPECT_NE(Cp1251ToUtf8(PermissionHint(m_Path.string())).find("в группу " + name + " "),
              std::string::npos);
    // A group without read and write is no cure.
    ASSERT_EQ(::chmod(m_Path.c_str(), 0600), 0);
    EXPECT_NE(Cp1251ToUtf8(PermissionHint(m_Path.string())).find("только его владелец"),
              std::string::npos);
}

TEST_F(DeviceFileTest, ARefusedOpenKeepsTheSystemsWordsAndAddsTheCure) {
    if (::geteuid() == 0) GTEST_SKIP() << "root opens every device";
    // Mode 0 shuts out the owner too, which is the user running the test.
    ASSERT_EQ(::chmod(m_Path.c_str(), 0), 0);
    EXPECT_TRUE(DeviceDenied(m_Path.string()));
    auto transport = MakeSerialTransport();
    OpenFailure failure;
    ASSERT_FALSE(transport->Open(m_Path.string(), LineConfig{}, failure));
    const std::string head = "CreateFile " + m_Path.string() + " failed with error 13 Permission denied\n";
    // Stops the test here on a mismatch, since substr below throws when the text is shorter than
    // the head.
    ASSERT_EQ(failure.m_Text.substr(0, head.size()), head);
    EXPECT_EQ(failure.m_Text.substr(head.size()), PermissionHint(m_Path.string()));
    EXPECT_EQ(failure.m_Kind, PortFailure::Other);
}

TEST_F(DeviceFileTest, ADeviceThatOpensOrDoesNotExistIsNotMarked) {
    EXPECT_FALSE(DeviceDenied(m_Path.string()));
    EXPECT_FALSE(DeviceDenied(m_Path.string() + "-missing"));
}

#ifdef ZENTAVO_WINDOW_PATH
struct Outcome {
    int status = -1;
    std::string err;
};

// Runs the window program with `env` as its whole environment.
Outcome RunWindow(std::vector<std::string> env) {
    const test::TempFolder dir("win");
    const std::string errFile = dir.File("err.txt");
    Outcome out;
    out.status = test::RunProgram({{ZENTAVO_WINDOW_PATH}, std::move(env), "", errFile});
    out.err = test::ReadBytes(errFile);
    return out;
}

// The environment without any display, plus `extra`.
std::vector<std::string> WithoutDisplay(std::vector<std::string> extra) {
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        // rfind at position 0 tests for a prefix. QT_QPA_PLATFORM goes too, as a platform such as
        // offscreen would let the window start without a display.
        if (v.rfind("DISPLAY=", 0) != 0 && v.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
            v.rfind("QT_QPA_PLATFORM=", 0) != 0)
            extra.push_back(v);
    }
    return extra;
}

TEST(NoDisplay, TheWindowSaysSoInOneLineAndExitsWithoutAnAbort) {
    struct Case {
        const char* what;
        std::vector<std::string> env;
        const char* cause;
    } const cases[] = {
        {"nothing named", {}, "DISPLAY и WAYLAND_DISPLAY не заданы"},
        // Qt's own fatal error, caught before its abort.
        {"an X display nobody serves", {"DISPLAY=:987"}, ":987"},
    };
    for (const Case& c : cases) {
        const Outcome out = RunWindow(WithoutDisplay(c.env));
        EXPECT_EQ(out.status, 3) << c.what << ": " << out.err;
        EXPECT_EQ(out.err.rfind("zentavo: нет дисплея (", 0), 0u) << c.what << ": " << out.err;
        EXPECT_NE(out.err.find(c.cause), std::string::npos) << c.what << ": " << out.err;
        EXPECT_NE(out.err.find("xvfb-run zentavo"), std::string::npos) << c.what;
        // On empty output find gives npos and size() - 1 wraps to the same value, so the one-line
        // check below would pass without this.
        ASSERT_FALSE(out.err.empty());
        EXPECT_EQ(out.err.find('\n'), out.err.size() - 1) << c.what << ": " << out.err;
    }
}
#endif

}  // namespace
