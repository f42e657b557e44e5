// Request bytes and reply parsing of the board command handlers, against a
// scripted board on a memory line.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/translate.h"
#include "commands/board_commands.h"
#include "link/crc16.h"
#include "params/cp1251.h"
#include "params/image_layout.h"
#include "support/fake_board.h"

namespace zentavo {
namespace {

using test::FakeBoard;
using test::RecordingHost;
using test::W;
using Bytes = std::vector<uint8_t>;
using namespace layout;

// Parameter and error lines go into one list in the order they arrive, so a test can tell by index
// that the parameter line came before its error. The handlers get only a pointer to the log, which
// therefore has to outlive the runs that use it.
class GroupLog : public IGroupLog {
public:
    void ParamLine(const GroupLine& line) override { Add(line); }
    void ErrorLine(const GroupLine& line) override { Add(line); }
    // Without a translator both forms are the Russian line.
    void Add(const GroupLine& line) {
        EXPECT_EQ(line.m_File, line.m_Shown);
        m_Lines.push_back(line.m_File);
    }
    std::vector<std::string> m_Lines;
};

// Joins the whole path of an exchange: m_Cmd sends through m_Port, the memory line hands the bytes
// to m_Board, and the answer ends up in m_Image. m_Host collects the boxes shown on the way. Tests
// set the board's reply, run a group and then look at the recorded request, the image or the
// boxes.
class HandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The board's line has to be in the port before Open is called. The port owns the line;
        // m_Line is a plain pointer to it, good only while the port keeps that line.
        m_Line = m_Board.AttachTo(m_Port);
        m_Image.SetDefaults();
        m_Link.PortName = "memory";
        // With 1 here requests go straight to the board in a single frame; Through turns to the
        // route by way of the system block.
        m_Link.m_NoVorta = 1;
        m_Cmd.m_Link = m_Link;
        ASSERT_TRUE(m_Port.Open(m_Link));
        // Drops whatever opening the port may have reported, so tests can count boxes from zero.
        m_Host.Clear();
    }
    // The port stays open; only the route changes. The fake board recognises the wrapped request
    // by itself and wraps its answer in the same way, so a test has nothing else to switch.
    void Through() {
        m_Link.m_NoVorta = 0;
        m_Cmd.m_Link = m_Link;
    }
    // Gives the board's own frame with any wrapper removed, so offsets are the same on both
    // routes. At least one request must have been received, since back() on an empty list is
    // undefined. The reference holds only until the next request is recorded. Data starts after
    // the 8 header bytes, which is where the 8 in the offsets below comes from.
    const Bytes& LastRequest() { return m_Board.m_Requests.back(); }
    // Data byte i of the last request.
    uint8_t D(std::size_t i) { return LastRequest().at(8 + i); }

    RecordingHost m_Host;
    CComPort m_Port{&m_Host};
    MemoryTransport* m_Line = nullptr;
    SettingsImage m_Image;
    LinkSettings m_Link;
    // Members are built in the order of their declaration, so m_Port and m_Image have to stay
    // above m_Cmd, which is constructed from them.
    CBoardCommands m_Cmd{m_Port, m_Image};
    FakeBoard m_Board;
};

TEST(DispatchTable, RangesAreOrderedAndHeadingsHaveNoHandler) {
    std::size_t n = 0;
    // The call fills n with the number of rows, so it must come before the loop.
    const DispatchEntry* t = DispatchTable(n);
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_LE(t[i].first, t[i].last);
        EXPECT_NE(t[i].read, nullptr) << t[i].first;
        if (i > 0) {
            // Gaps between ranges are allowed, but a shared number is not: 1-3 followed by 4-5
            // passes, 1-3 followed by 3-5 fails.
            EXPECT_GT(t[i].first, t[i - 1].last) << t[i].first;
        }
    }
    // Besides numbers within the range of the groups, -1 and 1000 check that a number outside the
    // table is simply answered with no. The second argument is the direction, true for reading and
    // false for writing, as in Run.
    for (int g : {0, 91, 224, 257, 287, -1, 1000}) {
        EXPECT_FALSE(CBoardCommands::HasHandler(g, true)) << g;
        EXPECT_FALSE(CBoardCommands::HasHandler(g, false)) << g;
    }
    // Read-only blocks: current IP, connection state, link quality, identifier.
    for (int g : {11, 44, 46, 65, 67, 68, 70}) {
        EXPECT_TRUE(CBoardCommands::HasHandler(g, true)) << g;
        EXPECT_FALSE(CBoardCommands::HasHandler(g, false)) << g;
    }
}

// One write and the frame it must produce. A null setup leaves the image at its defaults; data
// lists only the first data bytes, and extra looks at those further in.
struct WriteCase {
    const char* what;
    int group;
    std::function<void(SettingsImage&)> setup;
    int code;
    int blocks;
    Bytes data;  // expected data from d0
    std::function<void(const Bytes& request)> extra;
};

// The frame's length follows from its content: 8 header bytes, the data and 2 bytes of CRC,
// rounded up to blocks of 8. A cut number of 63 characters with its length byte makes 64 + 10 = 74
// bytes, so 10 blocks. Some commands keep a larger fixed size, such as the serial port with 3
// blocks for 2 meaningful bytes. 16-bit values leave low byte first, while replies bring them high
// byte first.
TEST_F(HandlerTest, WriteRequestsCarryTheImageInTheBoardLayout) {
    const std::string name32(32, 'n');
    // For group 282 the setup puts 100 into the record's first byte, yet d0 is expected to be 2:
    // the connection index goes out in place of what the image holds there.
    const std::vector<WriteCase> cases = {
        {"restart period 1440 goes low byte first", 1, [](SettingsImage& i) { i.SetU16(kModemRestart, 1440); },
         1, 2, {0xA0, 0x05}, nullptr},
        {"empty dispatcher number", 4, [](SettingsImage& i) { i.m_Data[kOfficePhoneLen] = 0; }, 23, 2, {0},
         nullptr},
        {"dispatcher number", 4,
         [](SettingsImage& i) { i.m_Data[kOfficePhoneLen] = 3; std::memcpy(&i.m_Data[kOfficePhone], "+79", 3); }, 23, 2,
         {3, '+', '7', '9'}, nullptr},
        {"overlong stored length is cut to the field", 4,
         [](SettingsImage& i) { i.m_Data[kOfficePhoneLen] = 200; }, 23, 10, {63}, nullptr},
        {"32-character server name: 8 blocks and a NUL after it", 32,
         [&](SettingsImage& i) {
             i.SetU16(kTcpRecord0 + kTcpPort, 0x1234);
             // All 32 characters are used, so the NUL must follow at d51 (19 + 32). That gives 52
             // data bytes, 62 with header and CRC, and 64 after rounding, which is 8 blocks.
             std::memcpy(&i.m_Data[kTcpRecord0 + kTcpName], name32.data(), 32);
         },
         38, 8, {},
         [&](const Bytes& r) {
             EXPECT_EQ(r[8 + 5], 0x34);
             EXPECT_EQ(r[8 + 6], 0x12);
             EXPECT_EQ(std::string(r.begin() + 8 + 19, r.begin() + 8 + 51), name32);
             EXPECT_EQ(r[8 + 51], 0);
         }},
        {"short server name: record cut after its NUL", 32,
         [](SettingsImage& i) { std::memcpy(&i.m_Data[kTcpRecord0 + kTcpName], "ab\0", 3); }, 38, 4, {},
         [](const Bytes& r) {
             // The name starts at d19 and its NUL is d21, so 22 data bytes are sent. With header
             // and CRC that is exactly 32 bytes, 4 blocks without padding.
             EXPECT_EQ(r[8 + 19], 'a');
             EXPECT_EQ(r[8 + 21], 0);
         }},
        {"eight empty phone numbers: eight NULs, all inside the frame", 47, nullptr, 41, 3,
         Bytes(8, 0), nullptr},
        {"phone numbers back to back", 47,
         [](SettingsImage& i) {
             // The image keeps each number in a slot of fixed size, the request packs them with
             // one NUL after each. The empty second number shrinks to a single NUL: 6 + 1 + 3
             // bytes and five more NULs make 15, and 25 with header and CRC rounds up to 4 blocks.
             std::memcpy(&i.m_Data[kWhitePhones], "+7916", 5);
             std::memcpy(&i.m_Data[kWhitePhones + kWhitePhoneSize * 2], "12", 2);
         },
         41, 4, {'+', '7', '9', '1', '6', 0, 0, '1', '2', 0, 0, 0, 0, 0, 0}, nullptr},
        {"GroupId 256 writes connection 0", 256,
         [](SettingsImage& i) { std::memcpy(&i.m_Data[TcpRecord(0) + kTcpName], "x", 1); }, 89, 5,
         {0, 0, 0}, [](const Bytes& r) { EXPECT_EQ(r[8 + 2 + 19], 'x'); }},
        {"GroupId 245 writes connection 2", 245,
         [](SettingsImage& i) { i.m_Data[TcpRecord(2) + kTcpUse] = 1; }, 89, 4, {2, 0, 1}, nullptr},
        {"Ethernet client 3 record, its first byte the connection index", 282,
         [](SettingsImage& i) { for (int b = 0; b < 43; ++b) i.m_Data[EthClient(2) + b] = static_cast<uint8_t>(b + 100); },
         73, 7, {2, 101, 102, 103}, [](const Bytes& r) { EXPECT_EQ(r[8 + 42], 142); }},
        {"power-loss SMS", 26,
         [](SettingsImage& i) {
             std::memset(&i.m_Data[kPowerSmsPhone], 0, 17);
             std::memcpy(&i.m_Data[kPowerSmsPhone], "12345", 5);
             i.SetU16(kPowerSmsDelay, 0x0258);
             i.m_Data[kPowerSmsRepeats] = 7;
             i.m_Data[kPowerSmsInterval] = 9;
         },
         46, 8,
         {'1', '2', '3', '4', '5', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         [](const Bytes& r) {
             // The setup does not touch d17 to d19, so these three come from the image's defaults.
             // d17 and d18 are the two board fields, as the power-loss reply case further down
             // shows.
             EXPECT_EQ(r[8 + 17], 1);
             // 0x0258 is 600, sent low byte first.
             EXPECT_EQ(r[8 + 18], 16);
             EXPECT_EQ(r[8 + 19], 1);  // default: sending enabled
             EXPECT_EQ(r[8 + 20], 0x58);
             EXPECT_EQ(r[8 + 21], 0x02);
             EXPECT_EQ(r[8 + 22], 7);
             EXPECT_EQ(r[8 + 23], 9);
         }},
        {"APN texts packed with their lengths", 8,
         [](SettingsImage& i) {
             // The three lengths go first and the texts follow without separators, so the lengths
             // alone tell where "apn", "us" and "p" end.
             i.m_Data[kApnServerLen] = 3; i.m_Data[kApnUserLen] = 2; i.m_Data[kApnPasswordLen] = 1;
             std::memcpy(&i.m_Data[kApnTexts], "apnusp", 6);
         },
         31, 3, {3, 2, 1, 'a', 'p', 'n', 'u', 's', 'p'}, nullptr},
        {"SMS centre", 13,
         [](SettingsImage& i) { i.m_Data[kSmsCentreLen] = 2; std::memcpy(&i.m_Data[kSmsCentre], "+7", 2); }, 35,
         2, {2, '+', '7'}, nullptr},
        {"standard time-outs low byte first", 17,
         [](SettingsImage& i) { i.SetU16(kStdTimeouts, 0x0102); i.SetU16(kStdTimeouts + 2, 0x0304); }, 61, 2,
         {0x02, 0x01, 0x04, 0x03}, nullptr},
        {"additional protocol keeps 2 blocks", 71, [](SettingsImage& i) { i.m_Data[kProtocol] = 3; },
         66, 2, {3}, nullptr},
        {"serial port keeps 3 blocks", 72, [](SettingsImage& i) { i.m_Data[kTransparentBaud] = 4; }, 88, 3,
         {1, 4}, nullptr},
        {"discrete masks without the installed-boards mask", 100,
         [](SettingsImage& i) { for (int b = 0; b < 13; ++b) i.m_Data[kDiscreteMasks + b] = static_cast<uint8_t>(0x10 + b); },
         65, 3, {1, 2, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B},
         nullptr},
        {"immediate masks", 95,
         [](SettingsImage& i) { i.m_Data[kImmediateMasks] = 0xAA; i.m_Data[kImmediateMasks + 1] = 0x55; }, 65, 3,
         {1, 3, 0xAA, 0x55}, nullptr},
        {"site request string", 92, nullptr, 65, 5, {1, 1, 'G', 'E', 'T', ' '}, nullptr},
        {"alarm SMS record", 113, [](SettingsImage& i) { i.m_Data[kAlarmSms] = '9'; }, 47, 33,
         {'9'}, nullptr},
        {"Station mode record", 191, [](SettingsImage& i) { i.m_Data[kWifiStation + 135] = 0xEE; }, 70,
         19, {}, [](const Bytes& r) { EXPECT_EQ(r[8 + 135], 0xEE); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case from the defaults, so nothing set up by an earlier one can show up in
        // this request.
        m_Image.SetDefaults();
        if (c.setup) c.setup(m_Image);
        // A run that sent nothing would leave the previous case's request as the last one, so the
        // test must not go on after a failure.
        ASSERT_EQ(m_Cmd.Run(c.group, false).m_Result, HandlerResult::Done);
        const Bytes& r = LastRequest();
        EXPECT_EQ(r[4], c.blocks);
        // Byte 4 counts 8-byte blocks and has to agree with the real length. This is an ASSERT
        // because the checks below index into the frame.
        ASSERT_EQ(r.size(), 8u * static_cast<std::size_t>(c.blocks));
        EXPECT_EQ(r[5], 0x55);
        // Byte 6 tells the direction: 0xC0 in these writes, 0x40 in the reads of the next test.
        EXPECT_EQ(r[6], 0xC0);
        EXPECT_EQ(r[7], c.code);
        // Only the bytes listed are compared; an empty list leaves the data to extra.
        for (std::size_t i = 0; i < c.data.size(); ++i) EXPECT_EQ(D(i), c.data[i]) << "d" << i;
        if (c.extra) c.extra(r);
    }
}

struct ReadRequestCase {
    int group;
    int code;
    int blocks;
    Bytes data;
};

// The data of a read request counts up from 1 as far as the frame has room: 2 blocks leave 16 - 10
// = 6 bytes, 3 blocks leave 14. Commands that need to say which record they want overwrite the
// first bytes, so group 255 sends 0, 0, 3, 4, 5, 6.
TEST_F(HandlerTest, ReadRequestsUseTheFillPatternAndTheirSelectors) {
    const std::vector<ReadRequestCase> cases = {
        {1, 2, 2, {1, 2, 3, 4, 5, 6}},
        {255, 89, 2, {0, 0, 3, 4, 5, 6}},
        {256, 89, 2, {0, 0}},
        {235, 89, 2, {1, 0}},
        {245, 89, 2, {2, 0}},
        {277, 73, 3, {1, 3, 3, 4}},
        {286, 73, 3, {2, 3}},
        {92, 65, 2, {1, 1}},
        {93, 65, 2, {1, 0}},
        {96, 65, 2, {1, 3}},
        {112, 65, 2, {1, 2}},
        {72, 88, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {113, 47, 3, {}},
        {204, 71, 3, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        // The board must answer with the connection index it was asked for. Otherwise command 89
        // refuses the reply and command 73 shows a box, as the two mismatch tests below hold.
        m_Board.m_Data = Bytes{static_cast<uint8_t>(c.group == 277 ? 1 : c.group == 286 ? 2 : c.group == 235 ? 1 : c.group == 245 ? 2 : 0)};
        m_Board.m_Data.resize(64, 0);
        if (c.code == 65) m_Board.m_Data[1] = c.data[1];
        ASSERT_EQ(m_Cmd.Run(c.group, true).m_Result, HandlerResult::Done);
        const Bytes& r = LastRequest();
        EXPECT_EQ(r[4], c.blocks);
        EXPECT_EQ(r[6], 0x40);
        EXPECT_EQ(r[7], c.code);
        for (std::size_t i = 0; i < c.data.size(); ++i) EXPECT_EQ(D(i), c.data[i]) << "d" << i;
    }
}

// Compares the bytes on the line itself, CRC included. The first four are the address 1000000001
// (0x3B9ACA01) low byte first; then come 2 blocks, the function, the flags, command 2 and the six
// fill bytes.
TEST_F(HandlerTest, DirectReadRequestOfCommand2IsExact) {
    ASSERT_EQ(m_Cmd.Run(1, true).m_Result, HandlerResult::Done);
    const Bytes expected = {0x01, 0xCA, 0x9A, 0x3B, 0x02, 0x55, 0x40, 0x02,
                            0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xD8, 0xB1};
    EXPECT_EQ(m_Board.m_Frames.back(), expected);
}

TEST_F(HandlerTest, ModemRestartControlRequestIsExact) {
    ASSERT_EQ(m_Cmd.Control(1).m_Result, HandlerResult::Done);
    Bytes expected = {0x01, 0xCA, 0x9A, 0x3B, 0x02, 0x55, 0xC0, 0x00,
                      0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
    // The CRC covers the header and the data, 14 bytes here, and is appended low byte first to
    // fill up the second block.
    const uint16_t crc = Crc16Kermit(expected.data(), expected.size());
    expected.push_back(static_cast<uint8_t>(crc & 0xFF));
    expected.push_back(static_cast<uint8_t>(crc >> 8));
    EXPECT_EQ(m_Board.m_Frames.back(), expected);
}

// The board answers each of the four rows with an error, and the outcome is still Done: the
// exchange itself worked. Only the box differs, since row 4 ends without one. The host is cleared
// for each row so that the count is that row's own.
TEST_F(HandlerTest, ControlCommandsAndTheirBoardErrors) {
    struct C { int row; int code; int byte6; bool errorShown; };
    for (const C c : {C{1, 0, 0xC0, true}, C{2, 26, 0xC0, true}, C{3, 40, 0xC0, true},
                      C{4, 85, 0x40, false}}) {
        SCOPED_TRACE(c.row);
        m_Host.Clear();
        m_Board.m_Error = 7;
        ASSERT_EQ(m_Cmd.Control(c.row).m_Result, HandlerResult::Done);
        EXPECT_EQ(LastRequest()[7], c.code);
        EXPECT_EQ(LastRequest()[6], c.byte6);
        EXPECT_EQ(m_Host.Messages().size(), c.errorShown ? 1u : 0u);
    }
    // Rows 0 and 5 lie just outside the four known ones and must be turned down before anything is
    // sent.
    const std::size_t sent = m_Board.m_Requests.size();
    EXPECT_EQ(m_Cmd.Control(0).m_Result, HandlerResult::NoHandler);
    EXPECT_EQ(m_Cmd.Control(5).m_Result, HandlerResult::NoHandler);
    EXPECT_EQ(m_Board.m_Requests.size(), sent);
}

struct ReplyCase {
    const char* what;
    int group;
    Bytes data;
    std::function<void(const SettingsImage&)> check;
};

// Feeds scripted reply data to a read and checks where it lands in the image. 16-bit values arrive
// high byte first, so 0x05, 0xA0 is read as 1440, the value that a write sends as 0xA0, 0x05.
TEST_F(HandlerTest, RepliesLandAtTheirImageOffsets) {
    // The length byte claims 80 characters where the field takes 63, so the length has to be cut
    // along with the text.
    Bytes longNumber(80, '5');
    longNumber[0] = 80;
    // The first length is cut from 70 to 63, and the texts are then divided by the cut lengths.
    // That is why 69 letters are supplied: 63 + 3 + 3.
    Bytes apn = {70, 3, 3};
    for (int i = 0; i < 69; ++i) apn.push_back(static_cast<uint8_t>('A' + i % 26));
    // Twenty digits are more than the 16 that are kept. The rest must still be skipped up to the
    // NUL, or its last four digits would be taken for the second number instead of "222".
    Bytes phones(20, '1');
    phones.push_back(0);
    for (char ch : std::string("222")) phones.push_back(static_cast<uint8_t>(ch));
    phones.push_back(0);
    // The record is laid out by hand: d0 the use flag, d1 to d4 the server's IP, d5 and d6 the
    // port, d17 and d18 the restart period, the name from d19. Both 16-bit fields are high byte
    // first.
    Bytes record(51, 0);
    record[0] = 1;
    record[1] = 10; record[2] = 0; record[3] = 0; record[4] = 1;
    record[5] = 0x12; record[6] = 0x34;
    record[17] = 0x00; record[18] = 0x0A;
    std::memcpy(&record[19], "host.example", 12);
    // For command 89 two index bytes come before the same record, so its fields sit two bytes
    // further on than in the reply of group 32.
    Bytes conn1 = {1, 0};
    conn1.insert(conn1.end(), record.begin(), record.end());

    const std::vector<ReplyCase> cases = {
        {"16-bit high byte first", 1, {0x05, 0xA0}, [](const SettingsImage& i) { EXPECT_EQ(i.U16(kModemRestart), 1440); }},
        {"byte fields", 2, {9}, [](const SettingsImage& i) { EXPECT_EQ(i.m_Data[kGsmInactivity], 9); }},
        {"two 16-bit fields", 19, {0, 40, 1, 0}, [](const SettingsImage& i) {
             EXPECT_EQ(i.U16(kTcpTimeouts), 40);
             EXPECT_EQ(i.U16(kTcpTimeouts + 2), 256);
         }},
        {"dispatcher number length cut to 63", 4, longNumber, [](const SettingsImage& i) {
             EXPECT_EQ(i.m_Data[kOfficePhoneLen], 63);
             EXPECT_EQ(i.m_Data[kOfficePhone + 62], '5');
         }},
        {"APN lengths cut and texts split after the cut", 7, apn, [&](const SettingsImage& i) {
             EXPECT_EQ(i.m_Data[kApnServerLen], 63);
             EXPECT_EQ(i.m_Data[kApnUserLen], 3);
             EXPECT_EQ(i.m_Data[kApnPasswordLen], 3);
             EXPECT_EQ(0, std::memcmp(&i.m_Data[kApnTexts], &apn[3], 69));
             // user name = text bytes 63..65
             EXPECT_EQ(i.m_Data[kApnTexts + 63], apn[3 + 63]);
         }},
        {"white list: long first number cut, second still found", 47, phones,
         [](const SettingsImage& i) {
             // Reads up to the first NUL, so getting exactly 16 digits for the first number also
             // shows that the slot is terminated after them.
             const auto phone = [&](int k) {
                 return std::string(reinterpret_cast<const char*>(&i.m_Data[kWhitePhones + kWhitePhoneSize * k]));
             };
             EXPECT_EQ(phone(0), std::string(16, '1'));
             EXPECT_EQ(phone(1), "222");
             EXPECT_EQ(phone(2), "");
         }},
        {"TCP client record with its 16-bit fields turned", 32, record, [](const SettingsImage& i) {
             EXPECT_EQ(i.m_Data[kTcpRecord0 + kTcpUse], 1);
             EXPECT_EQ(i.m_Data[kTcpRecord0 + kTcpServerIp], 10);
             EXPECT_EQ(i.U16(kTcpRecord0 + kTcpPort), 0x1234);
             EXPECT_EQ(i.U16(kTcpRecord0 + kTcpRestart), 10);
             EXPECT_EQ(std::string(reinterpret_cast<const char*>(&i.m_Data[kTcpRecord0 + kTcpName]), 12), "host.example");
         }},
        {"TCP connection 1 record", 235, conn1, [](const SettingsImage& i) {
             EXPECT_EQ(i.U16(TcpRecord(1) + kTcpPort), 0x1234);
             EXPECT_EQ(i.m_Data[TcpRecord(1) + kTcpUse], 1);
         }},
        {"power-loss SMS", 26,
         {'8', '9', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 2, 17, 0, 0x01, 0x2C, 3, 4},
         [](const SettingsImage& i) {
             EXPECT_EQ(i.m_Data[kPowerSmsPhone], '8');
             EXPECT_EQ(i.m_Data[kPowerSmsBoard1], 2);
             EXPECT_EQ(i.m_Data[kPowerSmsBoard2], 17);
             EXPECT_EQ(i.m_Data[kPowerSmsSending], 0);
             // The reply has 0x01, 0x2C at d20 and d21, high byte first, which is 300. A write
             // puts the delay at the same two places in the opposite order.
             EXPECT_EQ(i.U16(kPowerSmsDelay), 300);
             EXPECT_EQ(i.m_Data[kPowerSmsRepeats], 3);
             EXPECT_EQ(i.m_Data[kPowerSmsInterval], 4);
         }},
        {"periodic SMS", 22, {30, 12, 45, 2, '+', '1'}, [](const SettingsImage& i) {
             EXPECT_EQ(i.m_Data[kPeriodicSmsDays], 30);
             EXPECT_EQ(i.m_Data[kPeriodicSmsHour], 12);
             EXPECT_EQ(i.m_Data[kPeriodicSmsMinute], 45);
             EXPECT_EQ(i.m_Data[kPeriodicSmsPhoneLen], 2);
             EXPECT_EQ(i.m_Data[kPeriodicSmsPhone + 1], '1');
         }},
        {"link quality next to the image", 65, {21, 3}, [](const SettingsImage& i) {
             // These two values are members of their own beside m_Data, so they are not part of
             // the image bytes.
             EXPECT_EQ(i.m_SignalStrength, 21);
             EXPECT_EQ(i.m_BitErrorRate, 3);
         }},
        {"modem identifier", 69, {3, 5, 'A', 'B', 'C', 'D', 'E', 'F'}, [](const SettingsImage& i) {
             EXPECT_EQ(i.m_Data[kIdType], 3);
             // d1 is the length, 5, so the sixth letter sent is left out.
             EXPECT_EQ(i.m_ModemIdText, "ABCDE");
         }},
        {"transparent port speed from d1", 72, {9, 4}, [](const SettingsImage& i) { EXPECT_EQ(i.m_Data[kTransparentBaud], 4); }},
        {"connection state", 45, {2, 5}, [](const SettingsImage& i) {
             EXPECT_EQ(i.m_Data[kConnState], 2);
             EXPECT_EQ(i.m_Data[kConnState + 1], 5);
         }},
        {"site request ends at its NUL", 92, {1, 1, 'a', 'b', 0, 'z'}, [](const SettingsImage& i) {
             EXPECT_EQ(std::string(reinterpret_cast<const char*>(&i.m_Data[kHostRequest])), "ab");
         }},
        {"discrete masks with the installed-boards mask", 97,
         {1, 2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, [](const SettingsImage& i) {
             EXPECT_EQ(i.m_Data[kDiscreteMasks], 1);
             // The masks begin at d2 after the two selector bytes. Reading takes 13 of them, while
             // the write of group 100 sends only the first 12.
             EXPECT_EQ(i.m_Data[kDiscreteMasks + 12], 13);  // the installed-boards mask
         }},
        {"immediate masks", 94, {1, 3, 0x21, 0x12}, [](const SettingsImage& i) {
             EXPECT_EQ(i.m_Data[kImmediateMasks], 0x21);
             EXPECT_EQ(i.m_Data[kImmediateMasks + 1], 0x12);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The defaults are restored so that a value found afterwards comes from this reply and not
        // from an earlier case.
        m_Image.SetDefaults();
        m_Board.m_Data = c.data;
        ASSERT_EQ(m_Cmd.Run(c.group, true).m_Result, HandlerResult::Done);
        c.check(m_Image);
    }
    // The host is not cleared inside the loop, so this covers all the cases: cutting an overlong
    // field is not worth a box.
    EXPECT_TRUE(m_Host.Messages().empty());
}

// On this route the answer has one more 8-byte header in front, so the data must be taken 8 bytes
// later than in a direct reply. The checks at the end look at m_Frames, the bytes as sent, because
// m_Requests holds the frame without its wrapper. 0x57 is the low byte of 1111 (0x0457).
TEST_F(HandlerTest, ReplyThroughTheSystemBlockIsTakenAfterItsHeader) {
    Through();
    m_Board.m_Data = {0x05, 0xA0};
    ASSERT_EQ(m_Cmd.Run(1, true).m_Result, HandlerResult::Done);
    EXPECT_EQ(m_Image.U16(kModemRestart), 1440);
    const Bytes& f = m_Board.m_Frames.back();
    EXPECT_EQ(f[0], 0x57);  // 1111
    EXPECT_EQ(f[5], 0x40);
}

// The group counts as done although no exchange takes place, so Done alone does not prove that the
// board was asked.
TEST_F(HandlerTest, ReadOfTheSmsCentreSendsNothing) {
    EXPECT_EQ(m_Cmd.Run(13, true).m_Result, HandlerResult::Done);
    EXPECT_TRUE(m_Board.m_Requests.empty());
    EXPECT_TRUE(m_Line->m_Written.empty());
}

// An error code in a reply does not discard its data: 0x00, 0x0A is still stored as 10 and the
// outcome is Done. The error shows only in the box and in the count.
TEST_F(HandlerTest, ReadBoardErrorIsShownAndTheDataStored) {
    m_Board.m_Error = 2;
    m_Board.m_Data = {0x00, 0x0A};
    EXPECT_EQ(m_Cmd.Run(5, true).m_Result, HandlerResult::Done);
    EXPECT_EQ(m_Image.U16(kTcpServerRestart), 10);
    const auto msgs = m_Host.Messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].icon, MsgIcon::None);
    EXPECT_EQ(msgs[0].text, W("При выполнении команды: \n(28) получение периода перезапуска "
                              "TCP-сервера (в минутах) \nвозникла ошибка: \nНедопустимый "
                              "параметр команды"));
    EXPECT_EQ(m_Cmd.m_BoardErrorCount, 1);
}

// The same board error ends differently depending on m_Production: without it the write is Done
// and just sets m_BoardError, with it the outcome is Refused, for the caller to stop at. Both
// times the error must be noticed.
TEST_F(HandlerTest, WriteBoardErrorSetsTheFlagLogsAndStopsOnlyInProduction) {
    GroupLog log;
    m_Cmd.m_GroupLog = &log;
    m_Board.m_Error = 7;
    EXPECT_EQ(m_Cmd.Run(1, false).m_Result, HandlerResult::Done);
    EXPECT_TRUE(m_Cmd.m_BoardError);
    ASSERT_EQ(log.m_Lines.size(), 2u);
    EXPECT_EQ(log.m_Lines[0], W("Запись параметра: Период перезапуска модема"));
    EXPECT_EQ(log.m_Lines[1].rfind(W("Ошибка: При выполнении команды: \n(1) установка"), 0), 0u);
    m_Cmd.m_Production = true;
    const HandlerOutcome refused = m_Cmd.Run(2, false);
    EXPECT_EQ(refused.m_Result, HandlerResult::Refused);
    // The refusal carries the board error's text, as its box showed it.
    ASSERT_FALSE(m_Host.Messages().empty());
    EXPECT_EQ(refused.m_Message, m_Host.Messages().back().text);
    EXPECT_EQ(refused.m_Message.rfind(W("При выполнении команды: \n(3) установка"), 0), 0u);
    m_Board.m_Error = 0;
    // The flag is reset by hand before the last run, so finding it false afterwards shows that a
    // write without an error does not set it.
    m_Cmd.m_BoardError = false;
    EXPECT_EQ(m_Cmd.Run(3, false).m_Result, HandlerResult::Done);
    EXPECT_FALSE(m_Cmd.m_BoardError);
}

// With the window's translator the group log's window form is translated,
// format and command name apart, and its file form keeps the Russian words.
TEST_F(HandlerTest, WriteLinesInTheWindowsLanguageKeepRussianForTheFile) {
    // Keeps the whole GroupLine, because GroupLog expects the file form and the window form to be
    // equal, and here they differ.
    struct Lines : IGroupLog {
        void ParamLine(const GroupLine& line) override { m_Lines.push_back(line); }
        void ErrorLine(const GroupLine& line) override { m_Lines.push_back(line); }
        std::vector<GroupLine> m_Lines;
    } log;
    // The translator is global, so it is taken back in the destructor. That also happens when an
    // ASSERT leaves the test early; otherwise later tests would see marked texts.
    struct Marked {
        Marked() {
            SetTranslator([](const char* context, const char* source) {
                const std::string c = context;
                return c == "core" || c == "commands" ? "EN:" + std::string(source) : std::string(source);
            });
        }
        ~Marked() { SetTranslator(nullptr); }
    } marked;
    m_Cmd.m_GroupLog = &log;
    m_Board.m_Error = 7;
    EXPECT_EQ(m_Cmd.Run(1, false).m_Result, HandlerResult::Done);
    ASSERT_EQ(log.m_Lines.size(), 2u);
    EXPECT_EQ(log.m_Lines[0].m_File, W("Запись параметра: Период перезапуска модема"));
    // Two marks in one line show that the format and the name were looked up separately and then
    // put together.
    EXPECT_EQ(log.m_Lines[0].m_Shown, W("EN:Запись параметра: EN:Период перезапуска модема"));
    EXPECT_EQ(log.m_Lines[1].m_File.rfind(W("Ошибка: При выполнении команды: \n(1) установка"), 0), 0u);
    EXPECT_EQ(log.m_Lines[1].m_File.find("EN:"), std::string::npos);
    EXPECT_EQ(log.m_Lines[1].m_Shown.rfind(W("EN:Ошибка: EN:При выполнении команды: \nEN:(1) установка"), 0),
              0u);
    EXPECT_NE(log.m_Lines[1].m_Shown.find(W("EN:Ошибка выполнения команды")), std::string::npos);
}

// Writing group 13 succeeds without a trace in the log. Group 19 does log, but has no name to
// show, so its line ends after the colon and the space.
TEST_F(HandlerTest, SmsCentreWriteLeavesNoLogLine) {
    GroupLog log;
    m_Cmd.m_GroupLog = &log;
    EXPECT_EQ(m_Cmd.Run(13, false).m_Result, HandlerResult::Done);
    EXPECT_TRUE(log.m_Lines.empty());
    EXPECT_EQ(m_Cmd.Run(19, false).m_Result, HandlerResult::Done);
    ASSERT_EQ(log.m_Lines.size(), 1u);
    EXPECT_EQ(log.m_Lines[0], W("Запись параметра: "));
}

// Group 225 asks for connection 0 and the board answers for connection 1. The rest of the reply is
// 0x77, so that any byte stored by mistake would show in the comparison of the whole image. The
// reason goes to the outcome and to the port's message, not to a box.
TEST_F(HandlerTest, ConnectionIndexMismatchOf89StoresNothingAndSaysSoQuietly) {
    const SettingsImage before = m_Image;
    m_Board.m_Data = Bytes(60, 0x77);
    m_Board.m_Data[0] = 1;
    const HandlerOutcome r = m_Cmd.Run(225, true);
    EXPECT_EQ(r.m_Result, HandlerResult::Refused);
    EXPECT_EQ(r.m_Message, W("Ошибка - Несовпадение индексов заданного соединения в запросе и в ответе"));
    EXPECT_EQ(m_Image.m_Data, before.m_Data);
    EXPECT_TRUE(m_Host.Messages().empty());
    EXPECT_EQ(m_Port.Message(),
              W("Ошибка - Несовпадение индексов заданного соединения в запросе и в ответе"));
}

// Command 73 treats the same mismatch in the opposite way to command 89: a box appears, but the
// run is Done and the record is stored, with the index from the reply in its first byte.
TEST_F(HandlerTest, ConnectionIndexMismatchOf73ShowsItsBoxAndStoresTheRecord) {
    m_Board.m_Data = Bytes(43, 0x33);
    m_Board.m_Data[0] = 1;
    EXPECT_EQ(m_Cmd.Run(272, true).m_Result, HandlerResult::Done);
    EXPECT_EQ(m_Image.m_Data[EthClient(0)], 1);
    EXPECT_EQ(m_Image.m_Data[EthClient(0) + 42], 0x33);
    const auto msgs = m_Host.Messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].text, W("При выполнении команды: \nНеправильный индекс. Индекс в запросе: "
                              "0. Индекс в ответе: 1 \nвозникла ошибка: \nНеизвестная ошибка "
                              "выполнения команды"));
}

TEST_F(HandlerTest, ShortRepliesFillOnlyTheirBlock) {
    // Whatever a short reply leaves unsaid comes from the answer buffer (here
    // the rest of a long reply of 0xEE before it), but only the block's own
    // bytes of the image change.
    const std::vector<std::pair<int, std::pair<std::size_t, std::size_t>>> blocks = {
        {113, {kAlarmSms, kAlarmSmsSize}},
        {191, {kWifiStation, kWifiStationSize}},
        {73, {kEthernet, kEthernetSize}},
        {47, {kWhitePhones, kWhitePhoneSize * kWhitePhoneCount}}};
    // As long as a reply can be, even wrapped.
    constexpr std::size_t kLongReply = frame::kMaxReply - 2 * frame::kBlockSize - frame::kCrcSize;
    for (const auto& [group, span] : blocks) {
        SCOPED_TRACE(group);
        m_Board.m_Data = std::vector<uint8_t>(kLongReply, 0xEE);
        m_Cmd.Run(group, true);
        // Makes sure that the long reply really filled the answer buffer to its end; without that
        // the short reply would have no leftovers to pick up.
        ASSERT_EQ(m_Port.Reply()[frame::kData + kLongReply - 1], 0xEE);
        // The long reply has already been written into the image, so the defaults are restored
        // before the copy used for comparison is taken.
        m_Image.SetDefaults();
        const SettingsImage before = m_Image;
        m_Board.m_Data = {1, 2};
        ASSERT_EQ(m_Cmd.Run(group, true).m_Result, HandlerResult::Done);
        for (std::size_t i = 0; i < SettingsImage::kSize; ++i)
            if (i < span.first || i >= span.first + span.second) {
                // Only bytes outside the block are compared. What the block itself holds after a
                // short reply is left open.
                ASSERT_EQ(m_Image.m_Data[i], before.m_Data[i]) << i;
            }
    }
}

TEST_F(HandlerTest, FailedExchangeEndsExchangeFailedAndStoresNothing) {
    m_Port.SetSilent(true);
    // From index 0 on means that even the first request gets no answer. The board still records
    // each request before it falls silent, which makes the count at the end possible.
    m_Board.m_SilentFrom = 0;
    const SettingsImage before = m_Image;
    EXPECT_EQ(m_Cmd.Run(1, true).m_Result, HandlerResult::ExchangeFailed);
    EXPECT_EQ(m_Cmd.Run(1, false).m_Result, HandlerResult::ExchangeFailed);
    EXPECT_EQ(m_Cmd.Control(2).m_Result, HandlerResult::ExchangeFailed);
    EXPECT_EQ(m_Image.m_Data, before.m_Data);
    // A read, a write and a control command with five tries each make 15.
    EXPECT_EQ(m_Board.m_Requests.size(), 15u);  // five tries each
}

}  // namespace
}  // namespace zentavo
