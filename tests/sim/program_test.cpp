// The zentavo-boardsim program as a user runs it: --link, a fault from the
// command line, a clean stop on SIGTERM.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "boardsim_process.h"
#include "link/board_frame.h"
#include "link/com_port.h"

namespace zentavo {
namespace {

TEST(BoardSimProgram, ServesOnItsLinkAndStops) {
    char dir[] = "/tmp/zentavo-sim-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string link = std::string(dir) + "/board";
    test::BoardSimProcess sim;
    const std::string slave = sim.Start(ZENTAVO_BOARDSIM, {"--link", link, "--fault", "board-error:1:9"});
    EXPECT_EQ(slave.rfind("/dev/pts/", 0), 0u) << slave;

    CComPort port;
    port.m_Silent = 1;
    port.SetCloseDelayMs(0);
    LinkSettings s;
    s.PortName = link;
    s.m_TimeOut = 200;
    EXPECT_TRUE(port.Open(s)) << port.m_Message;
    for (int round = 0; round < 2; ++round) {
        frame::BeginRequest(port.m_Request, 2, 0, 2);
        ASSERT_EQ(port.SendRequest(2, s.m_Address, s.m_VortaThroughAddr, frame::kFnBoard, s.m_NoVorta), 0)
            << port.m_Message;
        // The command line asked for one board error, then clean replies.
        EXPECT_EQ(frame::ErrorCode(frame::Inner(port.m_Answer)), round == 0 ? 9 : 0);
    }
    port.Close();

    EXPECT_EQ(sim.Stop(), 0) << "the simulator did not stop cleanly on SIGTERM";
    struct stat st {};
    EXPECT_NE(lstat(link.c_str(), &st), 0);  // its link is gone
    rmdir(dir);
}

}  // namespace
}  // namespace zentavo
