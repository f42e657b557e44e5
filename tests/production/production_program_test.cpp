// zentavo-boardsim started as a production line's tester starts it: the
// controller world and its faults from the command line, two presses
// against it.
#include <gtest/gtest.h>

#include <string>

#include "commands/production.h"
#include "production_world.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace zentavo {
namespace {

TEST(BoardSimProgram, ControllerWorldFromTheCommandLine) {
    test::BoardSimProcess sim;
    const std::string slave = sim.Start(ZENTAVO_BOARDSIM, {"--board-addr", "1000000003",
                                                           "--kind", "ethernet",
                                                           "--serial", "555",
                                                           "--slot", "0:GSMX",
                                                           "--ident-fault", "serial:error:3:1",
                                                           "--fault", "write-error:1:4"});
    ASSERT_EQ(slave.rfind("/dev/pts/", 0), 0u) << slave;

    const test::TempFolder dir("prod-prog");
    const std::string folder = dir.Folder();
    {
        test::RecordingHost host;
        CComPort port(&host);
        port.SetCloseDelayMs(0);
        SettingsImage image;
        image.SetDefaults();
        CBoardCommands commands(port, image);
        Profile profile;
        profile.BuildProfile();
        CProduction production(port, commands, profile, host, folder);
        production.m_Clock = test::FixedTime;
        LinkSettings link;
        link.PortName = slave;
        link.m_TimeOut = 200;
        // First press: the serial number fails once, then the first write
        // meets a board error. Second press: all clean.
        EXPECT_EQ(test::Press(production, port, host, link), ProductionResult::BoardError);
        EXPECT_EQ(production.m_Serial, 0u);
        EXPECT_EQ(link.m_Address, 1000000003u);
        EXPECT_EQ(profile.m_ProfileType, 4);
        EXPECT_EQ(test::Press(production, port, host, link), ProductionResult::Done);
        EXPECT_EQ(production.m_Serial, 555u);
    }
    EXPECT_EQ(test::ReadBytes(folder + kProductionLogName),
              "07:08:09 05-03-2024\t0000000000\t" + test::W("Ошибка при настройке") +
                  "\r\n07:08:09 05-03-2024\t0000000555\t" + test::W("Плата настроена") + "\r\n");

    EXPECT_EQ(sim.Stop(), 0);
}

}  // namespace
}  // namespace zentavo
