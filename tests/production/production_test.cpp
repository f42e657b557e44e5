// Production setting on a memory line against the simulated world: the
// identification requests and how their replies are read, the production
// write's walk, progress and endings, and the production log.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "commands/production.h"
#include "production_world.h"
#include "sim_commands_settings.h"
#include "support/temp_folder.h"

namespace zentavo {
namespace {

using test::ReadBytes;
using test::W;
using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// Remembers the line speed the port was opened with.
class SpeedLine : public MemoryTransport {
public:
    // Stays 0 until Open runs, so a test that finds 115200 here also knows the port was opened
    // through this line.
    int32_t m_Baud = 0;
    // The speed is noted before the base class tries to open the line, so it is kept even when
    // that open fails.
    bool Open(const std::string& device, const LineConfig& cfg, OpenFailure& failure) override {
        m_Baud = cfg.baudRate;
        return MemoryTransport::Open(device, cfg, failure);
    }
};

// One production station: the world on a memory line, the port opened in
// production mode, the settings at their defaults, profile 0 in force.
struct Station {
    // A systemAddr of 0 gives a lone board with no controller; any other value is the controller's
    // address. Board addresses count up from 1000000001 for slot 0, so 1000000003 is the board in
    // slot 2.
    explicit Station(uint32_t systemAddr, uint32_t boardAddr = 1000000001)
        : m_Line(systemAddr, boardAddr) {
        // A bare pointer for looking at the written bytes and for making the open fail. Once a
        // test hands the port another line with SetTransport, it no longer shows the port's
        // traffic.
        m_Memory = m_Line.AttachTo(m_Port);
        ApplyProductionRules(m_Port, m_Commands);
        m_Image.SetDefaults();
        m_Profile.BuildProfile();
        // With the clock fixed, whole log lines can be compared byte for byte with SuccessLine and
        // kFailureLine.
        m_Production.m_Clock = test::FixedTime;
        // Tests that call Identify or Write directly rely on this open; those that go through a
        // JobRunner have the port opened again with a link of their own.
        m_Port.Open(m_Commands.m_Link);
    }
    sim::SimBoard& Board() { return m_Line.m_Engine.m_Board; }
    sim::SimController& Controller() { return m_Line.m_Engine.m_Controller; }
    // Raw bytes, so the CR LF and the code page of the text are compared along with the words.
    std::string Log() { return ReadBytes(m_Folder + kProductionLogName); }

    // The order of these members is part of the setup, since C++ builds them from top to bottom:
    // the port is given the host's address, the commands take the port and the image, and
    // m_Production takes five members declared above it. Moving one below its user would hand out
    // something not yet built.
    test::SimLine m_Line;
    test::RecordingHost m_Host;
    CComPort m_Port{&m_Host};
    MemoryTransport* m_Memory = nullptr;
    SettingsImage m_Image;
    CBoardCommands m_Commands{m_Port, m_Image};
    Profile m_Profile;
    test::TempFolder m_Temp{"prod"};
    std::string m_Folder = m_Temp.Folder();
    CProduction m_Production{m_Port, m_Commands, m_Profile, m_Host, m_Folder};
};

// The serial number is passed as finished text, ten digits with leading zeros, so that the padding
// is checked rather than repeated here: 4242 must appear as "0000004242".
std::string SuccessLine(const char* serial) {
    return std::string("07:08:09 05-03-2024\t") + serial + "\t" + W("Плата настроена") + "\r\n";
}
// The serial field is ten zeros for every failure, also when the board had already given its
// number before a write went wrong.
const std::string kFailureLine =
    std::string("07:08:09 05-03-2024\t0000000000\t") + W("Ошибка при настройке") + "\r\n";

// ---- reply readers ----------------------------------------------------------

TEST(ProductionReplies, SlotEntriesAreSearchedWithinTheirOwnBytes) {
    // Entry i at byte 16 + 19 i; the frame's last two bytes are its CRC.
    auto table = [](std::size_t length, std::size_t at, const std::string& text) {
        // The frame is filled with zeros, so a text shorter than its entry is followed by a NUL.
        // Text that would pass the frame's length is dropped: 18 bytes with "GSMM" at 16 keep just
        // "GS".
        Bytes f(length, 0);
        for (std::size_t i = 0; i < text.size() && at + i < length; ++i) f[at + i] = static_cast<uint8_t>(text[i]);
        return f;
    };
    // The usable bytes end two before the frame does. With 34 bytes, entry 0 has bytes 16 to 31
    // and "GSMM" is whole; with 20 bytes it has 16 and 17, so "ETH " is cut to "ET". The text
    // "0123456789abcdefGSMM" has 20 characters, so its last M falls on byte 35, the start of entry
    // 1, and neither entry holds the name. Slot 6 would start at byte 130, well inside the
    // 250-byte frame, so it is refused for its number and not for lack of bytes.
    struct Case {
        const char* what;
        Bytes frame;
        int slot;
        int32_t type;
    } cases[] = {
        {"GSMM", table(136, 16, "GSMM"), 0, 1},
        {"GSMA", table(136, 35, "GSMA"), 1, 1},
        {"Ethernet", table(136, 54, "ETH "), 2, 4},
        {"text around", table(136, 111, "Nerita GSMM rev.2"), 5, 1},
        {"Ethernet without its blank", table(136, 16, "ETH"), 0, 0},
        {"letter case counts", table(136, 16, "gsmm"), 0, 0},
        {"ends at its NUL", table(136, 16, std::string("GS\0MM", 5)), 0, 0},
        {"no NUL: ends with its 19 bytes", table(136, 16, "0123456789abcdefGSMM"), 0, 0},
        {"... and the next entry starts afresh", table(136, 16, "0123456789abcdefGSMM"), 1, 0},
        {"a frame that ends inside the entry", table(34, 16, "GSMMxxxxxxxxxxxxxxx"), 0, 1},
        {"... with the text cut", table(18, 16, "GSMM"), 0, 0},
        {"entry beyond the frame", table(64, 16, "GSMM"), 3, 0},
        {"not the CRC's bytes", table(20, 16, "ETH "), 0, 0},
        {"slot 6 does not exist", table(250, 130, "GSMM"), 6, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SlotEntryProfile(c.frame.data(), c.frame.size(), c.slot), c.type);
    }
}

// Each reader gets a complete reply first and then one cut just before the last byte it needs,
// which fixes the exact minimum length.
TEST(ProductionReplies, CheckSearchAndSerialFieldsOnlyWhenThere) {
    Bytes check(24, 0);
    // The name takes bytes 11 to 14 and the zero fill supplies the NUL at byte 15, so a reply of
    // 15 bytes is one byte short.
    std::memcpy(&check[11], "GSMM", 4);
    EXPECT_TRUE(BoardCheckPasses(check.data(), check.size()));
    EXPECT_FALSE(BoardCheckPasses(check.data(), 15));  // the NUL did not arrive
    check[14] = 'A';
    EXPECT_FALSE(BoardCheckPasses(check.data(), check.size()));
    check[14] = 'M';
    check[15] = 'X';  // "GSMMX": no NUL after the name
    EXPECT_FALSE(BoardCheckPasses(check.data(), check.size()));

    // The unit's address lies low byte first at bytes 7 to 10: 57 04 00 00 is 0x0457, or 1111. A
    // length of 10 cuts off the top byte, and the reader must refuse rather than return a partial
    // address.
    const Bytes search = {0x65, 0x45, 0xDA, 0x03, 0x02, 0x80, 0x00, 0x57, 0x04, 0x00, 0x00, 0, 0, 0, 0, 0};
    uint32_t unit = 0;
    ASSERT_TRUE(SearchReplyUnit(search.data(), search.size(), unit));
    EXPECT_EQ(unit, 1111u);
    EXPECT_FALSE(SearchReplyUnit(search.data(), 10, unit));

    // The value lies low byte first at bytes 10 to 13: D2 04 00 00 is 0x04D2, or 1234. At length
    // 13 the top byte is missing, though it would be zero here.
    const Bytes serial = {1, 0xCA, 0x9A, 0x3B, 2, 0x9B, 0, 36, 4, 0, 0xD2, 0x04, 0, 0, 0, 0};
    uint32_t value = 0;
    ASSERT_TRUE(SerialReplyValue(serial.data(), serial.size(), value));
    EXPECT_EQ(value, 1234u);
    EXPECT_FALSE(SerialReplyValue(serial.data(), 13, value));
}

// ---- identification ---------------------------------------------------------

TEST(ProductionIdentify, RequestsGoOutAsTheControllerAndBoardExpectThem) {
    {
        // 1000000003 is 0x3B9ACA03, sent as 03 CA 9A 3B. The whole byte stream is compared, so an
        // extra request, a retry or a changed order fails the test as surely as a wrong field.
        Station s(1111, 1000000003);
        ASSERT_EQ(s.m_Production.Identify(), 0);
        const Bytes expected = {
            // system block search, direct, function 0
            0x65, 0x45, 0xDA, 0x03, 0x02, 0x00, 0x40, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x69, 0x73,
            // slot table of the system block that answered (1111), function 1, byte 7 = 3
            0x57, 0x04, 0x00, 0x00, 0x02, 0x01, 0x40, 0x03, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x26, 0x64,
            // serial number of slot 2 (1000000003), wrapped: function 27, byte 7 = 36, d0 = 4, d1 = 0
            0x57, 0x04, 0x00, 0x00, 0x03, 0x40, 0x00, 0x00,
            0x03, 0xCA, 0x9A, 0x3B, 0x02, 0x1B, 0x40, 0x24, 0x04, 0x00, 0x03, 0x04, 0x05, 0x06, 0xF6, 0x39};
        EXPECT_EQ(s.m_Memory->m_Written, expected);
    }
    {
        // Without a controller no slot table is asked for. The serial number is requested before
        // the board check, and from another address: 01 CA 9A 3B is 1000000001, 07 CA 9A 3B is
        // 1000000007.
        Station s(0);
        ASSERT_EQ(s.m_Production.Identify(), 0);
        const Bytes expected = {
            0x65, 0x45, 0xDA, 0x03, 0x02, 0x00, 0x40, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x69, 0x73,
            // the lone board's serial number at the address configured until now, direct
            0x01, 0xCA, 0x9A, 0x3B, 0x02, 0x1B, 0x40, 0x24, 0x04, 0x00, 0x03, 0x04, 0x05, 0x06, 0x2F, 0xB5,
            // board check at 1000000007, function 1
            0x07, 0xCA, 0x9A, 0x3B, 0x02, 0x01, 0x40, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x1C, 0xAE};
        EXPECT_EQ(s.m_Memory->m_Written, expected);
    }
}

// Slots are tried in order and the first entry with a known name wins, whatever follows. The
// address comes from the slot number: a name in slot 5 gives 1000000006. When no slot matches, the
// address is left at that of the last slot tried, which is why the failing cases also expect
// 1000000006.
TEST(ProductionIdentify, SlotTableChoosesTheFirstBoardItNames) {
    struct Case {
        const char* what;
        std::vector<std::string> slots;  // the table's texts from slot 0
        int boardSlot;                   // where the board that answers sits
        bool found;
        uint32_t address;
        int32_t profile;
        uint32_t serial;
    } cases[] = {
        {"Ethernet at 0 before GSMA at 1", {"ETH ", "GSMA"}, 0, true, 1000000001, 4, 1234},
        {"other text before GSMM", {"", "Nerita GSMM"}, 1, true, 1000000002, 1, 1234},
        {"GSMA", {"", "", "GSMA"}, 2, true, 1000000003, 1, 1234},
        {"Ethernet in the last slot", {"", "", "", "", "", "x ETH y"}, 5, true, 1000000006, 4, 1234},
        {"a slot the table names but nobody answers in", {"GSMM"}, 3, true, 1000000001, 1, 0},
        {"no known name", {"ETH", "gsmm", "WIFI"}, 0, false, 1000000006, 0, 0},
        {"text after a NUL", {std::string("\0GSMM", 5)}, 0, false, 1000000006, 0, 0},
        {"a full entry does not run into the next", {"0123456789abcdefGSM", "M"}, 0, false, 1000000006, 0, 0},
        {"empty table", {}, 0, false, 1000000006, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The board is placed independently of the table, so a case can name slot 0 while the
        // board answers in slot 3. The table alone decides that a board is found; the unanswered
        // serial request only leaves the number at 0.
        Station s(1111, 1000000001 + static_cast<uint32_t>(c.boardSlot));
        // All six texts are set, because the simulated controller starts with a name in slot 0
        // that would otherwise decide the cases with fewer texts.
        for (std::size_t i = 0; i < 6; ++i)
            s.Controller().m_SlotText[i] = i < c.slots.size() ? c.slots[i] : "";
        EXPECT_EQ(s.m_Production.Identify(), c.found ? 0 : 1);
        const LinkSettings& l = s.m_Commands.m_Link;
        EXPECT_EQ(l.m_Address, c.address);
        EXPECT_EQ(l.m_VortaThroughAddr, 1111u);
        EXPECT_EQ(s.m_Profile.m_ProfileType, c.profile);
        if (c.found) {
            EXPECT_EQ(l.m_NoVorta, 0);
            EXPECT_EQ(s.m_Production.m_Serial, c.serial);
            // The block list must be rebuilt along with the type, as the production write walks
            // the list.
            EXPECT_EQ(s.m_Profile.m_List, BuiltInProfileList(c.profile));
        }
        EXPECT_TRUE(s.m_Host.Messages().empty());
        EXPECT_FALSE(s.m_Port.Silent());
    }
}

// The serial number is read before the check, so it is 1234 even where the check then fails. On
// failure m_Address goes back to the configured value, while m_VortaThroughAddr and m_NoVorta keep
// what the lone-board path set.
TEST(ProductionIdentify, LoneBoardMustNameItselfGsmm) {
    struct Case {
        const char* what;
        const char* check;      // nullptr: the board's own name
        uint32_t configured;    // m_Address before the press
        bool found;
        uint32_t serial;
    } cases[] = {
        {"GSMM", nullptr, 1000000001, true, 1234},
        {"GSMA fails the check", "GSMA", 1000000001, false, 1234},
        {"no NUL after GSMM", "GSMMX", 1000000001, false, 1234},
        {"serial asked where nobody answers", nullptr, 1000000005, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Station s(0);
        if (c.check) s.Controller().m_CheckText = c.check;
        // Changed after the station opened its port; the requests take their address from m_Link
        // when they are built.
        s.m_Commands.m_Link.m_Address = c.configured;
        EXPECT_EQ(s.m_Production.Identify(), c.found ? 0 : 1);
        const LinkSettings& l = s.m_Commands.m_Link;
        EXPECT_EQ(l.m_VortaThroughAddr, 1000000007u);
        EXPECT_EQ(l.m_NoVorta, 1);
        EXPECT_EQ(l.m_Address, c.found ? 1000000007u : c.configured);
        EXPECT_EQ(s.m_Production.m_Serial, c.serial);
        EXPECT_EQ(s.m_Profile.m_ProfileType, 0);  // a lone board keeps the profile in force
        // The serial number went to the address configured until then: the
        // frame after the search.
        const Bytes& sent = s.m_Memory->m_Written;
        // The search and the serial request are 16 bytes each. Stopping here when fewer arrived
        // keeps the reads at offset 16 inside the vector.
        ASSERT_GE(sent.size(), 32u);
        EXPECT_EQ(frame::Address(sent.data() + 16), c.configured);
        // Byte 5 of a frame is its function, and 27 is the one that wraps a board command.
        EXPECT_EQ(sent[16 + 5], 27);
        EXPECT_TRUE(s.m_Host.Messages().empty());
    }
}

// Search, slot table and board check each decide whether a board is found, and an unanswered
// request counts the same as an error code. The serial number decides nothing: without it the
// board is still found and m_Serial is 0.
TEST(ProductionIdentify, FaultsOnTheRequestsAreSilentAndDecideAsTheyShould) {
    using sim::IdentRequest;
    struct Case {
        const char* what;
        uint32_t systemAddr;
        IdentRequest request;
        bool silent;
        bool found;
    } cases[] = {
        {"search unanswered", 1111, IdentRequest::Search, true, false},
        {"search with an error code", 1111, IdentRequest::Search, false, false},
        {"slot table unanswered", 1111, IdentRequest::SlotTable, true, false},
        {"slot table with an error code", 1111, IdentRequest::SlotTable, false, false},
        {"serial unanswered", 1111, IdentRequest::Serial, true, true},
        {"serial with an error code", 1111, IdentRequest::Serial, false, true},
        {"lone board's serial with an error code", 0, IdentRequest::Serial, false, true},
        {"board check unanswered", 0, IdentRequest::BoardCheck, true, false},
        {"board check with an error code", 0, IdentRequest::BoardCheck, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Station s(c.systemAddr);
        // The request's enum value is the index of its fault, and -1 makes the fault last, so
        // retries meet it too.
        sim::IdentFault& f = s.Controller().m_Faults[static_cast<std::size_t>(c.request)];
        (c.silent ? f.m_Silent : f.m_Error) = -1;
        EXPECT_EQ(s.m_Production.Identify(), c.found ? 0 : 1);
        if (c.found) {
            EXPECT_EQ(s.m_Production.m_Serial, 0u);
        }
        // Identification mutes the port's own error boxes while it runs and must lift that again
        // on failing paths as well, or later write errors would go unseen.
        EXPECT_TRUE(s.m_Host.Messages().empty());
        EXPECT_FALSE(s.m_Port.Silent());
    }
    // A failed search ends it: nothing but the search (and its retries) went out.
    Station s(1111);
    s.Controller().m_Faults[0].m_Silent = -1;
    EXPECT_EQ(s.m_Production.Identify(), 1);
    // The address is checked and not the number of frames, since retries add entries for the same
    // search.
    for (const auto& e : s.m_Line.m_Engine.m_Log) EXPECT_EQ(e.m_Address, kSystemBlockSearchAddr);
}

// 1089 is 0x0441, sent as 41 04 00 00, so byte 7 of the reply is 0x41, which is 65. A reader that
// took this byte for a command number would misread the search reply; the port's message is
// printed if that happens.
TEST(ProductionIdentify, ControllerAddressEndingIn0x41IsNoCommand65Reply) {
    // The search reply carries the address from byte 7; 1089 puts 0x41 there.
    Station s(1089);
    ASSERT_EQ(s.m_Production.Identify(), 0) << s.m_Port.Message();
    EXPECT_EQ(s.m_Commands.m_Link.m_VortaThroughAddr, 1089u);
    EXPECT_EQ(s.m_Production.m_Serial, 1234u);
}

// The other identification tests begin with a port that is not silent and would also pass if
// Identify simply cleared the flag. Starting from true shows that the earlier value is put back.
TEST(ProductionIdentify, SilenceOfTheCallerIsKept) {
    Station s(1111);
    s.m_Port.SetSilent(true);
    ASSERT_EQ(s.m_Production.Identify(), 0);
    EXPECT_TRUE(s.m_Port.Silent());
}

// ---- the production write ---------------------------------------------------

const std::vector<int> kProfile1Writes = {1,  3,  21, 23, 27, 29, 31, 33, 35, 53, 59,
                                          61, 63, 36, 46, 38, 41, 43, 66, 88, 47};
// Six writes from the eight entries of profile 4. As with profile 1, 21 writes from 25 entries,
// the numbers are those of the write commands sent, and entries without a write leave no trace
// here.
const std::vector<int> kProfile4Writes = {1, 29, 43, 66, 88, 68};

TEST(ProductionWrite, GsmBoardBehindControllerGetsProfile1InOrder) {
    Station s(1111, 1000000002);
    s.Board().m_Serial = 4242;
    sim::SetBoardKind(s.Board(), sim::BoardKind::Gsm);
    // Has "ETH" but a hyphen where the blank must be, so slot 0 is passed over and the board in
    // slot 1 is chosen.
    s.Controller().m_SlotText[0] = "ETH-less";
    ASSERT_EQ(s.m_Production.Write(), ProductionResult::Done);
    EXPECT_EQ(s.m_Line.Writes(), kProfile1Writes);
    for (const auto& e : s.m_Line.m_Engine.m_Log) {
        // The search and the slot table request go to the controller directly and would fail the
        // check for wrapping, so only board commands are looked at.
        if ((e.m_Function & frame::kFunctionMask) != frame::kFnBoard) continue;
        EXPECT_TRUE(e.m_Wrapped);
        EXPECT_EQ(e.m_Address, 1000000002u);
    }
    // Range from profile 0 in force at the press (38 blocks), positions
    // along profile 1's 25 entries, then the end of the range.
    std::vector<std::pair<int, int>> progress = {{0, 38}};
    // The range stays at 38 although the new profile has 25 entries, so the positions run from 0
    // to 24 and then jump to 38.
    for (int i = 0; i < 25; ++i) progress.emplace_back(i, 38);
    progress.emplace_back(38, 38);
    EXPECT_EQ(s.m_Host.ProgressSteps(), progress);
    EXPECT_EQ(s.Log(), SuccessLine("0000004242"));
    EXPECT_TRUE(s.m_Host.Messages().empty());  // the confirmation comes after the port is closed
}

TEST(ProductionWrite, EthernetBoardGetsProfile4) {
    Station s(1111);
    sim::SetBoardKind(s.Board(), sim::BoardKind::Ethernet);
    s.Board().m_SlotText = "ETH ";
    ASSERT_EQ(s.m_Production.Write(), ProductionResult::Done);
    EXPECT_EQ(s.m_Line.Writes(), kProfile4Writes);
    EXPECT_EQ(s.m_Profile.m_ProfileType, 4);
    // The range was taken from profile 0 before the board was identified, so it ends at 38 even
    // though profile 4 is now in force.
    EXPECT_EQ(s.m_Host.ProgressSteps().back(), std::make_pair(38, 38));
}

TEST(ProductionWrite, RepeatsAreWrittenAgainAndBlocksWithoutWriteArePassed) {
    Station s(0);
    // A hand-made list under a type of its own. It survives the press because a lone board keeps
    // the profile in force and nothing rebuilds the list.
    s.m_Profile.m_ProfileType = 7;
    s.m_Profile.m_List = {1, 44, 1, 6, 11};
    ASSERT_EQ(s.m_Production.Write(), ProductionResult::Done);
    // List entries are block numbers and not write commands: 44 between the two 1s sends nothing,
    // and the final 29 comes from one of the two entries after them.
    EXPECT_EQ(s.m_Line.Writes(), (std::vector<int>{1, 1, 29}));
    // The first {0, 5} sets the range and the second belongs to entry 0. Each entry reports its
    // position, those without a write included.
    const std::vector<std::pair<int, int>> progress = {{0, 5}, {0, 5}, {1, 5}, {2, 5},
                                                       {3, 5}, {4, 5}, {5, 5}};
    EXPECT_EQ(s.m_Host.ProgressSteps(), progress);
    for (const auto& e : s.m_Line.m_Engine.m_Log)
        if ((e.m_Function & frame::kFunctionMask) == frame::kFnBoard) {
            EXPECT_EQ(e.m_Address, kLoneBoardAddr);
        }
    EXPECT_EQ(s.Log(), SuccessLine("0000001234"));
}

TEST(ProductionWrite, BoardErrorOnTheThirdWriteEndsIt) {
    Station s(1111);
    // The third write of profile 1 is command 21, the number that the box must show in brackets.
    s.m_Line.m_Engine.m_Faults.m_WriteErrorAt = 3;
    s.m_Line.m_Engine.m_Faults.m_ErrorCode = 7;
    // Profile 1 is in force before the press, so the range is 25 and not the 38 of profile 0.
    s.m_Profile.m_ProfileType = 1;
    s.m_Profile.BuildProfile();
    ASSERT_EQ(s.m_Production.Write(), ProductionResult::BoardError);
    // The refused write is listed too, because the board received it and answered with an error.
    EXPECT_EQ(s.m_Line.Writes(), (std::vector<int>{1, 3, 21}));
    EXPECT_EQ(s.Log(), kFailureLine);
    const auto boxes = s.m_Host.Messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, MsgIcon::None);
    EXPECT_NE(boxes[0].text.find("(21)"), std::string::npos);
    EXPECT_NE(boxes[0].text.find(W("Ошибка выполнения команды")), std::string::npos);
    // The walk ends at the failing entry, without the closing step to the end of the range.
    EXPECT_EQ(s.m_Host.ProgressSteps().back(), std::make_pair(2, 25));
}

TEST(ProductionWrite, FailedExchangeEndsItWithTheLinksBox) {
    Station s(1111);
    // Five frames are answered and the sixth, the third write, is not. Unlike a write refused with
    // an error code, it does not appear in Writes().
    s.m_Line.m_SilentFrom = 5;  // search, slot table, serial, two writes
    ASSERT_EQ(s.m_Production.Write(), ProductionResult::ExchangeFailed);
    EXPECT_EQ(s.m_Line.Writes(), (std::vector<int>{1, 3}));  // the third got no answer
    EXPECT_EQ(s.Log(), kFailureLine);
    const auto boxes = s.m_Host.Messages();
    // The link has already shown its own error, so the production write must not add a second box.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, MsgIcon::Error);
    EXPECT_EQ(boxes[0].text, "Too few bytes read");
}

TEST(ProductionWrite, NoBoardFound) {
    Station s(1111);
    s.Controller().m_SlotText[0] = "";
    ASSERT_EQ(s.m_Production.Write(), ProductionResult::NotFound);
    EXPECT_TRUE(s.m_Line.Writes().empty());
    const auto boxes = s.m_Host.Messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, W("Плата расширения \"GSM модем\" не найдена"));
    EXPECT_EQ(boxes[0].icon, MsgIcon::Error);
    EXPECT_EQ(s.Log(), kFailureLine);
    // The range is reported before identification starts, so this one step appears even though no
    // board is found.
    EXPECT_EQ(s.m_Host.ProgressSteps(), (std::vector<std::pair<int, int>>{{0, 38}}));
}

TEST(ProductionWrite, UnreadableSerialStillSetsUpTheBoard) {
    Station s(1111);
    s.Controller().m_Faults[static_cast<std::size_t>(sim::IdentRequest::Serial)].m_Silent = -1;
    ASSERT_EQ(s.m_Production.Write(), ProductionResult::Done);
    EXPECT_EQ(s.m_Line.Writes(), kProfile1Writes);
    // A successful line may carry ten zeros as well, so it is the text and not the number that
    // tells success from failure.
    EXPECT_EQ(s.Log(), SuccessLine("0000000000"));
}

TEST(ProductionWrite, StopRequestLeavesTheWalkAndIsNoSuccess) {
    Station s(1111);
    int asked = 0;
    // The question is asked after an entry has been handled: the second time comes after writes 1
    // and 3, so both went out and nothing follows. A stopped press is logged as a failure, since
    // the board is only partly set up.
    s.m_Production.m_StopRequested = [&] { return ++asked == 2; };
    ASSERT_EQ(s.m_Production.Write(), ProductionResult::Stopped);
    EXPECT_EQ(s.m_Line.Writes(), (std::vector<int>{1, 3}));
    EXPECT_EQ(s.Log(), kFailureLine);
}

// Watches the port and the runner's state when the confirmation comes.
class WatchingHost : public test::RecordingHost {
public:
    CComPort* m_Port = nullptr;
    const JobRunner* m_Runner = nullptr;
    // Both recorded values start as the opposite of what the test expects, so they can be right
    // only if the box was really shown. The two pointers must be set before that, as ShowMessage
    // uses them unchecked.
    bool m_OpenAtBox = true;
    RunnerState m_StateAtBox = RunnerState::Idle;
    MsgResult ShowMessage(const std::string& text, MsgIcon icon, MsgButtons b) override {
        m_OpenAtBox = m_Port->IsOpen();
        m_StateAtBox = m_Runner->State();
        return RecordingHost::ShowMessage(text, icon, b);
    }
};

TEST(ProductionJobTest, ConfirmsOnceThePortIsClosedAndGoesBackToIdle) {
    Station s(1111);
    // A second line in front of the same simulated world: it notes the speed, hands each frame to
    // the engine and feeds the engine's answer back. The port takes ownership, so the test keeps a
    // bare pointer.
    auto line = std::make_unique<SpeedLine>();
    SpeedLine* raw = line.get();
    raw->m_Responder = [&s](MemoryTransport& t, const std::vector<uint8_t>& frame) {
        std::vector<uint8_t> out;
        s.m_Line.m_Engine.HandleFrame(frame.data(), frame.size(), out);
        t.Feed(out);
    };
    s.m_Port.SetTransport(std::move(line));
    // Undoes what the station's constructor had set, so the two checks after the run prove that
    // the press applies production's rules itself.
    s.m_Port.SetNeedReply(false);
    s.m_Commands.m_Production = false;
    WatchingHost host;
    host.m_Port = &s.m_Port;
    s.m_Port.SetHost(&host);
    LinkSettings link;  // as production mode's configuration gives it: 115200
    JobRunner runner(s.m_Port, [&link] { return link; }, host);
    host.m_Runner = &runner;
    // The station's own CProduction is tied to its RecordingHost, so this test builds one on the
    // watching host. No fixed clock is needed, as the log is not read here.
    CProduction production(s.m_Port, s.m_Commands, s.m_Profile, host, s.m_Folder);
    ProductionJob job(production);
    EXPECT_EQ(runner.Run(job), JobResult::Done);
    EXPECT_EQ(job.Result(), ProductionResult::Done);
    EXPECT_EQ(raw->m_Baud, 115200);
    EXPECT_EQ(s.m_Port.NeedReply(), 1);  // production's rules, whoever set up the port
    EXPECT_TRUE(s.m_Commands.m_Production);
    const auto boxes = host.Messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, W("Данные записаны в модем"));
    EXPECT_EQ(boxes[0].icon, MsgIcon::Information);
    EXPECT_FALSE(host.m_OpenAtBox);
    EXPECT_EQ(host.m_StateAtBox, RunnerState::Busy);  // busy until the end
    EXPECT_EQ(runner.State(), RunnerState::Idle);
}

TEST(ProductionJobTest, PortThatDoesNotOpenLogsAFailure) {
    Station s(1111);
    // The constructor has opened the port already; it is closed so that the failing open is the
    // one made by the press.
    s.m_Port.Close();
    s.m_Memory->m_FailOpen = true;
    LinkSettings link;
    ASSERT_EQ(test::Press(s.m_Production, s.m_Port, s.m_Host, link), ProductionResult::OpenFailed);
    EXPECT_EQ(s.Log(), kFailureLine);
    const auto boxes = s.m_Host.Messages();
    ASSERT_EQ(boxes.size(), 1u);  // the link's open failure, nothing more
    EXPECT_EQ(boxes[0].icon, MsgIcon::Error);
    // Not even the search went out, so the failure line is written without the board having been
    // addressed.
    EXPECT_TRUE(s.m_Line.m_Engine.m_Log.empty());
}

TEST(ProductionJobTest, RoutingAndProfileStayForTheNextPress) {
    Station s(1111, 1000000004);
    s.Board().m_SlotText = "ETH ";
    sim::SetBoardKind(s.Board(), sim::BoardKind::Ethernet);
    LinkSettings link;
    ASSERT_EQ(test::Press(s.m_Production, s.m_Port, s.m_Host, link), ProductionResult::Done);
    // Press copies the routing found by the identification back into link, so the second press
    // starts with this board's address.
    EXPECT_EQ(link.m_Address, 1000000004u);
    EXPECT_EQ(link.m_NoVorta, 0);
    // Second press: the range now comes from profile 4.
    ASSERT_EQ(test::Press(s.m_Production, s.m_Port, s.m_Host, link), ProductionResult::Done);
    EXPECT_EQ(s.m_Host.ProgressSteps().back(), std::make_pair(8, 8));
}

// Holds the job's thread at one host call until the test lets it go.
class HoldingHost : public test::RecordingHost {
public:
    // With a position set, message boxes pass freely, so a test chooses one holding point or the
    // other.
    int m_HoldAtProgress = -1;  // a position; -1: hold at the first message box instead
    MsgResult ShowMessage(const std::string& text, MsgIcon icon, MsgButtons b) override {
        if (m_HoldAtProgress < 0) Hold();
        return RecordingHost::ShowMessage(text, icon, b);
    }
    void Progress(int pos, int max) override {
        RecordingHost::Progress(pos, max);
        // The step is recorded before the thread is held, so it is already in the list while the
        // test looks.
        if (pos == m_HoldAtProgress) Hold();
    }
    // Gives false after ten seconds instead of hanging the test run. The condition is checked
    // before waiting, so a thread that was held earlier is noticed as well.
    bool WaitHeld() {
        std::unique_lock lock(m_Gate);
        return m_Cv.wait_for(lock, std::chrono::seconds(10), [this] { return m_Held; });
    }
    // Releases for good: later calls to Hold return at once, and a release that comes first means
    // no holding at all.
    void Release() {
        std::lock_guard lock(m_Gate);
        m_Released = true;
        m_Cv.notify_all();
    }

private:
    void Hold() {
        std::unique_lock lock(m_Gate);
        if (m_Released) return;
        m_Held = true;
        m_Cv.notify_all();
        // Waiting gives up the mutex, which lets WaitHeld and Release take it from the test's
        // thread. The condition guards against waking without a release.
        m_Cv.wait(lock, [this] { return m_Released; });
    }
    std::mutex m_Gate;
    std::condition_variable m_Cv;
    bool m_Held = false;
    bool m_Released = false;
};

TEST(ProductionJobTest, SecondPressIsRefusedWhileOneRuns) {
    Station s(1111);
    HoldingHost host;
    s.m_Port.SetHost(&host);
    LinkSettings link;
    JobRunner runner(s.m_Port, [&link] { return link; }, host);
    CProduction production(s.m_Port, s.m_Commands, s.m_Profile, host, s.m_Folder);
    production.m_Clock = test::FixedTime;
    auto first = std::make_shared<ProductionJob>(production);
    auto second = std::make_shared<ProductionJob>(production);
    ASSERT_TRUE(runner.Start(first));
    // By the time of the confirmation the port is closed again, so the refusal below has to come
    // from the runner's state and not from an open port.
    ASSERT_TRUE(host.WaitHeld());  // at its confirmation: still running
    EXPECT_FALSE(runner.Start(second));
    host.Release();
    // The result and the log are read only after the worker has finished.
    runner.Wait();
    EXPECT_EQ(first->Result(), ProductionResult::Done);
    EXPECT_EQ(runner.LastResult(), JobResult::Done);
    EXPECT_EQ(s.Log(), SuccessLine("0000001234"));  // one press, one line
}

TEST(ProductionJobTest, StopCommandLeavesTheWalk) {
    Station s(1111);
    HoldingHost host;
    // Position 1 is reported before entry 1 is written. The stop therefore arrives ahead of the
    // second write, which still goes out, and is seen after it: writes 1 and 3, then the end.
    host.m_HoldAtProgress = 1;
    s.m_Port.SetHost(&host);
    LinkSettings link;
    JobRunner runner(s.m_Port, [&link] { return link; }, host);
    CProduction production(s.m_Port, s.m_Commands, s.m_Profile, host, s.m_Folder);
    production.m_Clock = test::FixedTime;
    auto job = std::make_shared<ProductionJob>(production);
    ASSERT_TRUE(runner.Start(job));
    ASSERT_TRUE(host.WaitHeld());
    runner.RequestStop();
    host.Release();
    runner.Wait();
    EXPECT_EQ(job->Result(), ProductionResult::Stopped);
    EXPECT_EQ(runner.LastResult(), JobResult::Stopped);
    EXPECT_EQ(s.m_Line.Writes(), (std::vector<int>{1, 3}));
    EXPECT_EQ(s.Log(), kFailureLine);
}

// ---- the production log -----------------------------------------------------

TEST(ProductionLog, LineLayout) {
    const std::tm t = test::FixedTime();
    // The Windows-1251 bytes are spelled out here, so this check does not depend on the conversion
    // W that the other tests use for their expected lines.
    EXPECT_EQ(ProductionLogLine(t, true, 1234),
              "07:08:09 05-03-2024\t0000001234\t\xCF\xEB\xE0\xF2\xE0 \xED\xE0\xF1\xF2\xF0\xEE\xE5\xED\xE0\r\n");
    EXPECT_EQ(ProductionLogLine(t, false, 0),
              "07:08:09 05-03-2024\t0000000000\t\xCE\xF8\xE8\xE1\xEA\xE0 \xEF\xF0\xE8 "
              "\xED\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE5\r\n");
    // The time takes 19 characters and its tab one, so the number starts at 20. The largest 32-bit
    // value fills all ten digits without padding.
    EXPECT_EQ(ProductionLogLine(t, true, 4294967295u).substr(20, 11), "4294967295\t");
}

TEST(ProductionLog, LinesAreAppendedWhole) {
    Station s(1111);
    const std::string path = s.m_Folder + kProductionLogName;
    // The temporary stream closes at the end of this statement, so the earlier line is on disk
    // before the first append. Binary mode keeps its CR LF as written.
    std::ofstream(path, std::ios::binary) << "earlier\r\n";
    EXPECT_TRUE(s.m_Production.LogProduction(true, 1234));
    EXPECT_TRUE(s.m_Production.LogProduction(false, 0));
    EXPECT_EQ(ReadBytes(path), "earlier\r\n" + SuccessLine("0000001234") + kFailureLine);
    EXPECT_TRUE(s.m_Host.Messages().empty());
}

TEST(ProductionLog, UnwritableLogIsReportedOnlyWhenTheFolderCannotBeMade) {
    {
        // The program's folder is gone: "files" cannot be made either.
        test::RecordingHost host;
        CComPort port(&host);
        SettingsImage image;
        CBoardCommands commands(port, image);
        Profile profile;
        // The port is left closed, since logging works on the folder alone.
        CProduction p(port, commands, profile, host, "/nonexistent-zentavo/folder/");
        EXPECT_FALSE(p.LogProduction(true, 1));
        const auto boxes = host.Messages();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, W("Ошибка создания папки 'files'"));
        EXPECT_EQ(boxes[0].icon, MsgIcon::Error);
    }
    {
        // The log's name is taken by a folder; "files" can be made: the line
        // is dropped without a word.
        Station s(1111);
        fs::create_directory(s.m_Folder + kProductionLogName);
        EXPECT_FALSE(s.m_Production.LogProduction(true, 1));
        EXPECT_TRUE(s.m_Host.Messages().empty());
        EXPECT_TRUE(fs::is_directory(s.m_Folder + "files"));
        // ... and a board is still set up and confirmed.
        LinkSettings link;
        // A log that cannot be written does not change the result, and the confirmation is still
        // the one box shown.
        ASSERT_EQ(test::Press(s.m_Production, s.m_Port, s.m_Host, link), ProductionResult::Done);
        ASSERT_EQ(s.m_Host.Messages().size(), 1u);
        EXPECT_EQ(s.m_Host.Messages()[0].text, W("Данные записаны в модем"));
    }
}

}  // namespace
}  // namespace zentavo
