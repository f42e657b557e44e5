// Commands 55, 56, 81 and 83 and the integral-buffer reader against a
// scripted board on a memory line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "modem/integral_reader.h"
#include "modem/modem_commands.h"
#include "modem/terminal.h"
#include "modem_test_util.h"
#include "storage/atomic_file.h"
#include "support/fake_board.h"
#include "support/temp_folder.h"

namespace zentavo {
namespace {

using test::FakeBoard;
using test::kPrefix;
using test::W;
using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

// Each test runs twice, once with the parameter true for a direct board and once with false for a
// board reached through another. The port is already open when a test body starts, so a test
// scripts the board's answers, calls a command or step, and then looks at the requests the board
// recorded, the window and the host's boxes.
class ModemCommandsTest : public ::testing::TestWithParam<bool> {
protected:
    // The board's memory line has to be attached before the port is opened, or Open would have
    // nothing scripted to talk to.
    void SetUp() override {
        m_Direct = GetParam();
        // The board's m_Through and the link's m_NoVorta describe the same route from both ends
        // and must be changed together.
        m_Board.m_Through = m_Direct ? 0 : 1111;
        m_Line = m_Board.AttachTo(m_Port);
        m_Port.SetHost(&m_Host);
        m_Commands.m_Link.PortName = "memory";
        m_Commands.m_Link.m_NoVorta = m_Direct ? 1 : 0;
        ASSERT_TRUE(m_Port.Open(m_Commands.m_Link));
    }
    // Reply data per request, in order; the last one repeats.
    void Replies(std::vector<Bytes> replies) {
        // The answer hook reads the list at each request, clamped to its last entry: with {A, B},
        // three requests get A, B, B. The list must not be empty, because size() - 1 would wrap.
        // m_Next is not rewound here, so a second call in one test has to set it to 0 itself to
        // start from the first reply.
        m_Replies = std::move(replies);
        m_Board.m_Answer = [this](const Bytes&, Bytes& data, uint8_t&) {
            data = m_Replies[std::min(m_Next++, m_Replies.size() - 1)];
        };
    }
    // An 81 reply: present, direction, count high byte first, six unread bytes, data.
    static Bytes Record(uint8_t direction, uint16_t count, const Bytes& bytes) {
        // Byte by byte: GCC 12 warns falsely on a bulk insert here.
        const uint8_t head[10] = {1, direction, static_cast<uint8_t>(count >> 8),
                                  static_cast<uint8_t>(count & 0xFF)};
        // The count is taken as given and not from the bytes, so a test can announce more than it
        // carries. A count of 300 becomes 0x01 0x2C.
        Bytes r(std::begin(head), std::end(head));
        for (uint8_t b : bytes) r.push_back(b);
        return r;
    }
    static Bytes Text(const std::string& s) { return {s.begin(), s.end()}; }

    bool m_Direct = true;
    FakeBoard m_Board;
    // Direct access to the line under the port, for tests that make it drop or refuse to open
    // without telling the port.
    MemoryTransport* m_Line = nullptr;
    test::RecordingHost m_Host;
    CComPort m_Port;
    // Built from m_Port, so it must stay declared after it.
    CModemCommands m_Commands{m_Port};
    std::vector<Bytes> m_Replies;
    std::size_t m_Next = 0;
};

// The names become part of the test names, so a failure shows which route it happened on.
INSTANTIATE_TEST_SUITE_P(Route, ModemCommandsTest, ::testing::Values(true, false),
                         [](const auto& p) { return p.param ? "Direct" : "Through"; });

// In a request, byte 4 is the number of 8-byte blocks, byte 7 the command (0x37 is 55), byte 8 the
// text length, and the text starts at byte 9. Two more bytes close the frame, which is where the
// 11 in the block formula comes from.
TEST_P(ModemCommandsTest, AtCommandRequestBlockCountAndRefusal) {
    ASSERT_EQ(AtSendStep(m_Commands, AtCommandBytes("AT", 3)), ModemExchange::Done);
    ASSERT_EQ(m_Board.m_Requests.size(), 1u);
    if (m_Direct) {  // a fresh request buffer: the byte after the text is the fill pattern
        EXPECT_EQ(m_Board.m_Frames[0], (Bytes{0x01, 0xCA, 0x9A, 0x3B, 0x02, 0x55, 0xC0, 0x37, 0x04,
                                             0x41, 0x54, 0x0D, 0x0A, 0x06, 0x5B, 0x09}));
    }

    // ceil((N + 11) / 8) blocks for N text bytes.
    const struct {
        // The sizes sit on both sides of block boundaries: 5 + 11 = 16 fills two blocks, 6 + 11 =
        // 17 needs a third; 253 + 11 = 264 fills 33, and 254 needs a 34th. 255 is the largest
        // length that one byte can carry.
        std::size_t n;
        uint8_t blocks;
    } counts[] = {{1, 2}, {5, 2}, {6, 3}, {13, 3}, {14, 4}, {100, 14}, {253, 33}, {254, 34}, {255, 34}};
    for (const auto& c : counts) {
        const std::string text(c.n - 1, 'A');
        // Terminator choice 0 adds a single 0x0D, so the text is built one shorter than the length
        // under test.
        ASSERT_EQ(m_Commands.SendAt(AtCommandBytes(text, 0)), ModemExchange::Done) << c.n;
        const Bytes& req = m_Board.m_Requests.back();
        EXPECT_EQ(req[4], c.blocks) << c.n;
        EXPECT_EQ(req[8], c.n) << c.n;
        // The text occupies bytes 9 to 8 + n, so this is its last byte, the terminator.
        EXPECT_EQ(req[8 + c.n], 0x0D) << c.n;
        EXPECT_EQ(CModemCommands::AtBlockCount(c.n), c.blocks);
    }

    const std::size_t sent = m_Board.m_Frames.size();
    // 256 no longer fits the length byte. The refusal must come before any exchange, and the
    // message names the size.
    EXPECT_EQ(m_Commands.SendAt(std::string(256, 'A')), ModemExchange::Refused);
    EXPECT_EQ(m_Board.m_Frames.size(), sent);  // nothing went out
    EXPECT_NE(m_Commands.m_Message.find("256"), std::string::npos);
}

TEST_P(ModemCommandsTest, BoardErrorCodesAreShownNamingTheCommand) {
    // The error code stays set for all three steps, so none of them gets a good reply.
    m_Board.m_Error = 7;
    const struct {
        // A plain function pointer lets the table mix steps. Sending has no use for a window, so a
        // lambda without captures adapts it to the common signature.
        ModemExchange (*step)(CModemCommands&, IOutputWindow&);
        const char* name;
    } steps[] = {
        {[](CModemCommands& c, IOutputWindow&) { return AtSendStep(c, "AT\r"); }, kAtSendName},
        {AtReceiveStep, kAtAnswerName},
        {ModemBufferStep, kModemBufferName},
    };
    for (const auto& s : steps) {
        COutputWindow w;
        EXPECT_EQ(s.step(m_Commands, w), ModemExchange::BoardError);
        const auto boxes = m_Host.Messages();
        // Boxes pile up over the loop, so the newest one belongs to the step just run.
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text, W("При выполнении команды: \n") + W(s.name) +
                                         W(" \nвозникла ошибка: \nОшибка выполнения команды"));
        EXPECT_EQ(boxes.back().icon, MsgIcon::None);
        EXPECT_EQ(w.Size(), 1u);  // only the placeholder: the step leaves it to the job
    }
}

// Command 56 answers with a one-byte count and command 83 with a two-byte one. A count larger than
// the frame is cut to what arrived: of the 6 data bytes in a two-block frame, 56 has 5 left after
// its count and 83 has 4, and padding zeros among them show as 0x00.
TEST_P(ModemCommandsTest, AnswerAndModemBufferFillOnlyWhatArrived) {
    const struct {
        const char* what;
        ModemExchange (*step)(CModemCommands&, IOutputWindow&);
        Bytes reply;
        Lines lines;
    } cases[] = {
        {"56 OK", AtReceiveStep, {6, 0x0D, 0x0A, 'O', 'K', 0x0D, 0x0A}, {"", "OK"}},
        {"56 empty", AtReceiveStep, {0}, {}},
        // The count says 255, the two-block frame holds 6 data bytes.
        {"56 short", AtReceiveStep, {255, 'A', 'B'}, {"AB 0x00 0x00 0x00"}},
        {"83 OK", ModemBufferStep, {0, 4, 'O', 'K', 0x0D, 0x0A}, {"OK"}},
        {"83 empty", ModemBufferStep, {0, 0}, {}},
        {"83 short", ModemBufferStep, {0xFF, 0xFF, 'A'}, {"A 0x00 0x00 0x00"}},
    };
    for (const auto& c : cases) {
        m_Next = 0;
        Replies({c.reply});
        COutputWindow w;
        // The steps do not take the placeholder out, so it goes first and the comparison sees only
        // what the step added.
        w.RemovePlaceholder();
        EXPECT_EQ(c.step(m_Commands, w), ModemExchange::Done) << c.what;
        EXPECT_EQ(Lines(w.Lines().begin(), w.Lines().end()), c.lines) << c.what;
    }
    EXPECT_TRUE(m_Host.Messages().empty());
}

// 0x01 0x02 is 1 * 256 + 2 = 258. Read the other way round it would be 513, so the two bytes must
// differ for this test to mean anything.
TEST_P(ModemCommandsTest, ModemBufferCountIsHighByteFirst) {
    Bytes reply = {0x01, 0x02};  // 258 bytes
    for (int i = 0; i < 258; ++i) reply.push_back(i == 257 ? 0x0A : 'x');
    Replies({reply});
    Bytes data;
    ASSERT_EQ(m_Commands.ReadModemBuffer(data), ModemExchange::Done);
    EXPECT_EQ(data.size(), 258u);
}

TEST_P(ModemCommandsTest, RecordRequestAndReplyFields) {
    // Four replies for four reads: a full record, one announcing more than it carries, one cut off
    // after its first byte, and an empty buffer.
    Replies({Record(0, 3, Text("ABC")), Record(5, 200, Text("short")), {1}, {0}});
    IntegralRecord r;
    ASSERT_EQ(m_Commands.ReadRecord(252, r), ModemExchange::Done);
    if (m_Direct) {
        // Bytes 10 and 11 carry the wanted size, here 0xFC 0x00 for 252, and byte 7 is 0x51 for
        // command 81.
        EXPECT_EQ(m_Board.m_Frames[0],
                  (Bytes{0x01, 0xCA, 0x9A, 0x3B, 0x03, 0x55, 0x40, 0x51, 0x01, 0x02, 0xFC, 0x00,
                         0x05, 0x06, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7D, 0x83}));
    }
    EXPECT_TRUE(r.present);
    EXPECT_EQ(r.direction, 0);
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(r.bytes, Text("ABC"));

    // The request sends its size low byte first while the reply's count is high byte first. 0x1234
    // has two different bytes, so a swap would show.
    ASSERT_EQ(m_Commands.ReadRecord(0x1234, r), ModemExchange::Done);
    EXPECT_EQ(m_Board.m_Requests[1][10], 0x34);  // low byte first
    EXPECT_EQ(m_Board.m_Requests[1][11], 0x12);
    EXPECT_EQ(r.direction, 5);
    // The count stays as the board announced it, even when fewer bytes came. Code that walks the
    // data must go by bytes.size().
    EXPECT_EQ(r.count, 200);
    // The frame holds the five bytes and its padding, far fewer than 200.
    EXPECT_LT(r.bytes.size(), 200u);
    EXPECT_EQ(Bytes(r.bytes.begin(), r.bytes.begin() + 5), Text("short"));

    ASSERT_EQ(m_Commands.ReadRecord(252, r), ModemExchange::Done);  // only "present" arrived
    EXPECT_TRUE(r.present);
    // The same r still held 200 from the read before, so this also shows that ReadRecord clears
    // old fields.
    EXPECT_EQ(r.count, 0);
    EXPECT_TRUE(r.bytes.empty());

    ASSERT_EQ(m_Commands.ReadRecord(252, r), ModemExchange::Done);
    EXPECT_FALSE(r.present);
}

// ---- the integral-buffer reader ----------------------------------------------

class ReaderTest : public ModemCommandsTest {
protected:
    // The base set-up opens the port and has to run first. With no close delay the tests do not
    // wait each time the port closes.
    void SetUp() override {
        ModemCommandsTest::SetUp();
        m_Port.SetCloseDelayMs(0);
    }
    // Each call makes a new reader, but the window, clock and state belong to the fixture and
    // carry over between calls. Run blocks until the reading ends, so a test can stop a periodic
    // reading only from a hook of the clock or the board that clears m_State.m_Periodic.
    CIntegralBufferReader::End Run() {
        CIntegralBufferReader reader(m_Commands, m_Port, m_Window, m_Host, m_Clock, m_State,
                                     m_Dir + "/IntBufLogAll");
        return reader.Run();
    }
    Lines WindowLines() const { return {m_Window.Lines().begin(), m_Window.Lines().end()}; }
    // The reader adds the date and .txt to the base name it was given. A file that cannot be read
    // fails the test here.
    std::string LogText() {
        std::string bytes, error;
        EXPECT_TRUE(ReadWholeFile(m_Dir + "/IntBufLogAll-2023-03-16.txt", bytes, error)) << error;
        return bytes;
    }

    test::TempFolder m_Temp{"reader"};
    // Initialised from m_Temp, so it must stay declared after it.
    const std::string m_Dir = m_Temp.Path().string();
    COutputWindow m_Window;
    test::FakeClock m_Clock;
    // Left as it is, this asks for a single reading without a log.
    IntegralReadingState m_State;
};

// A derived fixture needs its own instantiation; the one for ModemCommandsTest does not cover the
// tests written with ReaderTest.
INSTANTIATE_TEST_SUITE_P(Route, ReaderTest, ::testing::Values(true, false),
                         [](const auto& p) { return p.param ? "Direct" : "Through"; });

TEST_P(ReaderTest, SingleReadingOfAnEmptyBufferAddsNoLine) {
    Replies({{0}});
    EXPECT_EQ(Run(), CIntegralBufferReader::End::NoMoreData);
    EXPECT_TRUE(WindowLines().empty());  // the placeholder went, nothing came
    EXPECT_TRUE(m_Host.Messages().empty());
    EXPECT_EQ(m_Clock.m_Sleeps, 0);
}

// A record takes a text line, a hex line and a blank one. Direction 0 is shown as ">", while 1 and
// 5 are both "<". A known "+CME ERROR" number adds a line with its meaning before the blank. In
// the text line CR and LF appear as escapes, other control bytes as hex, and 0xE0 stays a
// character.
TEST_P(ReaderTest, SingleReadingShowsEachRecordAndDecodesErrorResults) {
    Replies({Record(0, 5, {0x2B, 0x43, 0x4D, 0x45, 0x0D}),
             Record(1, 16, Text("+CME ERROR: 10\r\n")),
             Record(5, 2, {0x07, 0xE0}),
             {0}});
    EXPECT_EQ(Run(), CIntegralBufferReader::End::NoMoreData);
    const std::string in = kPrefix + ">", out = kPrefix + "<";
    EXPECT_EQ(WindowLines(), (Lines{
        in + "+CME\\r", in + " 2B 43 4D 45 0D", "",
        out + "+CME ERROR: 10\\r\\n",
        out + " 2B 43 4D 45 20 45 52 52 4F 52 3A 20 31 30 0D 0A",
        out + " SIM not inserted", "",
        out + " 0x07\xE0", out + " 07 E0", "",
    }));
    // Every poll asked for 252 bytes.
    for (const auto& req : m_Board.m_Requests) {
        EXPECT_EQ(req[10], 252);
        EXPECT_EQ(req[11], 0);
    }
}

// One request brings at most 252 bytes, and the doubled arrow marks a portion with more to follow.
// The next request asks for 300 - 252 = 48, and once the record is complete the size returns to
// 252.
TEST_P(ReaderTest, ARecordOf300BytesShowsItsFirst252AndAsksFor48) {
    Bytes first(252, 'a'), rest(48, 'b');
    Replies({Record(1, 300, first), Record(1, 48, rest), {0}});
    EXPECT_EQ(Run(), CIntegralBufferReader::End::NoMoreData);
    const Lines lines = WindowLines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], kPrefix + "<<" + std::string(252, 'a'));
    EXPECT_EQ(lines[3], kPrefix + "<" + std::string(48, 'b'));
    ASSERT_EQ(m_Board.m_Requests.size(), 3u);
    EXPECT_EQ(m_Board.m_Requests[1][10], 48);
    EXPECT_EQ(m_Board.m_Requests[1][11], 0);
    EXPECT_EQ(m_Board.m_Requests[2][10], 252);
}

TEST_P(ReaderTest, SingleReadingStopsAtAFailedExchangeOrABoardErrorWithABox) {
    // Silent from the first request on; -1 below lets the board answer again.
    m_Board.m_SilentFrom = 0;
    EXPECT_EQ(Run(), CIntegralBufferReader::End::ExchangeFailed);
    ASSERT_EQ(m_Host.Messages().size(), 1u);
    EXPECT_EQ(m_Host.Messages()[0].icon, MsgIcon::Error);
    EXPECT_TRUE(WindowLines().empty());

    m_Board.m_SilentFrom = -1;
    m_Board.m_Error = 2;
    // Without this the box of the silent board would be counted with the next one.
    m_Host.Clear();
    EXPECT_EQ(Run(), CIntegralBufferReader::End::BoardError);
    ASSERT_EQ(m_Host.Messages().size(), 1u);
    EXPECT_EQ(m_Host.Messages()[0].text,
              W("При выполнении команды: \n") + kPrefix + W(kIntegralBufferName) +
                  W(" \nвозникла ошибка: \nНедопустимый параметр команды"));
    EXPECT_TRUE(WindowLines().empty());
}

// Replies up to a {0} belong to one poll. While periodic reading is on, an empty buffer leads to a
// pause; once it is off, the reader goes on until the buffer is empty and then ends. A pause is
// made of 500 ms steps, so a stop is noticed within one step and not after the whole period.
TEST_P(ReaderTest, PeriodicReadingLogsRecordLinesAndStopsDrainingTheRest) {
    m_State.m_Periodic = true;
    m_State.m_PeriodSeconds = 3;
    m_State.m_LogToFile = true;
    // Poll 1: one record; pause; poll 2: one record arrives, the user stops
    // during the next pause; the drain then finds one more.
    Replies({Record(0, 2, Text("AT")), {0}, Record(1, 4, Text("OK\r\n")), {0},
             Record(1, 1, Text("X")), {0}});
    // The hook gets the running number of the sleep. A period of 3 seconds is six steps, so number
    // 8 is the second step of the second pause.
    m_Clock.m_OnSleep = [this](int n) {
        if (n == 8) m_State.m_Periodic = false;  // second pause, second step
    };
    EXPECT_EQ(Run(), CIntegralBufferReader::End::NoMoreData);
    EXPECT_FALSE(m_State.m_Periodic);
    // The port must come back able to show its boxes, because other jobs use it after the reading.
    EXPECT_FALSE(m_Port.Silent());
    EXPECT_EQ(m_Clock.m_Sleeps, 8);  // six steps of the first pause, two of the second
    EXPECT_EQ(m_Clock.m_SleptMs, 8 * 500);
    EXPECT_TRUE(m_Host.Messages().empty());

    const std::string log = m_Dir + "/IntBufLogAll-2023-03-16.txt";
    const Lines lines = WindowLines();
    // The start line and three lines for each of three records.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "Start periodic reading. Period = 3 sec.Write data to the file " + log);
    EXPECT_EQ(lines[1], kPrefix + ">AT");
    EXPECT_EQ(lines[4], kPrefix + "<OK\\r\\n");
    EXPECT_EQ(lines[7], kPrefix + "<X");
    // The drained record came after the stop: window only.
    EXPECT_EQ(LogText(), kPrefix + ">AT\r\n" + kPrefix + "> 41 54\r\n\r\n" + kPrefix +
                             "<OK\\r\\n\r\n" + kPrefix + "< 4F 4B 0D 0A\r\n\r\n");
}

// Periodic reading runs unattended, so a failure must not stop it with a box.
TEST_P(ReaderTest, PeriodicFailuresBecomeLinesWithoutBoxesAndNeverReachTheLog) {
    m_State.m_Periodic = true;
    m_State.m_LogToFile = true;
    int requests = 0;
    // This hook runs before m_Answer for the same request, so the first request is already number
    // 1 when the answer is chosen.
    m_Board.m_OnRequest = [&](const Bytes&) {
        if (++requests == 4) m_State.m_Periodic = false;
    };
    m_Board.m_Answer = [&](const Bytes&, Bytes& data, uint8_t& error) {
        // Two board errors, then a record, then an empty buffer.
        error = requests <= 2 ? 1 : 0;
        data = requests == 3 ? Record(0, 1, Text("Z")) : Bytes{0};
    };
    EXPECT_EQ(Run(), CIntegralBufferReader::End::NoMoreData);
    EXPECT_TRUE(m_Host.Messages().empty());
    const Lines lines = WindowLines();
    // The start line, two failure lines, and three lines of the record.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], kPrefix + W(kIntegralBufferName));
    EXPECT_EQ(lines[2], kPrefix + W(kIntegralBufferName));
    EXPECT_EQ(lines[3], kPrefix + ">Z");
    EXPECT_EQ(LogText(), kPrefix + ">Z\r\n" + kPrefix + "> 5A\r\n\r\n");
    EXPECT_EQ(m_Clock.m_Sleeps, 0);  // failures go straight to the next request
}

TEST_P(ReaderTest, PeriodicExchangeFailureLineCarriesTheLinksMessage) {
    m_State.m_Periodic = true;
    m_Board.m_SilentFrom = 0;
    int requests = 0;
    m_Board.m_OnRequest = [&](const Bytes&) {
        // Five tries per exchange; stop after two failed exchanges and let
        // the board answer the drain.
        if (++requests == 11) {
            m_State.m_Periodic = false;
            m_Board.m_SilentFrom = -1;
            m_Board.m_Data = {0};
        }
    };
    EXPECT_EQ(Run(), CIntegralBufferReader::End::NoMoreData);
    EXPECT_TRUE(m_Host.Messages().empty());
    const Lines lines = WindowLines();
    ASSERT_EQ(lines.size(), 3u);
    // No period was set here, so 3 is the default of IntegralReadingState, and without a log the
    // line ends after it.
    EXPECT_EQ(lines[0], "Start periodic reading. Period = 3 sec.");
    EXPECT_EQ(lines[1], kPrefix + W("Ошибка обмена: ") + "Too few bytes read");
    EXPECT_EQ(lines[2], lines[1]);
}

// Unlike a board error, which goes straight to the next request, a port that cannot be opened must
// wait out the pause, or the loop would fill the window. With a period of 1 a pause is two steps,
// so the stop at step 3 falls in the second one: the start line and two failure lines.
TEST_P(ReaderTest, ALostPortIsRetriedAfterAPauseNotInATightLoop) {
    m_State.m_Periodic = true;
    m_State.m_PeriodSeconds = 1;
    m_Board.m_Data = {0};
    int pauses = 0;
    m_Clock.m_OnSleep = [&](int) {
        if (++pauses == 3) m_State.m_Periodic = false;
    };
    // The device goes away before the first request and cannot be opened again.
    int err = 0;
    // Closed underneath the port, as when a device is pulled out, so the reader finds out only
    // through its own exchange.
    m_Line->Close(err);
    m_Line->m_FailOpen = true;
    EXPECT_EQ(Run(), CIntegralBufferReader::End::ExchangeFailed);
    // One failure line per period, not a line per spin of the loop.
    EXPECT_EQ(WindowLines().size(), 3u);
    EXPECT_EQ(m_Clock.m_Sleeps, 3);
}

// Three polls have two pauses between them, since the stop comes during the third. Each pause has
// 2 * period steps but at least one: periods 1, 3 and 0 give 4, 12 and 2 sleeps in all.
TEST_P(ReaderTest, PauseFollowsThePeriodAndAZeroPeriodStillPauses) {
    for (const int period : {1, 3, 0}) {
        // The clock is shared by the three runs and keeps counting.
        m_Clock.m_Sleeps = 0;
        m_State.m_Periodic = true;
        m_State.m_PeriodSeconds = period;
        m_Board.m_Data = {0};
        int polls = 0;
        m_Board.m_OnRequest = [&](const Bytes&) {
            if (++polls == 3) m_State.m_Periodic = false;
        };
        EXPECT_EQ(Run(), CIntegralBufferReader::End::NoMoreData);
        EXPECT_EQ(m_Clock.m_Sleeps, 2 * std::max(1, 2 * period)) << period;
    }
    // The hook refers to a polls that went out of scope with the loop, so it must not stay on the
    // board.
    m_Board.m_OnRequest = nullptr;
}

// The log is opened before the first request, so a bad path ends the reading with nothing taken
// from the board. The periodic flag is cleared as well, or the state would still claim a running
// reading.
TEST_P(ReaderTest, ALogFileThatDoesNotOpenEndsTheReading) {
    m_State.m_Periodic = true;
    m_State.m_LogToFile = true;
    m_Commands.m_Link.PortName = "memory";
    // Built by hand because Run() always uses the existing folder.
    CIntegralBufferReader reader(m_Commands, m_Port, m_Window, m_Host, m_Clock, m_State,
                                 m_Dir + "/missing/IntBufLogAll");
    EXPECT_EQ(reader.Run(), CIntegralBufferReader::End::LogFileFailed);
    ASSERT_EQ(m_Host.Messages().size(), 1u);
    EXPECT_EQ(m_Host.Messages()[0].text,
              W("Файл ") + m_Dir + "/missing/IntBufLogAll-2023-03-16.txt" + W(" не открылся"));
    EXPECT_FALSE(m_State.m_Periodic);
    EXPECT_TRUE(m_Board.m_Requests.empty());
    ASSERT_EQ(WindowLines().size(), 1u);  // the start line stays
}

}  // namespace
}  // namespace zentavo
