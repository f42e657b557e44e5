// The link against the simulator over a real pseudo-terminal: the reply
// checks and failure texts of every fault the line can show.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "link/board_frame.h"
#include "link/com_port.h"
#include "params/cp1251.h"
#include "params/image_layout.h"
#include "sim_server.h"
#include "support/recording_host.h"

namespace zentavo {
namespace {

using sim::SimFaults;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kBoard = 1000000001;
constexpr uint32_t kSystem = 1111;

// A port opened on the slave end of the simulator's pseudo-terminal. It starts silent, and tests
// that look at message boxes turn that off. The server is declared first, so it outlives the port
// even when SetUp stops early.
class LineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The server has to run before its slave path can be handed to the port.
        ASSERT_TRUE(server.Start()) << server.m_Message;
        port.SetHost(&host);
        port.SetCloseDelayMs(0);
        port.SetSilent(true);
        LinkSettings s;
        s.PortName = server.SlavePath();
        // The bounds in DeadLineIsBounded are worked out from this 60 ms, so the two must change
        // together.
        s.m_TimeOut = 60;
        ASSERT_TRUE(port.Open(s)) << port.Message();
    }
    void TearDown() override {
        // The port lets go of the line while the simulator still holds the other end.
        port.Close();
        server.Stop();
    }
    void FillRead(uint8_t code) { frame::BeginRequest(port.Request().data(), 2, 0, code); }
    // Board reply R of the last exchange.
    const uint8_t* R(int direct) const { return direct ? port.Reply().data() : frame::Inner(port.Reply().data()); }

    sim::SimServer server;
    test::RecordingHost host;
    CComPort port;
};

TEST_F(LineTest, FaultTable) {
    // One row is a fault, whether the reply bit is demanded, the outcome and the number of
    // requests the simulator must have seen. Rows that leave out wrappedCode get 2.
    struct Case {
        const char* name;
        SimFaults faults;
        bool needReply;
        bool fails;
        const char* message;
        std::size_t requests;
        uint8_t wrappedCode = 2;  // command echoed in R when wrapped
    };
    // Builds a fault set from the defaults with a few fields changed, so a row names just what
    // differs.
    auto F = [](auto set) {
        SimFaults f;
        set(f);
        return f;
    };
    // A fault set to -1 applies to each reply, while 1 is used up by the first. That is why "bad
    // crc" goes through all five tries and "bad crc once" succeeds on the second request.
    const Case cases[] = {
        {"clean", {}, 0, 0, "", 1},
        {"bad crc", F([](SimFaults& f) { f.m_BadCrc = -1; }), 0, 1, "Bad CRC", 5},
        {"bad crc once", F([](SimFaults& f) { f.m_BadCrc = 1; }), 0, 0, "", 2},
        {"24 stray blocks", F([](SimFaults& f) { f.m_Stray = -1; f.m_StrayBlocks = 24; }), 0, 0, "", 1},
        {"too few bytes", F([](SimFaults& f) { f.m_CutShort = -1; f.m_CutKeep = 5; }), 0, 1,
         "Too few bytes read", 5},
        {"frame cut after header", F([](SimFaults& f) { f.m_CutShort = -1; f.m_CutKeep = 12; }), 0, 1,
         "Bad CRC", 5},
        {"no reply", F([](SimFaults& f) { f.m_NoReply = -1; }), 0, 1, "Too few bytes read", 5},
        // Wrapped, the checks see only the system block's header: the first
        // reply is taken even though it answers another command.
        {"another command first", F([](SimFaults& f) { f.m_OtherCommand = -1; }), 0, 0, "", 1, 3},
        {"no reply bit, not needed", F([](SimFaults& f) { f.m_NoReplyBit = -1; }), 0, 0, "", 1},
        {"no reply bit, needed", F([](SimFaults& f) { f.m_NoReplyBit = -1; }), 1, 1,
         "Too few bytes read", 5},
        {"reply bit, needed", {}, 1, 0, "", 1},
        {"65-block header", F([](SimFaults& f) { f.m_Oversize = -1; f.m_OversizeBlocks = 65; }), 0, 1,
         "Bad CRC", 5},
    };
    for (int direct = 0; direct <= 1; ++direct) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (direct ? " direct" : " wrapped"));
            server.SetFaults(c.faults);
            server.ClearLog();
            // An earlier row can leave bytes behind, such as the second reply of "another command
            // first" when wrapped. They would be read as the answer to this row's request.
            ASSERT_TRUE(port.Purge());
            port.SetNeedReply(c.needReply);
            FillRead(2);
            const PortResult r = port.SendRequest(2, kBoard, kSystem, frame::kFnBoard, direct);
            EXPECT_EQ(r, c.fails ? PortResult::Failed : PortResult::Ok);
            if (r == PortResult::Failed) {
                EXPECT_EQ(port.Message(), c.message);
            }
            // Every request the line saw reached the board; let late ones land.
            server.WaitForRequests(c.requests + 1, 30);
            // The wait above asks for one request more than expected, so that a surplus try has
            // time to show up in the count.
            EXPECT_EQ(server.RequestCount(), c.requests);
            if (r == PortResult::Ok) {
                // Sent directly, the reply to another command is dropped and command 2 is found
                // behind it. Wrapped, the first reply is accepted, so that row expects 3.
                EXPECT_EQ(R(direct)[frame::kCommand], direct ? 2 : c.wrappedCode);
                EXPECT_EQ(frame::ErrorCode(R(direct)), 0);
            }
        }
    }
}

TEST_F(LineTest, TwentyFiveStrayBlocksAreBadAnswer) {
    SimFaults f;
    // The fault is used up by one reply: 25 stray blocks, 200 bytes, and then the real answer.
    f.m_Stray = 1;
    f.m_StrayBlocks = 25;
    server.SetFaults(f);
    // The bytes sent below come from req, so this sets up command 2 in the port's own request
    // buffer.
    FillRead(2);
    // Send by hand so that only this reply's scan is looked at.
    std::vector<uint8_t> req = {0x01, 0xCA, 0x9A, 0x3B, 0x02, 0x55, 0x40, 0x02,
                                0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xD8, 0xB1};
    ASSERT_TRUE(port.Write(req.data(), static_cast<uint16_t>(req.size())));
    // SendRequest sets the expected address itself; a request written by hand has to do it before
    // reading.
    port.SetExpectedAddress(kBoard);
    uint16_t len = 0;
    uint8_t answer[frame::kMaxLength] = {};
    EXPECT_FALSE(port.ReadAnswer(answer, len));
    EXPECT_EQ(port.Message(), "Bad answer");
    // The reply itself is still on the line, right after the noise.
    EXPECT_TRUE(port.ReadAnswer(answer, len));
    // The failed read consumed exactly the 25 stray blocks, so the second one starts on the
    // reply's header and gets its two blocks.
    EXPECT_EQ(len, 16);
}

TEST_F(LineTest, WriteThenReadBackAndBoardError) {
    // Write 1440 as the modem restart period, low byte first.
    frame::BeginRequest(port.Request().data(), 2, frame::kWriteFlag, 1);
    // 1440 is 0x05A0, so the write sends A0 05, while the read further down gets 05 A0 back.
    port.Request()[frame::kData] = 0xA0;
    port.Request()[frame::kData + 1] = 0x05;
    // BlockCount(11) rounds 11 bytes up to 2 blocks.
    ASSERT_EQ(port.SendRequest(CComPort::BlockCount(11), kBoard, kSystem, frame::kFnBoard, 0),
              PortResult::Ok);
    auto log = server.RequestLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].m_Wrapped);
    // The logged flags hold the write flag together with the 0x40 that SendRequest adds.
    EXPECT_EQ(log[0].m_Flags, 0xC0);
    EXPECT_EQ(server.Board().m_Image.U16(layout::kModemRestart), 1440);

    FillRead(2);
    ASSERT_EQ(port.SendRequest(2, kBoard, kSystem, frame::kFnBoard, 1), PortResult::Ok);
    EXPECT_EQ(port.Reply()[frame::kData], 0x05);  // high byte first in the reply
    EXPECT_EQ(port.Reply()[frame::kData + 1], 0xA0);

    SimFaults f;
    f.m_BoardError = 1;
    f.m_ErrorCode = 9;
    server.SetFaults(f);
    FillRead(2);
    // A board error is not a link failure: the exchange returns Ok and the error sits in the flags
    // of the reply. Callers have to check ErrorCode as well as the result.
    ASSERT_EQ(port.SendRequest(2, kBoard, kSystem, frame::kFnBoard, 0), PortResult::Ok);
    const uint8_t code = frame::ErrorCode(R(0));
    EXPECT_EQ(code, 9);
    // The box is recorded only when the port is not silent.
    port.SetSilent(false);
    const std::string text = port.BoardErrorText(code, "(2) x");
    const std::string unknown = Utf8ToCp1251("Неизвестная ошибка выполнения команды");
    EXPECT_EQ(text.substr(text.size() - unknown.size()), unknown);
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].icon, MsgIcon::None);
}

TEST_F(LineTest, UnknownCommandIsBoardErrorOne) {
    FillRead(120);
    // The simulator answers a command it does not know with error 1, so the link still reports Ok.
    ASSERT_EQ(port.SendRequest(2, kBoard, kSystem, frame::kFnBoard, 1), PortResult::Ok);
    EXPECT_EQ(frame::ErrorCode(port.Reply().data()), 1);
}

TEST_F(LineTest, DeadLineIsBounded) {
    SimFaults f;
    f.m_NoReply = -1;
    server.SetFaults(f);
    FillRead(2);
    const auto t0 = Clock::now();
    EXPECT_EQ(port.SendRequest(2, kBoard, kSystem, frame::kFnBoard, 0), PortResult::Failed);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
    // Five tries of one timed-out header read each (nothing arrives at all).
    EXPECT_GE(ms, 5 * 60 - 10);
    // The ceiling allows 25 timed-out block reads in each of five tries, 7500 ms, plus 2000 for a
    // busy machine.
    EXPECT_LT(ms, 5 * 25 * 60 + 2000);
}

TEST_F(LineTest, LineClosedMidExchange) {
    SimFaults f;
    f.m_CloseLine = true;
    server.SetFaults(f);
    port.SetSilent(false);
    FillRead(2);
    const auto t0 = Clock::now();
    EXPECT_EQ(port.SendRequest(2, kBoard, kSystem, frame::kFnBoard, 1), PortResult::Failed);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
    EXPECT_LT(ms, 2000);
    // A lost line ends the request at once: the port closes itself and the four remaining tries
    // are not made, so the simulator counts one request.
    EXPECT_FALSE(port.IsOpen());
    ASSERT_EQ(host.Messages().size(), 1u);  // one box for the whole request
    EXPECT_EQ(host.Messages()[0].icon, MsgIcon::Error);
    EXPECT_EQ(port.Message(), "ReadFile failed with error " + std::to_string(EIO) + " " + std::strerror(EIO));
    EXPECT_EQ(host.Messages()[0].text, port.Message());
    EXPECT_EQ(server.RequestCount(), 1u);
}

}  // namespace
}  // namespace zentavo
