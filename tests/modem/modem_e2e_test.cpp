// The modem's commands and the integral-buffer reader over a real
// pseudo-terminal against the simulated board, directly and through the
// system block.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "modem/integral_reader.h"
#include "modem/terminal.h"
#include "modem_test_util.h"
#include "sim_commands_settings.h"
#include "sim_modem.h"
#include "sim_server.h"
#include "support/fake_board.h"
#include "support/wait.h"

namespace zentavo {
namespace {

using test::W;
using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

// Ten characters of date, one space, eight of time and four spaces make 23.
constexpr std::size_t kPrefixLength = 23;  // "16.03.2023 10:20:30    "

// The line without its time prefix.
std::string Body(const std::string& line) {
    // The check keeps substr from throwing on the empty separator lines; a line of exactly 23
    // characters gives an empty body.
    return line.size() >= kPrefixLength ? line.substr(kPrefixLength) : line;
}

using test::WaitUntil;

// The parameter picks the route: true sets m_NoVorta to 1 (suite name Direct), false sets it to 0
// (Through), so the tests below run once per route.
class ModemE2E : public ::testing::TestWithParam<bool> {
protected:
    // The simulator has to start first, because its slave path becomes the port name. A failed
    // ASSERT here skips the test body but TearDown still runs, so TearDown must cope with a worker
    // that was never started.
    void SetUp() override {
        ASSERT_TRUE(m_Sim.Start()) << m_Sim.m_Message;
        m_Commands.m_Link.PortName = m_Sim.SlavePath();
        m_Commands.m_Link.m_TimeOut = 200;
        m_Commands.m_Link.m_NoVorta = GetParam() ? 1 : 0;
        m_Port.SetCloseDelayMs(0);
        ASSERT_TRUE(m_Port.Open(m_Commands.m_Link)) << m_Port.Message();
    }
    // The flag is cleared before the join, or a periodic reader left running by a failed ASSERT
    // would block it. The port and the simulator go down after the worker, which uses both.
    void TearDown() override {
        m_State.m_Periodic = false;
        if (m_Worker.joinable()) m_Worker.join();
        m_Port.Close();
        m_Sim.Stop();
    }
    // Direction 0 comes out in the window as ">" and 1 as "<", as the expected lines below show.
    void Preload(uint8_t direction, const std::string& bytes) {
        m_Sim.WithBoard([&](sim::SimBoard& b) {
            sim::AddIntegralRecord(b, direction, Bytes(bytes.begin(), bytes.end()));
        });
    }
    // Runs the reader on the calling thread and blocks until it ends, so m_State.m_Periodic must
    // be off.
    CIntegralBufferReader::End ReadOnce() {
        CIntegralBufferReader reader(m_Commands, m_Port, m_Window, m_Host, m_Clock, m_State,
                                     "/nonexistent/IntBufLogAll");
        return reader.Run();
    }
    // Flag and period are set before the thread starts, so the reader finds both. The lambda
    // reaches the fixture through this, so the worker must be joined before the fixture goes;
    // TearDown sees to that when a test stops early.
    void StartPeriodic(int period) {
        m_State.m_Periodic = true;
        m_State.m_PeriodSeconds = period;
        m_Worker = std::thread([this] {
            CIntegralBufferReader reader(m_Commands, m_Port, m_Window, m_Host, m_Clock, m_State,
                                         "/nonexistent/IntBufLogAll");
            m_End = reader.Run();
        });
    }
    // The integral-buffer requests (command 81) the board has seen.
    std::vector<Bytes> RecordRequests() {
        std::vector<Bytes> plain;
        for (const auto& e : m_Sim.RequestLog()) {
            if (e.m_Command != 81) continue;
            // A wrapped frame carries eight more bytes in front. Skipping them puts the request's
            // fields at the same indexes on both routes, so a test can look at byte 10 without
            // asking for the parameter.
            const std::size_t at = e.m_Wrapped ? 8 : 0;
            plain.emplace_back(e.m_Frame.begin() + static_cast<long>(at), e.m_Frame.end());
        }
        return plain;
    }

    sim::SimServer m_Sim;
    test::RecordingHost m_Host;
    // The port holds the host's address and m_Commands is built on the port, so the declaration
    // order matters: members are built from top to bottom and destroyed in reverse.
    CComPort m_Port{&m_Host};
    CModemCommands m_Commands{m_Port};
    test::LockedWindow m_Window;
    SystemClock m_Clock;
    IntegralReadingState m_State;
    std::thread m_Worker;
    // Starts as a failure, so a worker that stored no result cannot pass for a reading that ended
    // with NoMoreData.
    std::atomic<CIntegralBufferReader::End> m_End{CIntegralBufferReader::End::ExchangeFailed};
};

INSTANTIATE_TEST_SUITE_P(Route, ModemE2E, ::testing::Values(true, false),
                         [](const auto& p) { return p.param ? "Direct" : "Through"; });

TEST_P(ModemE2E, AtCommandsAnswersAndTheirTraceInTheIntegralBuffer) {
    const struct {
        const char* command;
        Lines answer;
    } cases[] = {
        {"AT+CSQ", {"", "+CSQ: 17,99", "", "OK"}},
        {"AT+CPIN=1234", {"", "+CME ERROR: 16"}},
        {"ATI", {"", "Ostrel Telecom", "OT-900 GSM", "", "OK"}},
    };
    for (const auto& c : cases) {
        // Terminator 0 adds a CR, which is the closing 0D in the hex line checked below. Sending
        // and fetching the answer are two separate steps.
        ASSERT_EQ(AtSendStep(m_Commands, AtCommandBytes(c.command, 0)), ModemExchange::Done);
        COutputWindow w;
        w.RemovePlaceholder();
        ASSERT_EQ(AtReceiveStep(m_Commands, w), ModemExchange::Done);
        EXPECT_EQ(Lines(w.Lines().begin(), w.Lines().end()), c.answer) << c.command;
    }
    EXPECT_TRUE(m_Host.Messages().empty());

    // The three commands and their three answers were logged by the board while they were
    // exchanged; nothing is preloaded here.
    EXPECT_EQ(ReadOnce(), CIntegralBufferReader::End::NoMoreData);
    const Lines lines = m_Window.Lines();
    ASSERT_EQ(lines.size(), 3u * 6 + 1);  // six records, one with an error result
    EXPECT_EQ(Body(lines[0]), ">AT+CSQ\\r");
    EXPECT_EQ(Body(lines[1]), "> 41 54 2B 43 53 51 0D");
    EXPECT_EQ(Body(lines[3]), "<\\r\\n+CSQ: 17,99\\r\\n\\r\\nOK\\r\\n");
    EXPECT_EQ(Body(lines[9]), "<\\r\\n+CME ERROR: 16\\r\\n");
    EXPECT_EQ(Body(lines[11]), "< incorrect password");
    EXPECT_EQ(lines[12], "");
}

TEST_P(ModemE2E, ModemBufferOfTheMainLoop) {
    m_Sim.WithBoard([](sim::SimBoard& b) { sim::SetModemBufferText(b, {'A', 'T', 0x0D, 0x0D, 0x0A, 0x07}); });
    COutputWindow w;
    w.RemovePlaceholder();
    ASSERT_EQ(ModemBufferStep(m_Commands, w), ModemExchange::Done);
    // Both CRs vanish, the LF ends "AT", and the bell stands on a last line that has no line feed
    // of its own.
    EXPECT_EQ(Lines(w.Lines().begin(), w.Lines().end()), (Lines{"AT", " 0x07"}));

    // The longest buffer the board sends, through the system block too.
    m_Sim.WithBoard([](sim::SimBoard& b) { sim::SetModemBufferText(b, Bytes(600, 'z')); });
    std::vector<uint8_t> data;
    ASSERT_EQ(m_Commands.ReadModemBuffer(data), ModemExchange::Done);
    // The expected length is kModemBufferBytes, not the 600 put in. With one repeated letter this
    // checks the count, not which part was kept.
    EXPECT_EQ(data, Bytes(sim::kModemBufferBytes, 'z'));
}

TEST_P(ModemE2E, ALongRecordComesInPiecesAndControlBytesShowInHex) {
    Preload(1, std::string(300, 'r'));
    // The length is given explicitly: one control byte, 15 characters of text and the closing 0x1A
    // make 17.
    Preload(0, std::string("\x01+CMS ERROR: 500\x1A", 17));
    EXPECT_EQ(ReadOnce(), CIntegralBufferReader::End::NoMoreData);
    const Lines lines = m_Window.Lines();
    // 300 bytes come as 252 + 48, three lines per piece, and the error record adds four. The
    // doubled "<<" marks a piece with more to follow; the last piece has a single "<".
    ASSERT_EQ(lines.size(), 3u + 3 + 4);
    EXPECT_EQ(Body(lines[0]), "<<" + std::string(252, 'r'));
    EXPECT_EQ(Body(lines[3]), "<" + std::string(48, 'r'));
    EXPECT_EQ(Body(lines[6]), "> 0x01+CMS ERROR: 500 0x1A");
    EXPECT_EQ(Body(lines[8]), "> Unknown");
    const auto requests = RecordRequests();
    // Two requests fetch the long record, one the short record, and the fourth finds nothing left.
    // Byte 10 is the length asked for: a full 252 for a new record, then just the 48 that remain.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0][10], 252);
    EXPECT_EQ(requests[1][10], 48);
    EXPECT_EQ(requests[1][11], 0);
    EXPECT_EQ(requests[2][10], 252);
}

TEST_P(ModemE2E, BoardErrorsAndABoardWithoutAModem) {
    m_Sim.WithBoard([](sim::SimBoard& b) { sim::SetErrorOnCommand(b, 81, 4); });
    Preload(0, "AT\r");
    EXPECT_EQ(ReadOnce(), CIntegralBufferReader::End::BoardError);
    ASSERT_EQ(m_Host.Messages().size(), 1u);
    const std::string text = m_Host.Messages()[0].text;
    EXPECT_NE(text.find(W(kIntegralBufferName)), std::string::npos);
    EXPECT_NE(text.find(W("Слишком большая длина запрошенного ответа")), std::string::npos);
    m_Sim.WithBoard([](sim::SimBoard& b) {
        EXPECT_EQ(sim::IntegralRecordCount(b), 1u);  // the refused request took nothing
        // Removes the injected error, so the refusal below comes from the board kind alone.
        sim::SetErrorOnCommand(b, -1, 0);
        sim::SetBoardKind(b, sim::BoardKind::Ethernet);
    });
    EXPECT_EQ(AtSendStep(m_Commands, "AT\r"), ModemExchange::BoardError);
    EXPECT_NE(m_Host.Messages().back().text.find(W("Неизвестная/запрещенная команда")),
              std::string::npos);
}

TEST_P(ModemE2E, PeriodicReadingStopsWithinAPauseStepAndDrainsTheRest) {
    Preload(0, "AT\r");
    Preload(1, "\r\nOK\r\n");
    StartPeriodic(1);
    // The heading and two records of three lines make seven.
    ASSERT_TRUE(WaitUntil([&] { return m_Window.Lines().size() >= 7; }));
    // Let it poll once more and sit in its pause, then stop it there.
    const std::size_t polls = RecordRequests().size();
    ASSERT_TRUE(WaitUntil([&] { return RecordRequests().size() > polls; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Added while the reader pauses, so the drain after the stop has to pick it up.
    Preload(1, "late");
    const auto stop = Clock::now();
    m_State.m_Periodic = false;
    m_Worker.join();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - stop);
    // The limit is 800 ms. About 100 ms of the one-second pause is gone at the stop, so a reader
    // that slept it out would need some 900 ms and fail.
    EXPECT_LT(took.count(), 500 + 300) << "a pause step and the drain";
    EXPECT_EQ(m_End.load(), CIntegralBufferReader::End::NoMoreData);
    EXPECT_TRUE(m_Host.Messages().empty());
    EXPECT_FALSE(m_Port.Silent());
    const Lines lines = m_Window.Lines();
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "Start periodic reading. Period = 1 sec.");
    EXPECT_EQ(Body(lines[7]), "<late");
}

TEST_P(ModemE2E, AnUnpluggedBoardFillsTheWindowWithExchangeErrorsAndNoBox) {
    m_Commands.m_Link.m_TimeOut = 30;
    // Opened again so that the port works with the 30 ms timeout instead of the 200 ms from SetUp,
    // which makes the failed polls quick.
    ASSERT_TRUE(m_Port.Open(m_Commands.m_Link));
    sim::SimFaults silent;
    silent.m_NoReply = -1;
    m_Sim.SetFaults(silent);
    StartPeriodic(1);
    ASSERT_TRUE(WaitUntil([&] { return m_Window.Lines().size() >= 4; }));
    // Must come before the stop: the final drain needs an answering board to end with NoMoreData.
    m_Sim.SetFaults(sim::SimFaults{});  // plugged in again
    m_State.m_Periodic = false;
    m_Worker.join();
    EXPECT_EQ(m_End.load(), CIntegralBufferReader::End::NoMoreData);
    EXPECT_TRUE(m_Host.Messages().empty());
    const Lines lines = m_Window.Lines();
    ASSERT_GE(lines.size(), 4u);
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(Body(lines[i]).rfind(W("Ошибка обмена: "), 0), 0u) << lines[i];
}

}  // namespace
}  // namespace zentavo
