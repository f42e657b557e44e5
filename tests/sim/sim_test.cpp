// The simulated board: what it stores and answers, and how it finds frames
// in a noisy byte stream.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <string>
#include <vector>

#include "link/board_frame.h"
#include "params/image_layout.h"
#include "sim_commands_settings.h"
#include "sim_engine.h"
#include "sim_frames.h"
#include "sim_server.h"

namespace zentavo::sim {
namespace {

using namespace frames;
using namespace layout;

// Exercises a simulated board at two levels. Some tests hand whole frames to a SimEngine and check
// the reply bytes, the stored image and the log; the others open the path a SimServer offers,
// write raw bytes and time what comes back. Request or UnitRequest builds a frame, Wrap puts it
// inside one for the system block, and Exchange returns the reply, empty when the engine stays
// silent. In a command reply byte 5 holds the function, byte 6 the error and byte 7 the command;
// data starts at byte 8 and two CRC bytes end the frame. Engine state lasts between exchanges, so
// an earlier write, fault or board kind shapes later replies within a test.
TEST(SimBoard, SimpleCommandsWriteAndReadBack) {
    struct Case {
        // Commands 68 and 47 use one code for both directions, so the write flag passed to Request
        // is what tells the two apart.
        uint8_t write, read;
        Bytes sent;       // write data, 16-bit values low byte first
        Bytes answered;   // read reply data, high byte first
        std::size_t off;  // where the record keeps it
        Bytes stored;
    } cases[] = {
        {1, 2, {0xA0, 0x05}, {0x05, 0xA0}, kModemRestart, {0xA0, 0x05}},
        {3, 4, {7}, {7}, kGsmInactivity, {7}},
        {21, 22, {1}, {1}, kTcpMode, {1}},
        {27, 28, {0x34, 0x12}, {0x12, 0x34}, kTcpServerRestart, {0x34, 0x12}},
        {29, 30, {9}, {9}, kTcpInactivity, {9}},
        {33, 34, {0x90, 0x1F}, {0x1F, 0x90}, kServerPort, {0x90, 0x1F}},
        {53, 54, {1}, {1}, kAtMode, {1}},
        {59, 60, {1}, {1}, kTimeoutsMode, {1}},
        {61, 62, {0x28, 0, 0x10, 0}, {0, 0x28, 0, 0x10}, kStdTimeouts, {0x28, 0, 0x10, 0}},
        {63, 64, {0x01, 0x02, 0x03, 0x04}, {0x02, 0x01, 0x04, 0x03}, kTcpTimeouts, {0x01, 0x02, 0x03, 0x04}},
        {43, 44, {1, 2, 3, 4}, {1, 2, 3, 4}, kWhiteIps, {1, 2, 3, 4}},
        {66, 67, {3}, {3}, kProtocol, {3}},
        {68, 68, {0x0A, 192}, {0x0A, 192}, kEthernet, {0x0A, 192}},
        {47, 47, {'+', '7'}, {'+', '7'}, kAlarmSms, {'+', '7'}},
    };
    // One engine serves the whole table, so values from earlier rows stay in the image while later
    // rows run. Rows therefore must not share a record field.
    SimEngine e(kSystem, kBoard);
    for (const auto& c : cases) {
        // The cast makes the trace print a number; a uint8_t would be streamed as a character.
        SCOPED_TRACE(int(c.write));
        Bytes ack = Exchange(e, Request(c.write, true, c.sent));
        ASSERT_EQ(ack.size(), 16u);
        EXPECT_EQ(ack[5], 0xD5);
        EXPECT_EQ(ack[6], 0);
        EXPECT_EQ(ack[7], c.write);
        EXPECT_TRUE(frame::Check(ack.data(), ack.size()));
        // The record keeps 16-bit values low byte first, as they were sent, while the read turns
        // them round. For 1440 (0x05A0) the write carries A0 05, the image holds A0 05 and the
        // reply carries 05 A0. Four-byte rows swap within each pair, so 01 02 03 04 is answered as
        // 02 01 04 03.
        for (std::size_t i = 0; i < c.stored.size(); ++i) EXPECT_EQ(e.m_Board.m_Image.m_Data[c.off + i], c.stored[i]);

        Bytes reply = Exchange(e, Request(c.read, false, {}));
        // Eight header bytes and two CRC bytes surround the data. The reply may be longer than
        // that sum because of padding, so a lower bound is checked before the slice below is
        // taken.
        ASSERT_GE(reply.size(), 8 + c.answered.size() + 2);
        EXPECT_EQ(reply[7], c.read);
        EXPECT_EQ(Bytes(reply.begin() + 8, reply.begin() + 8 + static_cast<long>(c.answered.size())), c.answered);
    }
}

TEST(SimBoard, WrappingAddressingAndLog) {
    SimEngine e(kSystem, kBoard);
    e.m_Board.m_Image.SetU16(kModemRestart, 1440);
    Bytes out = Exchange(e, Wrap(Request(2, false, {})));
    // 24 bytes are an 8-byte outer header followed by the board's complete 16-byte reply. Offsets
    // into the inner frame are therefore written as 8 plus the usual index, and its data begins at
    // 8 + 8 = 16.
    ASSERT_EQ(out.size(), 24u);
    EXPECT_EQ(frame::Address(out.data()), kSystem);
    EXPECT_EQ(out[4], 3);
    EXPECT_EQ(out[5], 0xC0);
    // The check runs over the outer frame at its full length, inner frame included.
    EXPECT_TRUE(frame::Check(out.data(), out.size()));
    EXPECT_EQ(frame::Address(out.data() + 8), kBoard);
    EXPECT_EQ(out[8 + 5], 0xD5);
    EXPECT_EQ(out[8 + 8], 0x05);
    EXPECT_EQ(out[8 + 9], 0xA0);
    // A wrapped request makes one log entry, not two, and the entry carries the inner command
    // number.
    ASSERT_EQ(e.m_Log.size(), 1u);
    EXPECT_TRUE(e.m_Log[0].m_Wrapped);
    EXPECT_EQ(e.m_Log[0].m_Command, 2);

    // Another slot, or the system block with a plain request: silence.
    EXPECT_TRUE(Exchange(e, Request(2, false, {}, 1000000002)).empty());
    // Wrapping does not help a request for an absent address: the system block adds no error frame
    // of its own.
    EXPECT_TRUE(Exchange(e, Wrap(Request(2, false, {}, 1000000002))).empty());
    // An unknown command is board error 1.
    out = Exchange(e, Request(120, false, {}));
    // A refusal is still a full 16-byte frame, with the reason in byte 6. Silence is kept for
    // wrong addresses.
    ASSERT_EQ(out.size(), 16u);
    EXPECT_EQ(out[6], 1);
}

TEST(SimBoard, FaultsSpendTheirCount) {
    SimEngine e(kSystem, kBoard);
    // The counts run down per reply and independently. The first reply gets stray bytes and a bad
    // CRC, the second stray bytes alone, the third neither. m_StrayBlocks is a size, not a count:
    // 3 blocks of 8 bytes put 24 bytes ahead of the frame.
    e.m_Faults.m_BadCrc = 1;
    e.m_Faults.m_Stray = 2;
    e.m_Faults.m_StrayBlocks = 3;
    const Bytes req = Request(2, false, {});
    Bytes out = Exchange(e, req);
    ASSERT_EQ(out.size(), 3 * 8 + 16u);
    EXPECT_FALSE(frame::Check(out.data() + 24, 16));
    out = Exchange(e, req);
    ASSERT_EQ(out.size(), 3 * 8 + 16u);
    EXPECT_TRUE(frame::Check(out.data() + 24, 16));
    out = Exchange(e, req);
    EXPECT_EQ(out.size(), 16u);

    // This fault puts a whole extra frame before the real one: 16 + 16 = 32 bytes, the first
    // naming command 3 and the second the requested command 2. A caller has to skip the first to
    // find its answer.
    e.m_Faults.m_OtherCommand = 1;
    out = Exchange(e, req);
    ASSERT_EQ(out.size(), 32u);
    EXPECT_EQ(out[7], 3);
    EXPECT_EQ(out[16 + 7], 2);

    e.m_Faults.m_CloseLine = true;
    // HandleFrame is called directly because the closed line is reported by its return value. The
    // flag is cleared as it is used, so the fault lasts for one request.
    EXPECT_FALSE(e.HandleFrame(req.data(), req.size(), out));
    EXPECT_FALSE(e.m_Faults.m_CloseLine);
}

// Bytes of a text, then `n` zeros.
Bytes Text(const std::string& t, std::size_t n = 0) {
    // A std::string made from a literal ends at the literal's first zero byte, so zeros cannot be
    // written inside the text. They are added through n, or by joining pieces.
    Bytes b(t.begin(), t.end());
    b.resize(b.size() + n, 0);
    return b;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes b;
    // In the lists passed here {70} is one byte of value 70, while Bytes(70, 'x') is seventy
    // copies of 'x'. Mixing up the two forms changes the length without a compile error.
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}

// The reply's data (the frame less header and CRC), error code apart.
struct Answer {
    // 0xFF stands until a reply passes the length and CRC checks, so a missing or damaged reply
    // cannot be mistaken for success (0) or for the board errors 1, 2 and 5 expected here.
    uint8_t m_Error = 0xFF;
    Bytes m_Data;  // every data byte of the frame, padding included
};

// Sends one request and splits the reply. A reply under 16 bytes or with a bad CRC returns the
// default Answer, with error 0xFF and no data; otherwise the data keeps its padding, so callers
// compare just the leading bytes.
Answer Ask(SimEngine& e, uint8_t code, bool write, const Bytes& data) {
    const Bytes out = Exchange(e, Request(code, write, data));
    Answer a;
    if (out.size() < 16 || !frame::Check(out.data(), out.size())) return a;
    a.m_Error = frame::ErrorCode(out.data());
    a.m_Data.assign(out.begin() + frame::kData, out.end() - frame::kCrcSize);
    return a;
}

// A TCP client record as written (16-bit fields low byte first) and the
// same as read back (high byte first).
const Bytes kRecordSent = Join({{1, 10, 0, 0, 1, 0x90, 0x1F, 1, 1, 8, 8, 8, 8, 8, 8, 4, 4, 0x0A, 0}, Text("host", 28)});
// Two pairs differ from the sent form: the one at offset 5, 90 1F against 1F 90 (8080), and the
// one at offset 17, 0A 00 against 00 0A (10). The record is 19 bytes of fields plus a 32-byte host
// name, 51 in all.
const Bytes kRecordRead = Join({{1, 10, 0, 0, 1, 0x1F, 0x90, 1, 1, 8, 8, 8, 8, 8, 8, 4, 4, 0, 0x0A}, Text("host", 28)});

// Each settings command with data of its own shape: what it keeps in the
// record, and what its read answers.
TEST(SimBoard, SettingsCommandsKeepAndAnswerTheirFields) {
    // Twelve different values, so a mask stored or answered out of order shows up.
    const Bytes slots = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Literals such as "\x03" "123" are split because a hex escape swallows every hex digit that
    // follows it. In the clamped row a length of 70 is cut to 63, and the stored text is followed
    // by a zero. White phones are sent as zero-ended strings but kept in 17-byte places: "111"
    // takes 3 bytes and 14 zeros.
    struct Case {
        const char* what;
        uint8_t write;
        Bytes sent;
        std::size_t off;  // where the record keeps it...
        Bytes stored;     // ...these bytes
        uint8_t read;     // 0: no read
        Bytes asked;      // the read's data
        Bytes answered;   // the read reply's first data bytes
    } cases[] = {
        {"office phone", 23, Text("\x03" "123"), kOfficePhoneLen, Text("\x03" "123"), 24, {}, Text("\x03" "123")},
        {"office phone clamped", 23, Join({{70}, Bytes(70, 'x')}), kOfficePhoneLen, Join({{63}, Bytes(63, 'x'), {0}}),
         24, {}, Join({{63}, Bytes(63, 'x')})},
        {"APN", 31, Text("\x03\x02\x01" "apnu1p"), kApnServerLen, Text("\x03\x02\x01" "apnu1p"), 32, {},
         Text("\x03\x02\x01" "apnu1p")},
        {"SMS centre", 35, Text("\x02+7"), kSmsCentreLen, Text("\x02+7"), 0, {}, {}},
        {"periodic SMS", 36, Text("\x1e\x0c\x05\x03" "123"), kPeriodicSmsDays, Text("\x1e\x0c\x05\x03" "123"), 37,
         {}, Text("\x1e\x0c\x05\x03" "123")},
        {"power-loss SMS", 46, Join({Text("+7916", 12), {1, 16, 1, 0x58, 0x02, 3, 30}}), kPowerSmsPhone,
         Join({Text("+7916", 12), {1, 16, 1, 0x58, 0x02, 3, 30}}), 45, {},
         Join({Text("+7916", 12), {1, 16, 1, 0x02, 0x58, 3, 30}})},
        {"TCP client", 38, kRecordSent, kTcpRecord0, kRecordSent, 39, {}, kRecordRead},
        {"TCP connection 3", 89, Join({{2, 0}, kRecordSent}), TcpRecord(2), kRecordSent, 89, {2},
         Join({{2, 0}, kRecordRead})},
        // The frame's fill pattern after the two numbers (bytes 9 to 14) is
        // taken as a third.
        {"white phones", 41, Join({Text("111", 1), Text("222", 1)}), kWhitePhones,
         Join({Text("111", 14), Text("222", 14), {9, 10, 11, 12, 13, 14}, Bytes(11, 0)}), 42, {},
         Join({Text("111", 1), Text("222", 1), {9, 10, 11, 12, 13, 14, 0}, Bytes(5, 0)})},
        {"node flags", 65, {1, 0, 5}, kNodeFlags, {5}, 65, {1, 0}, {1, 0, 5}},
        {"host request", 65, Text("\x01\x01GET", 1), kHostRequest, Text("GET", 62), 65, {1, 1}, Text("\x01\x01GET", 1)},
        {"discrete masks", 65, Join({{1, 2}, slots}), kDiscreteMasks, slots, 65, {1, 2}, Join({{1, 2}, slots, {0}})},
        {"immediate masks", 65, {1, 3, 0x0F, 0x03}, kImmediateMasks, {0x0F, 0x03}, 65, {1, 3}, {1, 3, 0x0F, 0x03}},
        {"Ethernet client 2", 73, Join({{1, 0, 1, 10, 0, 0, 2, 0x50, 0}, Bytes(34, 7)}), EthClient(1),
         Join({{1, 0, 1, 10, 0, 0, 2, 0x50, 0}, Bytes(34, 7)}), 73, {1},
         Join({{1, 0, 1, 10, 0, 0, 2, 0x50, 0}, Bytes(34, 7)})},
        {"transparent baud", 88, {1, 4}, kTransparentBaud, {4}, 88, {1}, {1, 4}},
        {"modem identifier", 0, {}, kIdType, {2}, 86, {2}, Text("\x02\x13" "8970101234567890123")},
        {"signal", 0, {}, 0, {}, 87, {}, {21, 4}},
    };
    // A fresh engine for each row keeps one command's bytes from satisfying another row's check,
    // and lets the read-only rows start from the initial record.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SimEngine e(kSystem, kBoard);
        // Signal values come from the board's own fields, not from the image. Command 87 answers
        // them as the bytes 21 and 4.
        e.m_Board.m_Rssi = 21;
        e.m_Board.m_Ber = 4;
        // Code 0 marks a direction the row does not test, so it is skipped here although 0 is
        // itself a command that the next test sends.
        if (c.write) {
            const Answer ack = Ask(e, c.write, true, c.sent);
            EXPECT_EQ(ack.m_Error, 0);
        }
        if (c.read) {
            const Answer a = Ask(e, c.read, false, c.asked);
            EXPECT_EQ(a.m_Error, 0);
            // The smallest reply, 16 bytes, leaves 16 - 8 - 2 = 6 data bytes. That is why the
            // upper bound below has a floor of 7; longer answers may exceed their data by less
            // than one block.
            ASSERT_GE(a.m_Data.size(), c.answered.size());
            EXPECT_EQ(Bytes(a.m_Data.begin(), a.m_Data.begin() + static_cast<long>(c.answered.size())), c.answered);
            // The reply is as long as its data needs.
            EXPECT_LT(a.m_Data.size(), std::max<std::size_t>(c.answered.size() + frame::kBlockSize, 6 + 1));
        }
        // The image is inspected after the read, so this also covers what a read leaves behind:
        // the modem identifier row sends no write, yet expects type 2 in the record.
        const auto& img = e.m_Board.m_Image.m_Data;
        EXPECT_EQ(Bytes(img.begin() + static_cast<long>(c.off), img.begin() + static_cast<long>(c.off + c.stored.size())),
                  c.stored);
    }
}

// Indexes out of range, sub-commands and identifier types a board lacks, the
// kinds' command sets, and the faults a test asks of one command.
TEST(SimBoard, SettingsCommandsRefuseAndMisbehaveOnRequest) {
    SimEngine e(kSystem, kBoard);
    // Indexes count from 0 and three records exist, so 3 is the first one refused. Error 2 means a
    // known command with an argument it cannot serve; error 1 means the command itself is unknown.
    EXPECT_EQ(Ask(e, 89, false, {3}).m_Error, 2);
    EXPECT_EQ(Ask(e, 73, false, {3}).m_Error, 2);
    Answer a = Ask(e, 65, false, {1, 4});
    EXPECT_EQ(a.m_Error, 2);
    // A refused sub-command is still echoed, which lets the caller match the error to its
    // question. The identifier read below does the same and gives a length of 0 after the type.
    EXPECT_EQ(a.m_Data[0], 1);
    EXPECT_EQ(a.m_Data[1], 4);
    a = Ask(e, 86, false, {6});
    EXPECT_EQ(a.m_Error, 2);
    EXPECT_EQ(a.m_Data[0], 6);
    EXPECT_EQ(a.m_Data[1], 0);
    for (uint8_t control : {0, 26, 40, 85}) EXPECT_EQ(Ask(e, control, true, {}).m_Error, 0) << int(control);

    // The wrong-index fault answers the next connection's index.
    SetWrongIndex(e.m_Board, true);
    // The answered index is the next one, wrapping after the third: 0 becomes 1, and 2 becomes 0.
    // Error codes are not involved, so a caller has to compare the index itself.
    EXPECT_EQ(Ask(e, 89, false, {0}).m_Data[0], 1);
    EXPECT_EQ(Ask(e, 73, false, {2}).m_Data[0], 0);
    SetWrongIndex(e.m_Board, false);
    EXPECT_EQ(Ask(e, 73, false, {2}).m_Data[0], 2);

    // A board error asked for one command, whatever the command did.
    SetErrorOnCommand(e.m_Board, 24, 5);
    EXPECT_EQ(ErrorOnCommand(e.m_Board, 24), 5);
    EXPECT_EQ(ErrorOnCommand(e.m_Board, 23), 0);
    EXPECT_EQ(Ask(e, 24, false, {}).m_Error, 5);
    EXPECT_EQ(Ask(e, 23, true, {0}).m_Error, 0);
    // A command of -1 matches no code, which turns the fault off.
    SetErrorOnCommand(e.m_Board, -1, 0);
    EXPECT_EQ(Ask(e, 24, false, {}).m_Error, 0);

    // Each kind answers its own set.
    struct Kind {
        BoardKind kind;
        uint8_t has, lacks;
    } kinds[] = {{BoardKind::Gsm, 89, 73}, {BoardKind::Ethernet, 73, 23}, {BoardKind::WiFi, 69, 89},
                 {BoardKind::Universal, 89, 120}};
    for (const auto& k : kinds) {
        // The kind is switched on a live engine and takes effect with the next request. Data {0}
        // is a valid index for 89 and 73, so an error 1 here comes from the command set and not
        // from the argument.
        SetBoardKind(e.m_Board, k.kind);
        EXPECT_EQ(KindOf(e.m_Board), k.kind);
        EXPECT_EQ(Ask(e, k.has, false, {0}).m_Error, 0) << BoardKindName(k.kind);
        EXPECT_EQ(Ask(e, k.lacks, false, {0}).m_Error, 1) << BoardKindName(k.kind);
    }
}

// The served line finds a request after noise and paces its reply.
TEST(SimServer, FindsFramesInNoiseAndPaces) {
    SimServer server;
    SimOptions opt;
    opt.m_Baud = 9600;
    ASSERT_TRUE(server.Start(opt)) << server.m_Message;
    // O_NONBLOCK keeps read from hanging once poll has returned, and O_NOCTTY keeps the opened
    // line from becoming the test's controlling terminal.
    int fd = open(server.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    Bytes noise = {0x01, 0xCA, 0x9A, 0x3B, 0xFF, 0x00, 0x12};  // a false start
    Bytes req = Request(2, false, {});
    // Noise and request leave in one write, so the server has to pass over 7 bytes before the
    // frame starts.
    noise.insert(noise.end(), req.begin(), req.end());
    ASSERT_EQ(write(fd, noise.data(), noise.size()), static_cast<ssize_t>(noise.size()));

    const auto t0 = std::chrono::steady_clock::now();
    Bytes got;
    while (got.size() < 16) {
        pollfd p{fd, POLLIN, 0};
        // Two seconds without data ends the loop. The short result then fails the size check below
        // instead of hanging the run.
        if (poll(&p, 1, 2000) <= 0) break;
        uint8_t b[64];
        ssize_t n = read(fd, b, sizeof b);
        if (n > 0) got.insert(got.end(), b, b + n);
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // The line is closed and the server stopped before the checks, since a failed ASSERT leaves
    // the test at once.
    close(fd);
    server.Stop();
    ASSERT_EQ(got.size(), 16u);
    EXPECT_EQ(got[7], 2);
    // 23 bytes in and 16 out at 9600 bit/s take about 40 ms on the wire.
    EXPECT_GT(ms, 30.0);
    // The noise is not counted as a request.
    EXPECT_EQ(server.RequestCount(), 1u);
}

// The turnaround delay holds the reply back; pacing can change while serving.
TEST(SimServer, TurnaroundAndPacingWhileServing) {
    SimServer server;
    ASSERT_TRUE(server.Start()) << server.m_Message;
    int fd = open(server.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    // Returns the milliseconds from before the write to the last reply byte, or -1 on failure.
    // ASSERT macros cannot be used here because they return void from the enclosing function.
    auto exchange = [&] {
        const Bytes req = Request(2, false, {});
        const auto t0 = std::chrono::steady_clock::now();
        if (write(fd, req.data(), req.size()) != static_cast<ssize_t>(req.size())) return -1.0;
        std::size_t got = 0;
        while (got < 16) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 2000) <= 0) return -1.0;
            uint8_t b[64];
            ssize_t n = read(fd, b, sizeof b);
            if (n > 0) got += static_cast<std::size_t>(n);
        }
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };
    const double fast = exchange();
    // The second argument is in microseconds: 80'000 holds the reply back for 80 ms. The check
    // allows 1 ms less.
    server.SetPacing(0, 80'000);
    const double held = exchange();
    server.SetPacing(2400, 0);  // 32 bytes at 2400 bit/s: about 133 ms
    // With ten bits per byte on the wire, 32 * 10 / 2400 is 133 ms; 125 leaves some tolerance.
    const double paced = exchange();
    close(fd);
    server.Stop();
    // A failed exchange gives -1, which would pass the upper limit alone, so the lower one is
    // needed too.
    EXPECT_GE(fast, 0.0);
    EXPECT_LT(fast, 60.0);
    EXPECT_GE(held, 79.0);
    EXPECT_GE(paced, 125.0);
}

// A device in front of the board takes its own bytes; frames still pass.
TEST(SimServer, LineFilterTakesItsBytesFirst) {
    SimServer server;
    ASSERT_TRUE(server.Start()) << server.m_Message;
    // The filter returns how many bytes it took from the front, and what it puts in out goes back
    // on the line. The length test comes first so that p[2] is not read from a shorter piece.
    server.SetLineFilter([](const uint8_t* p, std::size_t n, Bytes& out) -> std::size_t {
        if (n >= 3 && p[0] == 'A' && p[1] == 'T' && p[2] == '\r') {
            for (char c : std::string("OK\r\n")) out.push_back(static_cast<uint8_t>(c));
            return 3;
        }
        // Taking 0 bytes leaves them to the frame search.
        return 0;
    });
    int fd = open(server.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    // Both parts go in one write, so after the filter takes 3 bytes the remaining 16 must still be
    // recognised as a frame.
    Bytes in = {'A', 'T', '\r'};
    Bytes req = Request(4, false, {});
    in.insert(in.end(), req.begin(), req.end());
    ASSERT_EQ(write(fd, in.data(), in.size()), static_cast<ssize_t>(in.size()));
    Bytes got;
    while (got.size() < 4 + 16) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 2000) <= 0) break;
        uint8_t b[64];
        ssize_t n = read(fd, b, sizeof b);
        if (n > 0) got.insert(got.end(), b, b + n);
    }
    close(fd);
    server.Stop();
    ASSERT_EQ(got.size(), 20u);
    EXPECT_EQ(std::string(got.begin(), got.begin() + 4), "OK\r\n");
    // The filter's 4 bytes arrive first, which puts the frame's command byte at 4 + 7.
    EXPECT_EQ(got[4 + 7], 4);
}

}  // namespace
}  // namespace zentavo::sim

namespace zentavo::sim {
namespace {

TEST(SimController, IdentificationThroughTheSystemBlock) {
    SimEngine e(kSystem, 1000000003);
    e.m_Board.m_Serial = 0x01020304;
    e.m_Board.m_SlotText = "ETH ";

    // The reply carries the search address it was asked at; the address of the unit that answered
    // sits in the data from byte 7. Byte 5 is the request's function with 0x80 added, here 0x80
    // for function 0.
    Bytes out = Exchange(e, UnitRequest(SimEngine::kSearchAddr, 0, 0));
    ASSERT_EQ(out.size(), 16u);
    EXPECT_EQ(frame::Address(out.data()), SimEngine::kSearchAddr);
    EXPECT_EQ(out[5], 0x80);
    EXPECT_EQ(frame::Address(out.data() + 7), kSystem);

    out = Exchange(e, UnitRequest(kSystem, 1, 3));
    ASSERT_EQ(out.size(), 136u);
    EXPECT_TRUE(frame::Check(out.data(), out.size()));
    // Entries are 19 bytes long from byte 16, so the third starts at 16 + 38 = 54. The string
    // built below runs to the first zero, so it also proves that the text is terminated there.
    EXPECT_EQ(out[16 + 19 * 2], 'E');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out[16 + 19 * 2])), "ETH ");
    EXPECT_EQ(out[16], 0);  // slot 0 is empty

    // The serial number goes to the board like a command, wrapped.
    Bytes plain = UnitRequest(1000000003, frame::kFnHardwareTest, 36, {4, 0});
    out = Exchange(e, Wrap(plain));
    ASSERT_EQ(out.size(), 24u);
    const uint8_t* r = out.data() + 8;
    EXPECT_EQ(r[5], 0x80 | frame::kFnHardwareTest);
    EXPECT_EQ(r[6], 0);
    // The serial number takes bytes 10 to 13 of the inner frame low byte first: 0x01020304 begins
    // with 04 and ends with 01.
    EXPECT_EQ(r[10], 0x04);
    EXPECT_EQ(r[13], 0x01);

    // No lone board behind a controller.
    EXPECT_TRUE(Exchange(e, UnitRequest(SimEngine::kLoneBoardAddr, 1, 0)).empty());
}

TEST(SimController, LoneBoardAnswersTheSearchItself) {
    // A system address of 0 leaves the board without a controller, so it answers the search under
    // the lone-board address.
    SimEngine e(0, kBoard);
    Bytes out = Exchange(e, UnitRequest(SimEngine::kSearchAddr, 0, 0));
    ASSERT_EQ(out.size(), 16u);
    EXPECT_EQ(frame::Address(out.data() + 7), SimEngine::kLoneBoardAddr);

    out = Exchange(e, UnitRequest(SimEngine::kLoneBoardAddr, 1, 0));
    ASSERT_EQ(out.size(), 24u);
    // The explicit length of 5 brings the terminating zero into the comparison.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out[11]), 5), std::string("GSMM\0", 5));

    // Commands reach it at its own address and at the lone board's.
    e.m_Board.m_Image.SetU16(kModemRestart, 60);
    for (uint32_t a : {kBoard, SimEngine::kLoneBoardAddr}) {
        out = Exchange(e, Request(2, false, {}, a));
        ASSERT_EQ(out.size(), 16u);
        // The reply repeats the address that was asked, not one fixed address, so a caller can
        // match either.
        EXPECT_EQ(frame::Address(out.data()), a);
        EXPECT_EQ(out[9], 60);
    }
}

}  // namespace
}  // namespace zentavo::sim
