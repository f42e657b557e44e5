// The zentavo-boardsim program as a user runs it: --link, a fault from the
// command line, a clean stop on SIGTERM; the pool of external modems with
// its paths, links, vanishing modem and refusals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "link/board_frame.h"
#include "link/com_port.h"
#include "support/child_process.h"
#include "support/temp_folder.h"
#include "support/wait.h"

// Starts the simulator as a child process and judges it from outside: by the lines it prints, the
// symlinks it makes, its replies on the line and its exit status. BoardSimProcess reads one line
// of output, while PoolProcess collects one per modem. LinkTarget and Ask then check where a link
// leads and whether a modem answers there. Both process classes stop their child in the
// destructor, so a failed ASSERT does not leave one running.
extern char** environ;

namespace zentavo {
namespace {

TEST(BoardSimProgram, ServesOnItsLinkAndStops) {
    const test::TempFolder dir("sim");
    const std::string link = dir.File("board");
    test::BoardSimProcess sim;
    const std::string slave = sim.Start(ZENTAVO_BOARDSIM, {"--link", link, "--fault", "board-error:1:9"});
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(slave.rfind("/dev/pts/", 0), 0u) << slave;

    CComPort port;
    port.SetSilent(true);
    port.SetCloseDelayMs(0);
    LinkSettings s;
    // Opened by the link's name, not the printed path, so the link itself is put to use.
    s.PortName = link;
    s.m_TimeOut = 200;
    EXPECT_TRUE(port.Open(s)) << port.Message();
    for (int round = 0; round < 2; ++round) {
        frame::BeginRequest(port.Request().data(), 2, 0, 2);
        // The port's result is Ok in both rounds: a board error arrives in a valid reply and shows
        // only in its error code.
        ASSERT_EQ(port.SendRequest(2, s.m_Address, s.m_VortaThroughAddr, frame::kFnBoard, s.m_NoVorta), PortResult::Ok)
            << port.Message();
        // The command line asked for one board error, then clean replies.
        EXPECT_EQ(frame::ErrorCode(frame::Inner(port.Reply().data())), round == 0 ? 9 : 0);
    }
    port.Close();

    EXPECT_EQ(sim.Stop(), 0) << "the simulator did not stop cleanly on SIGTERM";
    struct stat st {};
    // lstat looks at the link itself. stat would follow it and also fail for a link left behind
    // whose terminal is gone.
    EXPECT_NE(lstat(link.c_str(), &st), 0);  // its link is gone
}

// zentavo-boardsim with its standard output kept on a pipe: the pool prints
// a line per modem.
class PoolProcess {
public:
    ~PoolProcess() { Stop(); }

    // The first `count` lines it prints (fewer when it stops or the bound passes).
    std::vector<std::string> Start(std::vector<std::string> args, std::size_t count) {
        args.insert(args.begin(), ZENTAVO_BOARDSIM);
        std::vector<char*> argv;
        // argv points into the strings of args, so args must not change between here and the
        // spawn.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (::pipe(out) != 0) return {};
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // The child writes its output into the pipe. The parent closes its own copy of the write
        // end after the spawn; otherwise read would never report the end of output when the child
        // exits.
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        // posix_spawn returns an error number, not -1. A zero m_Pid marks "nothing running" for
        // the wait below and for Stop.
        if (posix_spawn(&m_Pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) m_Pid = 0;
        posix_spawn_file_actions_destroy(&fa);
        ::close(out[1]);
        std::string text;
        auto lines = [&] { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); };
        // Each try polls without blocking and reads at most one chunk, leaving the time bound to
        // WaitUntil. A chunk may hold part of a line or several, so newlines are counted over the
        // whole text.
        test::WaitUntil([&] {
            pollfd p{out[0], POLLIN, 0};
            if (m_Pid == 0 || ::poll(&p, 1, 0) <= 0) return m_Pid == 0 || lines() >= count;
            char b[256];
            const ssize_t n = ::read(out[0], b, sizeof b);
            // End of output or a read error ends the wait, and the lines gathered so far are still
            // returned.
            if (n <= 0) return true;
            text.append(b, static_cast<std::size_t>(n));
            return lines() >= count;
        });
        ::close(out[0]);
        std::vector<std::string> got;
        std::istringstream in(text);
        // The size is tested first, so surplus lines are dropped: with count 3 and four lines
        // read, three come back. getline also yields a last line that has no newline.
        for (std::string line; got.size() < count && std::getline(in, line);) got.push_back(line);
        return got;
    }
    // SIGTERM, then its exit status (-1 when it had to be killed).
    int Stop() {
        // kill with pid 0 would signal the test's own process group, so a child that never started
        // must not get that far.
        if (m_Pid == 0) return -1;
        ::kill(m_Pid, SIGTERM);
        int status = 0;
        pid_t done = 0;
        // With WNOHANG, waitpid gives 0 while the child still runs, and any other value ends the
        // wait.
        test::WaitUntil([&] { return (done = ::waitpid(m_Pid, &status, WNOHANG)) != 0; });
        // SIGKILL cannot be ignored, so the blocking waitpid that follows reaps the child. done
        // stays 0, which makes the result -1.
        if (done == 0) {
            ::kill(m_Pid, SIGKILL);
            ::waitpid(m_Pid, &status, 0);
        }
        // Makes a second Stop, such as the destructor's, harmless: the reaped pid may by then
        // belong to another process.
        m_Pid = 0;
        return done != 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_Pid = 0;
};

std::string LinkTarget(const std::string& link) {
    std::error_code ec;
    // With an error code, a missing link gives an empty string instead of an exception.
    return std::filesystem::read_symlink(link, ec).string();
}

// Sends `command` on a modem's line and reads until "OK\r\n" (or the bound).
std::string Ask(const std::string& path, const std::string& command) {
    // O_NOCTTY keeps the line from becoming the test's controlling terminal. O_NONBLOCK makes read
    // return at once when nothing is waiting, which the retry loop below relies on.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return "(no line)";
    // Raw mode turns off the terminal's own echo and its CR/LF translation, so the callers can
    // compare the answer byte for byte.
    termios t{};
    if (::tcgetattr(fd, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(fd, TCSANOW, &t);
    }
    std::string got;
    if (::write(fd, command.data(), command.size()) == static_cast<ssize_t>(command.size())) {
        test::WaitUntil([&] {
            char b[64];
            ssize_t n;
            while ((n = ::read(fd, b, sizeof b)) > 0) got.append(b, static_cast<std::size_t>(n));
            // An answer may come in pieces: "\r\nOK" keeps waiting until its final "\r\n" is in.
            // When the bound passes, whatever arrived is returned and the caller's comparison
            // fails.
            return got.ends_with("OK\r\n");
        });
    }
    ::close(fd);
    return got;
}

TEST(BoardSimProgram, APoolPrintsAPathAModemAndLinksEach) {
    const test::TempFolder dir("sim");
    const std::string link = dir.File("modem");
    PoolProcess sim;
    const std::vector<std::string> paths =
        sim.Start({"--external-modem", "--modems", "3", "--link", link, "--echo-off", "--dial-ms", "0",
                   "--dump-dir", dir.Path().string(), "--remote", "+7001", "--remote", "+7002"},
                  3);
    ASSERT_EQ(paths.size(), 3u);
    for (const std::string& p : paths) EXPECT_EQ(p.rfind("/dev/pts/", 0), 0u) << p;
    EXPECT_NE(paths[0], paths[1]);
    EXPECT_NE(paths[1], paths[2]);
    // The first modem gets the plain link name, and the later ones add their number, counted from
    // 1.
    EXPECT_EQ(LinkTarget(link), paths[0]);
    EXPECT_EQ(LinkTarget(link + ".2"), paths[1]);
    EXPECT_EQ(LinkTarget(link + ".3"), paths[2]);
    EXPECT_EQ(Ask(link + ".3", "AT\r"), "\r\nOK\r\n");

    EXPECT_EQ(sim.Stop(), 0);
    // A clean stop removes the whole set of links, not just the plain one.
    for (const char* l : {"", ".2", ".3"}) EXPECT_FALSE(std::filesystem::is_symlink(link + l)) << l;
    EXPECT_TRUE(std::filesystem::exists(dir.File("+7001.dat")));  // one book, dumped once
    EXPECT_TRUE(std::filesystem::exists(dir.File("+7002.dat")));
}

TEST(BoardSimProgram, AVanishingModemTakesItsLineAwayAndBringsItBack) {
    const test::TempFolder dir("sim");
    const std::string link = dir.File("modem");
    PoolProcess sim;
    const std::vector<std::string> paths =
        sim.Start({"--external-modem", "--modems", "2", "--link", link, "--echo-off", "--modem-fault",
                   "2:vanish:1500:300", "--remote", "+7001"},
                  2);
    ASSERT_EQ(paths.size(), 2u);
    // The line goes 1.5 s after the start (room for a loaded machine to open
    // it before: once it is back, its number may be the old one's) and hangs
    // up under us; should it be gone already, the open fails.
    const int fd = ::open(paths[1].c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        // poll reports a hang-up without being asked for it. Readable data alone does not count,
        // so the wait goes on until the line is really gone.
        EXPECT_TRUE(test::WaitUntil([&] {
            pollfd p{fd, POLLIN, 0};
            return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR));
        }));
        ::close(fd);
    }
    // The modem is found again through its link, because the terminal it comes back on may have
    // another number.
    EXPECT_TRUE(test::WaitUntil([&] { return std::filesystem::is_symlink(link + ".2"); }));
    EXPECT_EQ(Ask(link + ".2", "AT\r"), "\r\nOK\r\n");
    EXPECT_EQ(LinkTarget(link), paths[0]);  // the other modem stayed
    EXPECT_EQ(sim.Stop(), 0);
}

// A second simulator on the same --link would cut the first one's program
// off and delete the link when it stops: refused unless --force.
TEST(BoardSimProgram, ALinkInUseIsRefusedUnlessForced) {
    const test::TempFolder dir("sim");
    struct Mode {
        const char* name;
        std::vector<std::string> before, after;  // around --link PATH [--force]
    } modes[] = {
        {"board", {}, {}},
        {"modem", {"--external-modem", "--echo-off"}, {"--remote", "+7001"}},
    };
    const std::string err = dir.File("err");
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.name);
        const std::string link = dir.File(m.name);
        // For the modem case with force this gives --external-modem --echo-off --link PATH --force
        // --remote +7001.
        auto args = [&](bool force) {
            std::vector<std::string> a = m.before;
            a.insert(a.end(), {"--link", link});
            if (force) a.push_back("--force");
            a.insert(a.end(), m.after.begin(), m.after.end());
            return a;
        };
        test::BoardSimProcess first;
        const std::string firstLine = first.Start(ZENTAVO_BOARDSIM, args(false));
        ASSERT_EQ(LinkTarget(link), firstLine);

        std::vector<std::string> second = args(false);
        second.insert(second.begin(), ZENTAVO_BOARDSIM);
        // A refused link exits with 1, while the bad arguments tested further down exit with 2.
        EXPECT_EQ(test::RunProgram({second, {}, dir.File("out"), err}), 1);
        std::ifstream e(err);
        std::ostringstream said;
        said << e.rdbuf();
        EXPECT_EQ(said.str(), "zentavo-boardsim: " + link + " already exists; --force takes it over\n");
        EXPECT_EQ(LinkTarget(link), firstLine);  // untouched

        // Started while the first simulator still runs, so for a time both are alive and the link
        // leads to the newer one.
        test::BoardSimProcess forced;
        const std::string forcedLine = forced.Start(ZENTAVO_BOARDSIM, args(true));
        EXPECT_EQ(LinkTarget(link), forcedLine);
        // The order matters: the first must stop while the forced one holds the link, to show that
        // it checks the link before removing it.
        EXPECT_EQ(first.Stop(), 0);
        EXPECT_EQ(LinkTarget(link), forcedLine);  // the first leaves a link no longer its own
        EXPECT_EQ(forced.Stop(), 0);
        EXPECT_FALSE(std::filesystem::is_symlink(link));

        // A link to nothing, left by a killed simulator, is simply replaced.
        std::filesystem::create_symlink(dir.File("gone"), link);
        test::BoardSimProcess after;
        // No --force here: only a link that still leads somewhere is refused.
        const std::string afterLine = after.Start(ZENTAVO_BOARDSIM, args(false));
        EXPECT_EQ(LinkTarget(link), afterLine);
    }
}

TEST(BoardSimProgram, HelpAndRefusalsOfThePool) {
    const test::TempFolder dir("sim");
    const std::string out = dir.File("out"), err = dir.File("err");
    // Reads a whole file; one that cannot be opened gives an empty string, which the checks then
    // report.
    auto read = [](const std::string& path) {
        std::ifstream f(path);
        std::ostringstream text;
        text << f.rdbuf();
        return text.str();
    };
    ASSERT_EQ(test::RunProgram({{ZENTAVO_BOARDSIM, "--external-modem", "--help"}, {}, out, err}), 0);
    const std::string help = read(out);
    for (const char* option : {"[--modems N]", "[--dial-ms N|MIN:MAX]", "[--seed N]",
                               "[--modem-fault INDEX:KIND[:ARG[:ARG]]]", "silent", "drop-calls[:FRAMES]",
                               "vanish[:AFTER[:BACK]]", "PATH.K"})
        EXPECT_NE(help.find(option), std::string::npos) << option;

    // The cases cover a count that is refused, an unknown fault kind, a fault for modem 3 when
    // there are 2, and a range whose minimum is above its maximum. An unknown option and a bad
    // value for a known one share the same wording.
    struct Case {
        std::vector<std::string> args;
        const char* firstLine;
    } cases[] = {
        {{"--external-modem", "--modems", "17", "--remote", "+1"}, "zentavo-boardsim: bad value for --modems: 17\n"},
        {{"--external-modem", "--modem-fault", "1:explode", "--remote", "+1"},
         "zentavo-boardsim: bad modem fault 1:explode\n"},
        {{"--external-modem", "--modems", "2", "--modem-fault", "3:silent", "--remote", "+1"},
         "zentavo-boardsim: --modem-fault names modem 3 of 2\n"},
        {{"--external-modem", "--dial-ms", "600:200", "--remote", "+1"},
         "zentavo-boardsim: bad value for --dial-ms: 600:200\n"},
        {{"--frobnicate"}, "zentavo-boardsim: --frobnicate: unknown option, or its value is missing or bad\n"},
        {{"--baud", "fast"}, "zentavo-boardsim: --baud: unknown option, or its value is missing or bad\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstLine);
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), ZENTAVO_BOARDSIM);
        EXPECT_EQ(test::RunProgram({args, {}, out, err}), 2);
        const std::string text = read(err);
        // Keeps the newline in the compared part. Without one in the text, npos + 1 wraps to 0,
        // the piece is empty and the check fails.
        EXPECT_EQ(text.substr(0, text.find('\n') + 1), c.firstLine);
        EXPECT_NE(text.find("usage: zentavo-boardsim"), std::string::npos);
    }
}

}  // namespace
}  // namespace zentavo
