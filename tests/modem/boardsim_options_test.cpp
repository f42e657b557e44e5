// The simulator program's modem options: records and the modem buffer
// preloaded from the command line reach the program over the line.
#include <gtest/gtest.h>

#include <string>

#include "modem/integral_reader.h"
#include "modem/terminal.h"
#include "modem_test_util.h"
#include "support/child_process.h"
#include "support/fake_board.h"

namespace zentavo {
namespace {

// The simulator runs as a child process and is read with the same port, commands and reader
// classes as a board. The arguments hold backslash escapes as text, which the program must decode
// itself. A record argument is the direction, a colon and the bytes: 1 is shown as "<" and 0 as
// ">".
TEST(BoardSimModemOptions, PreloadedRecordsAndModemBuffer) {
    test::BoardSimProcess sim;
    const std::string path =
        sim.Start(ZENTAVO_BOARDSIM, {"--intbuf-record", "1:\\r\\n+CME ERROR: 10\\r\\n", "--intbuf-record",
                                     "0:" + std::string(260, 'q') + "\\x07", "--modem-buffer",
                                     "AT+CSQ\\r\\r\\nOK"});
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    test::RecordingHost host;
    CComPort port(&host);
    port.SetCloseDelayMs(0);
    CModemCommands commands(port);
    commands.m_Link.PortName = path;
    commands.m_Link.m_TimeOut = 200;
    ASSERT_TRUE(port.Open(commands.m_Link)) << port.Message();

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
    // The first record gives four lines: text, hex, the decoded error and a blank. The second has
    // 261 bytes and comes in portions of 252 and 9, three lines each.
    ASSERT_EQ(lines.size(), 4u + 3 + 3);
    EXPECT_EQ(lines[0], test::kPrefix + "<\\r\\n+CME ERROR: 10\\r\\n");
    EXPECT_EQ(lines[2], test::kPrefix + "< SIM not inserted");
    EXPECT_EQ(lines[4], test::kPrefix + ">>" + std::string(252, 'q'));
    EXPECT_EQ(lines[7], test::kPrefix + ">" + std::string(8, 'q') + " 0x07");
    EXPECT_TRUE(host.Messages().empty());
    port.Close();
}

TEST(BoardSimModemOptions, ABrokenEscapeIsAUsageError) {
    test::BoardSimProcess sim;
    // No path comes back because the program ends during its start, and Stop then reports its exit
    // status.
    EXPECT_TRUE(sim.Start(ZENTAVO_BOARDSIM, {"--intbuf-record", "0:bad\\q"}).empty());
    EXPECT_EQ(sim.Stop(), 2);
}

}  // namespace
}  // namespace zentavo
