// The simulator's controller side: the slot table as the command line and
// the boards in the slots make it, boards with their own serial numbers and
// settings, and the faults aimed at identification requests and writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim_commands_settings.h"
#include "sim_controller.h"
#include "sim_engine.h"
#include "sim_frames.h"

namespace zentavo::sim {
namespace {

using namespace frames;

// Drives a SimEngine directly, with no process or serial line between. Parse turns option words
// into SimControllerArgs, ApplyControllerArgs puts them into the engine, and Exchange hands it one
// request and returns the reply, whose bytes the tests read at fixed offsets. Entry cuts one
// slot's text out of the slot table, where entries of 19 bytes start at byte 16 and a shorter text
// ends at its NUL. In a wrapped reply the board's own frame starts at byte 8, so its error byte is
// found at 8 + 6. The last test works on the parser alone.
std::string Entry(const Bytes& table, int slot) {
    const auto* p = reinterpret_cast<const char*>(&table[16 + 19 * static_cast<std::size_t>(slot)]);
    std::string s(p, 19);
    return s.substr(0, s.find('\0'));
}

// Runs the controller options of zentavo-boardsim through their parser.
SimControllerArgs Parse(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    SimControllerArgs args;
    // The parser moves i onto an option's value itself, and ++i then steps to the next option. If
    // it did not, a value such as 4:gsm:77 would be parsed as an option and fail the check.
    for (int i = 0; i < static_cast<int>(argv.size()); ++i) {
        bool bad = false;
        EXPECT_TRUE(ParseControllerArg(static_cast<int>(argv.size()), argv.data(), i, args, bad))
            << words[static_cast<std::size_t>(i)];
    }
    return args;
}

TEST(SimControllerWorld, SlotTableFromTheCommandLineAndTheBoardsInTheSlots) {
    // A board's address tells its slot: 1000000001 is slot 0, so this main board sits in slot 2
    // and must appear there in the table.
    SimEngine e(kSystem, 1000000003);
    SetBoardKind(e.m_Board, BoardKind::Ethernet);
    ApplyControllerArgs(e, Parse({"--slot-board", "4:gsm:77", "--slot", "0:xxGSMAyy", "--slot",
                                  "5:0123456789abcdefghijk", "--slot", "1:"}));
    const Bytes table = Exchange(e, UnitRequest(kSystem, 1, 3));
    ASSERT_EQ(table.size(), 136u);
    EXPECT_TRUE(frame::Check(table.data(), table.size()));
    EXPECT_EQ(table[5], 0x81);
    EXPECT_EQ(Entry(table, 0), "xxGSMAyy");
    EXPECT_EQ(Entry(table, 1), "");
    EXPECT_EQ(Entry(table, 2), "ETH ");  // the main board, named by its kind
    EXPECT_EQ(Entry(table, 3), "");
    EXPECT_EQ(Entry(table, 4), "GSMM");
    // The option gave 21 characters; an entry holds 19, so the last two are cut off and no room is
    // left for a NUL.
    EXPECT_EQ(Entry(table, 5), "0123456789abcdefghi");  // 19 bytes, no NUL
    // 16 + 19 * 6 = 130 is the first byte after the six entries. It must be 0, which shows that
    // the full entry in slot 5 did not run over.
    EXPECT_EQ(table[16 + 19 * 6], 0);
}

TEST(SimControllerWorld, EveryBoardAnswersWithItsOwnSerialAndSettings) {
    SimEngine e(kSystem, 1000000001);
    // --serial names the main board's number, and --slot-board gives the second board its own.
    // 4000000000 does not fit a signed 32-bit value, so it also tests the full unsigned range.
    ApplyControllerArgs(e, Parse({"--serial", "5000", "--slot-board", "2:ethernet:4000000000"}));
    auto serialOf = [&](uint32_t addr) {
        const Bytes out = Exchange(e, Wrap(UnitRequest(addr, 27, 36, {4, 0})));
        EXPECT_EQ(out.size(), 24u);
        if (out.size() < 22) return 0u;
        // The serial number comes low byte first: 5000 is 0x1388, so byte 18 is 0x88 and byte 19
        // is 0x13. The top byte is widened before its shift because 24 places could overflow an
        // int.
        return static_cast<uint32_t>(out[18] | (out[19] << 8) | (out[20] << 16) |
                                     (static_cast<uint32_t>(out[21]) << 24));
    };
    EXPECT_EQ(serialOf(1000000001), 5000u);
    EXPECT_EQ(serialOf(1000000003), 4000000000u);

    // Modem restart period 0x0123 into slot 2's board only.
    const Bytes ack = Exchange(e, Wrap(Request(1, true, {0x23, 0x01}, 1000000003)));
    ASSERT_EQ(ack.size(), 24u);
    EXPECT_EQ(ack[8 + 6], 0);
    ASSERT_EQ(e.m_Controller.m_Others.size(), 1u);
    // The data bytes 0x23, 0x01 are taken low byte first and make 0x0123. The main board's
    // unchanged field shows that the write went by address.
    EXPECT_EQ(e.m_Controller.m_Others[0].m_Image.U16(0), 0x0123);
    EXPECT_EQ(e.m_Board.m_Image.U16(0), 1440);  // the default
    // Its kind holds: an Ethernet board has no command 23.
    const Bytes no = Exchange(e, Wrap(Request(23, true, {0}, 1000000003)));
    ASSERT_EQ(no.size(), 24u);
    EXPECT_EQ(no[8 + 6], 1);
    // Nobody in slot 5.
    EXPECT_TRUE(Exchange(e, Wrap(Request(2, false, {}, 1000000006))).empty());
}

TEST(SimControllerWorld, LoneBoardCheckTextIsConfigurable) {
    SimEngine e(0, 1000000001);
    Bytes out = Exchange(e, UnitRequest(SimEngine::kLoneBoardAddr, 1, 0));
    ASSERT_EQ(out.size(), 24u);
    // Five bytes are compared, the NUL included, so a longer text that merely begins with GSMM
    // would fail.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out[11]), 5), std::string("GSMM\0", 5));
    ApplyControllerArgs(e, Parse({"--check-text", "GSMA"}));
    out = Exchange(e, UnitRequest(SimEngine::kLoneBoardAddr, 1, 0));
    ASSERT_EQ(out.size(), 24u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out[11]), 5), std::string("GSMA\0", 5));
    EXPECT_TRUE(frame::Check(out.data(), out.size()));
}

TEST(SimControllerWorld, FaultsAimedAtOneIdentificationRequest) {
    SimEngine e(kSystem, 1000000001);
    // A fault reads as request, kind, code for an error, and an optional count. The search is
    // silent once, the serial request fails once with code 2, and the slot table, given no count,
    // fails with 5 each time.
    ApplyControllerArgs(e, Parse({"--ident-fault", "search:silent:1", "--ident-fault",
                                  "slots:error:5", "--ident-fault", "serial:error:2:1"}));
    const Bytes search = UnitRequest(SimEngine::kSearchAddr, 0, 0);
    EXPECT_TRUE(Exchange(e, search).empty());  // the first search goes unanswered
    Bytes out = Exchange(e, search);
    ASSERT_EQ(out.size(), 16u);
    EXPECT_EQ(out[6], 0);
    for (int round = 0; round < 2; ++round) {  // every slot table carries error 5
        out = Exchange(e, UnitRequest(kSystem, 1, 3));
        ASSERT_EQ(out.size(), 136u);
        EXPECT_EQ(out[6], 5);
    }
    const Bytes serial = Wrap(UnitRequest(1000000001, 27, 36, {4, 0}));
    out = Exchange(e, serial);
    ASSERT_EQ(out.size(), 24u);
    EXPECT_EQ(out[8 + 6], 2);  // once
    out = Exchange(e, serial);
    ASSERT_EQ(out.size(), 24u);
    EXPECT_EQ(out[8 + 6], 0);
    // Two searches, two slot tables and two serial requests make six, including the search that
    // got no reply.
    EXPECT_EQ(e.m_Log.size(), 6u);  // unanswered requests are still heard
}

TEST(SimControllerWorld, BoardErrorOnTheNthWrite) {
    SimEngine e(kSystem, 1000000001);
    e.m_Faults.m_WriteErrorAt = 2;
    e.m_Faults.m_ErrorCode = 6;
    const Bytes read = Wrap(Request(2, false, {}));
    const Bytes write = Wrap(Request(1, true, {1, 0}));
    std::vector<int> codes;
    // The order is write, read, write, write. The read does not advance the count, so the third
    // request is the second write and gets code 6, and the write after it succeeds again.
    for (const Bytes* r : {&write, &read, &write, &write}) {
        const Bytes out = Exchange(e, *r);
        ASSERT_GE(out.size(), 16u);
        codes.push_back(out[8 + 6]);
    }
    EXPECT_EQ(codes, (std::vector<int>{0, 0, 6, 0}));  // reads are not counted
}

TEST(SimControllerWorld, BadControllerOptionsAreRefused) {
    // Some values lie just outside a limit: slots run from 0 to 5, and 4294967296 is the first
    // number too large for 32 bits. The others have a missing part, an unknown word or no value at
    // all.
    const std::vector<std::vector<std::string>> bad = {
        {"--slot", "6:GSMM"},         {"--slot", "x:GSMM"},          {"--slot", "GSMM"},
        {"--slot-board", "1"},        {"--slot-board", "1:modem"},   {"--slot-board", "1:gsm:-1"},
        {"--serial", "4294967296"},   {"--ident-fault", "serial"},   {"--ident-fault", "dial:silent"},
        {"--ident-fault", "check:error:32"}, {"--ident-fault", "check:loud"}, {"--slot"},
    };
    for (auto words : bad) {
        SCOPED_TRACE(words[0] + (words.size() > 1 ? " " + words[1] : ""));
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        SimControllerArgs args;
        int i = 0;
        bool isBad = false;
        EXPECT_FALSE(ParseControllerArg(static_cast<int>(argv.size()), argv.data(), i, args, isBad));
        // A false return has two meanings, which this flag separates: an option of the controller
        // with a bad value, or one that belongs to somebody else.
        EXPECT_TRUE(isBad);
    }
    std::string other = "--kind";
    char* argv[] = {other.data()};
    int i = 0;
    // Starts as true, so the check below passes only if the parser clears the flag itself.
    bool isBad = true;
    SimControllerArgs args;
    EXPECT_FALSE(ParseControllerArg(1, argv, i, args, isBad));
    EXPECT_FALSE(isBad);  // not ours: left for the other options
}

}  // namespace
}  // namespace zentavo::sim
