// The simulator program's modem options: records and the modem buffer
// preloaded from the command line reach the program over the line.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "fake_board.h"
#include "modem/integral_reader.h"
#include "modem/terminal.h"
#include "modem_test_util.h"

extern char** environ;

namespace zentavo {
namespace {

// The simulator run with `args`; its first output line is the pty's path.
class BoardSimProcess {
public:
    explicit BoardSimProcess(std::vector<std::string> args) {
        std::vector<char*> argv = {m_Exe.data()};
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        if (posix_spawn(&m_Pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) m_Pid = 0;
        posix_spawn_file_actions_destroy(&fa);
        close(out[1]);
        std::string text;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (m_Pid != 0 && text.find('\n') == std::string::npos &&
               std::chrono::steady_clock::now() < until) {
            pollfd p{out[0], POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char b[256];
            const ssize_t n = read(out[0], b, sizeof b);
            if (n <= 0) break;
            text.append(b, static_cast<std::size_t>(n));
        }
        close(out[0]);
        m_Path = text.substr(0, text.find('\n'));
    }
    ~BoardSimProcess() {
        if (m_Pid == 0) return;
        kill(m_Pid, SIGTERM);
        int status = 0;
        waitpid(m_Pid, &status, 0);
    }
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Exe = ZENTAVO_BOARDSIM;
    pid_t m_Pid = 0;
    std::string m_Path;
};

TEST(BoardSimModemOptions, PreloadedRecordsAndModemBuffer) {
    BoardSimProcess sim({"--intbuf-record", "1:\\r\\n+CME ERROR: 10\\r\\n", "--intbuf-record",
                         "0:" + std::string(260, 'q') + "\\x07", "--modem-buffer", "AT+CSQ\\r\\r\\nOK"});
    ASSERT_EQ(sim.Path().rfind("/dev/pts/", 0), 0u) << sim.Path();
    test::RecordingHost host;
    CComPort port(&host);
    port.SetCloseDelayMs(0);
    CModemCommands commands(port);
    commands.m_Link.PortName = sim.Path();
    commands.m_Link.m_TimeOut = 200;
    ASSERT_TRUE(port.Open(commands.m_Link)) << port.m_Message;

    COutputWindow buffer;
    ASSERT_EQ(ModemBufferStep(commands, buffer), ModemExchange::Done);
    EXPECT_EQ(buffer.Line(1), "AT+CSQ");
    EXPECT_EQ(buffer.Line(2), "OK");

    test::LockedWindow window;
    test::FakeClock clock;
    IntegralReadingState state;
    CIntegralBufferReader reader(commands, port, window, host, clock, state, "/nonexistent/x");
    EXPECT_EQ(reader.Run(), CIntegralBufferReader::End::NoMoreData);
    const auto lines = window.Lines();
    ASSERT_EQ(lines.size(), 4u + 3 + 3);
    EXPECT_EQ(lines[0], test::kPrefix + "<\\r\\n+CME ERROR: 10\\r\\n");
    EXPECT_EQ(lines[2], test::kPrefix + "< SIM not inserted");
    EXPECT_EQ(lines[4], test::kPrefix + ">>" + std::string(252, 'q'));
    EXPECT_EQ(lines[7], test::kPrefix + ">" + std::string(8, 'q') + " 0x07");
    EXPECT_TRUE(host.Messages().empty());
    port.Close();
}

TEST(BoardSimModemOptions, ABrokenEscapeIsAUsageError) {
    BoardSimProcess sim({"--intbuf-record", "0:bad\\q"});
    EXPECT_TRUE(sim.Path().empty());
}

}  // namespace
}  // namespace zentavo
