// The zentavo-boardsim program as a user runs it: --link, a fault from the
// command line, a clean stop on SIGTERM.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "link/board_frame.h"
#include "link/com_port.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace zentavo {
namespace {

TEST(BoardSimProgram, ServesOnItsLinkAndStops) {
    const test::TempFolder dir("sim");
    const std::string link = dir.File("board");
    test::BoardSimProcess sim;
    const std::string slave = sim.Start(ZENTAVO_BOARDSIM, {"--link", link, "--fault", "board-error:1:9"});
    EXPECT_EQ(slave.rfind("/dev/pts/", 0), 0u) << slave;

    CComPort port;
    port.SetSilent(true);
    port.SetCloseDelayMs(0);
    LinkSettings s;
    s.PortName = link;
    s.m_TimeOut = 200;
    EXPECT_TRUE(port.Open(s)) << port.Message();
    for (int round = 0; round < 2; ++round) {
        frame::BeginRequest(port.Request().data(), 2, 0, 2);
        ASSERT_EQ(port.SendRequest(2, s.m_Address, s.m_VortaThroughAddr, frame::kFnBoard, s.m_NoVorta), PortResult::Ok)
            << port.Message();
        // The command line asked for one board error, then clean replies.
        EXPECT_EQ(frame::ErrorCode(frame::Inner(port.Reply().data())), round == 0 ? 9 : 0);
    }
    port.Close();

    EXPECT_EQ(sim.Stop(), 0) << "the simulator did not stop cleanly on SIGTERM";
    struct stat st {};
    EXPECT_NE(lstat(link.c_str(), &st), 0);  // its link is gone
}

}  // namespace
}  // namespace zentavo
