// One press of the production button end to end: the real serial link on a
// pseudo-terminal against the simulated controller, its slot boards and the
// lone board, with the production log on disk.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board_values.h"
#include "commands/production.h"
#include "production_world.h"
#include "sim_commands_settings.h"
#include "sim_controller.h"
#include "sim_server.h"
#include "support/temp_folder.h"

namespace zentavo {
namespace {

using test::W;

// Board command codes in the order they must go out, not positions in the profile: an entry whose
// block has no write adds nothing here. The tests compare the whole list, so a missing, repeated
// or swapped write fails.
const std::vector<int> kProfile1Writes = {1,  3,  21, 23, 27, 29, 31, 33, 35, 53, 59,
                                          61, 63, 36, 46, 38, 41, 43, 66, 88, 47};
// Shares 1, 29, 43, 66 and 88 with profile 1 and ends in 68, which profile 1 does not write.
const std::vector<int> kProfile4Writes = {1, 29, 43, 66, 88, 68};

// Members are built in the order they are declared and later ones borrow earlier ones: the
// folder's path comes from m_Temp, m_Port reports to m_Host, and m_Production works on the port,
// commands, profile and folder declared before it. Moving a member above one it uses would hand
// over an object not yet built.
class ProductionE2E : public ::testing::Test {
protected:
    // A systemAddr of 0 makes the world of a lone board; 1111 is a controller's address. Board
    // addresses count up from 1000000001 with the slot, so 1000000002 puts the board in slot 1.
    void Start(uint32_t systemAddr, uint32_t boardAddr = 1000000001) {
        sim::SimOptions o;
        o.m_SystemAddr = systemAddr;
        o.m_BoardAddr = boardAddr;
        ASSERT_TRUE(m_Sim.Start(o)) << m_Sim.m_Message;
        m_Link.PortName = m_Sim.SlavePath();
        m_Link.m_TimeOut = 100;
        m_Port.SetCloseDelayMs(0);
        // The station's image must differ from what the boards start with, or the byte comparisons
        // after a press would pass without a single write.
        test::FillNonDefault(m_Image);
        m_Profile.BuildProfile();
        m_Production.m_Clock = test::FixedTime;
    }
    void TearDown() override { m_Sim.Stop(); }
    // Board commands written, with the board each went to.
    std::vector<int> Writes(uint32_t* onlyTo = nullptr, bool* allWrapped = nullptr) {
        std::vector<int> codes;
        for (const auto& e : m_Sim.RequestLog()) {
            // The log holds the identification requests too; the function mask and the write flag
            // leave just the settings writes.
            if ((e.m_Function & frame::kFunctionMask) != frame::kFnBoard || !(e.m_Flags & frame::kWriteFlag))
                continue;
            codes.push_back(e.m_Command);
            // The pointers are optional expectations: with null the check is skipped, and with no
            // write logged it does not run, so callers also compare the returned codes.
            if (onlyTo) {
                EXPECT_EQ(e.m_Address, *onlyTo);
            }
            if (allWrapped) {
                EXPECT_EQ(e.m_Wrapped, *allWrapped);
            }
        }
        return codes;
    }
    ProductionResult Press() { return test::Press(m_Production, m_Port, m_Host, m_Link); }
    std::string Log() { return test::ReadBytes(m_Folder + kProductionLogName); }
    std::vector<std::string> Texts() {
        std::vector<std::string> t;
        for (const auto& b : m_Host.Messages()) t.push_back(b.text);
        return t;
    }
    // The serial must come already padded to ten digits, since the text is compared with the log
    // byte for byte.
    static std::string Line(const char* serial, bool ok) {
        return std::string("07:08:09 05-03-2024\t") + serial + "\t" +
               (ok ? W("Плата настроена") : W("Ошибка при настройке")) + "\r\n";
    }

    test::TempFolder m_Temp{"prod-e2e"};
    std::string m_Folder = m_Temp.Folder();
    sim::SimServer m_Sim;
    test::RecordingHost m_Host;
    CComPort m_Port{&m_Host};
    LinkSettings m_Link;
    SettingsImage m_Image;
    CBoardCommands m_Commands{m_Port, m_Image};
    Profile m_Profile;
    CProduction m_Production{m_Port, m_Commands, m_Profile, m_Host, m_Folder};
};

TEST_F(ProductionE2E, GsmBoardBehindControllerGetsExactlyProfile1) {
    Start(1111, 1000000002);
    m_Sim.WithEngine([](sim::SimEngine& e) {
        sim::SimControllerArgs a;
        a.m_Serial = 31337;
        a.m_Boards.push_back({4, sim::BoardKind::Ethernet, 99});  // named later in the table
        a.m_SlotTexts.emplace_back(0, "");
        sim::SetBoardKind(e.m_Board, sim::BoardKind::Gsm);
        sim::ApplyControllerArgs(e, a);
    });
    ASSERT_EQ(Press(), ProductionResult::Done);
    uint32_t board = 1000000002;
    bool wrapped = true;
    EXPECT_EQ(Writes(&board, &wrapped), kProfile1Writes);
    EXPECT_EQ(Texts(), std::vector<std::string>{W("Данные записаны в модем")});
    EXPECT_EQ(Log(), Line("0000031337", true));
    // What the station holds arrived: first, middle and last block of the profile.
    const SettingsImage got = m_Sim.Board().m_Image;
    // 720 comes from the station's image. A board nobody wrote to reads 1440 at the same place, as
    // the check on the other board shows, so this tells a write from a default.
    EXPECT_EQ(got.U16(0), 720);
    EXPECT_EQ(std::memcmp(&got.m_Data[76], &m_Image.m_Data[76], 25), 0);
    EXPECT_EQ(std::memcmp(&got.m_Data[1063], &m_Image.m_Data[1063], 248), 0);
    m_Sim.WithEngine([](sim::SimEngine& e) {
        EXPECT_EQ(e.m_Controller.m_Others.at(0).m_Image.U16(0), 1440);  // the other board untouched
    });
}

TEST_F(ProductionE2E, EthernetBoardGetsProfile4) {
    Start(1111, 1000000004);
    m_Sim.WithEngine([](sim::SimEngine& e) {
        sim::SetBoardKind(e.m_Board, sim::BoardKind::Ethernet);
        sim::ApplyControllerArgs(e, {});
    });
    ASSERT_EQ(Press(), ProductionResult::Done);
    uint32_t board = 1000000004;
    EXPECT_EQ(Writes(&board), kProfile4Writes);
    EXPECT_EQ(m_Profile.m_ProfileType, 4);
    EXPECT_EQ(std::memcmp(&m_Sim.Board().m_Image.m_Data[816], &m_Image.m_Data[816], 79), 0);
    EXPECT_EQ(Log(), Line("0000001234", true));
}

TEST_F(ProductionE2E, LoneBoardIsSetUpDirectly) {
    Start(0);
    // Identification picks a profile from the slot table, which a lone board does not have, so the
    // profile in force is what gets written. Start() has built the list for the earlier type,
    // hence the rebuild after changing it.
    m_Profile.m_ProfileType = 1;
    m_Profile.BuildProfile();
    m_Sim.WithBoard([](sim::SimBoard& b) {
        sim::SetBoardKind(b, sim::BoardKind::Gsm);
        b.m_Serial = 1234;
    });
    ASSERT_EQ(Press(), ProductionResult::Done);
    uint32_t lone = kLoneBoardAddr;
    bool wrapped = false;
    EXPECT_EQ(Writes(&lone, &wrapped), kProfile1Writes);
    EXPECT_EQ(Log(), Line("0000001234", true));
    EXPECT_EQ(m_Link.m_NoVorta, 1);  // kept for the next press
    EXPECT_EQ(m_Link.m_Address, kLoneBoardAddr);
}

TEST_F(ProductionE2E, NoBoardFound) {
    Start(1111);
    m_Sim.WithEngine([](sim::SimEngine& e) { e.m_Controller.m_SlotText[0] = "WIFI"; });
    ASSERT_EQ(Press(), ProductionResult::NotFound);
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(Texts(), std::vector<std::string>{W("Плата расширения \"GSM модем\" не найдена")});
    EXPECT_EQ(Log(), Line("0000000000", false));
    EXPECT_FALSE(m_Port.IsOpen());
}

TEST_F(ProductionE2E, UnreadableSerialStillSucceedsWithZeros) {
    Start(1111);
    m_Sim.WithEngine([](sim::SimEngine& e) {
        // -1 keeps the request unanswered for the whole press. A missing serial number does not
        // end the press, so the board is still written and the log line shows zeros.
        e.m_Controller.m_Faults[static_cast<std::size_t>(sim::IdentRequest::Serial)].m_Silent = -1;
    });
    ASSERT_EQ(Press(), ProductionResult::Done);
    EXPECT_EQ(Writes(), kProfile1Writes);
    EXPECT_EQ(Texts(), std::vector<std::string>{W("Данные записаны в модем")});
    EXPECT_EQ(Log(), Line("0000000000", true));
}

TEST_F(ProductionE2E, BoardErrorOnTheThirdWrite) {
    Start(1111);
    sim::SimFaults f;
    f.m_WriteErrorAt = 3;
    f.m_ErrorCode = 2;
    m_Sim.SetFaults(f);
    ASSERT_EQ(Press(), ProductionResult::BoardError);
    // The simulator logs the write it refuses, so 21 is in the list; nothing may follow it.
    EXPECT_EQ(Writes(), (std::vector<int>{1, 3, 21}));
    const auto boxes = m_Host.Messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, MsgIcon::None);
    EXPECT_NE(boxes[0].text.find(W("Недопустимый параметр команды")), std::string::npos);
    EXPECT_EQ(Log(), Line("0000000000", false));
    EXPECT_FALSE(m_Port.IsOpen());
}

}  // namespace
}  // namespace zentavo
