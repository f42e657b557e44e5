// The zentavo-boardsim program as a user runs it: --link, a fault from the
// command line, a clean stop on SIGTERM.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "link/com_port.h"

extern char** environ;

namespace zentavo {
namespace {

// Reads the first line the program prints, within `ms`.
std::string FirstLine(int fd, int ms) {
    std::string line;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char b[256];
        ssize_t n = read(fd, b, sizeof b);
        if (n <= 0) break;
        line.append(b, static_cast<std::size_t>(n));
    }
    return line.substr(0, line.find('\n'));
}

TEST(BoardSimProgram, ServesOnItsLinkAndStops) {
    char dir[] = "/tmp/zentavo-sim-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string link = std::string(dir) + "/board";
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    const std::string exe = ZENTAVO_BOARDSIM;
    std::string a0 = exe, a1 = "--link", a3 = "--fault", a4 = "board-error:1:9";
    std::string a2 = link;
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);

    const std::string slave = FirstLine(out[0], 5000);
    EXPECT_EQ(slave.rfind("/dev/pts/", 0), 0u) << slave;

    CComPort port;
    port.m_Silent = 1;
    port.SetCloseDelayMs(0);
    LinkSettings s;
    s.PortName = link;
    s.m_TimeOut = 200;
    EXPECT_TRUE(port.Open(s)) << port.m_Message;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 8; ++i) port.m_Request[7 + i] = static_cast<uint8_t>(i);
        port.m_Request[6] = 0;
        port.m_Request[7] = 2;
        ASSERT_EQ(port.SendRequest(2, s.m_Address, s.m_VortaThroughAddr, 0x55, s.m_NoVorta), 0)
            << port.m_Message;
        // The command line asked for one board error, then clean replies.
        EXPECT_EQ(port.m_Answer[8 + 6] & 0x1F, round == 0 ? 9 : 0);
    }
    port.Close();

    kill(pid, SIGTERM);
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 50 && done == 0; ++i) {
        done = waitpid(pid, &status, WNOHANG);
        if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (done == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "the simulator did not stop on SIGTERM";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    struct stat st {};
    EXPECT_NE(lstat(link.c_str(), &st), 0);  // its link is gone
    close(out[0]);
    rmdir(dir);
}

}  // namespace
}  // namespace zentavo
