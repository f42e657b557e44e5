// The simulated board's modem: its answers, the integral buffer's pieces
// and what the command line may preload.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim_commands_settings.h"
#include "sim_modem.h"

namespace zentavo::sim {
namespace {

using Bytes = std::vector<uint8_t>;

// A literal turned into std::string ends at its first NUL, so expected bytes containing 0x00 are
// written as a Bytes list instead.
Bytes B(const std::string& s) { return {s.begin(), s.end()}; }

// Case and surrounding blanks do not matter, and CR, CR LF, Ctrl-Z or ESC may end a command. A
// terminator alone gets no answer, not even OK.
TEST(SimModem, AnswersLikeAModuleWithEchoOff) {
    const struct {
        const char* command;
        const char* answer;
    } cases[] = {
        {"AT\r", "\r\nOK\r\n"},
        {"at\r\n", "\r\nOK\r\n"},
        {" AT \x1A", "\r\nOK\r\n"},
        {"ATI\r", "\r\nOstrel Telecom\r\nOT-900 GSM\r\n\r\nOK\r\n"},
        {"AT+CSQ\r", "\r\n+CSQ: 17,99\r\n\r\nOK\r\n"},
        {"AT+CPIN?\r", "\r\n+CPIN: READY\r\n\r\nOK\r\n"},
        {"AT+CREG?\r", "\r\n+CREG: 0,1\r\n\r\nOK\r\n"},
        {"AT+CPIN=1234\r", "\r\n+CME ERROR: 16\r\n"},
        {"AT+CPIN=\"0000\"\r", "\r\nOK\r\n"},
        {"AT+XYZ\r", "\r\nERROR\r\n"},
        {"hello\x1B", "\r\nERROR\r\n"},
        {"\r", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ModemAnswerTo(c.command), B(c.answer)) << c.command;
}

TEST(SimModem, EscapedTextAndRecordOptions) {
    Bytes b;
    // The compiler halves the backslashes, so the parser sees nine items, from A to \xfF, and
    // gives nine bytes. Hex digits may be of either case.
    ASSERT_TRUE(ParseEscapedText("A\\r\\n\\t\\e\\z\\\\\\x00\\xfF", b));
    EXPECT_EQ(b, (Bytes{'A', 0x0D, 0x0A, 0x09, 0x1B, 0x1A, '\\', 0x00, 0xFF}));
    // A lone backslash, an unknown escape, a single hex digit and a non-hex digit.
    for (const char* bad : {"\\", "\\q", "\\x1", "\\xG0"}) EXPECT_FALSE(ParseEscapedText(bad, b)) << bad;

    uint8_t dir = 0;
    ASSERT_TRUE(ParseRecordOption("1:+CME ERROR: 10\\r\\n", dir, b));
    EXPECT_EQ(dir, 1);
    EXPECT_EQ(b, B("+CME ERROR: 10\r\n"));
    // 255 is the highest direction, and empty text after the colon is accepted.
    ASSERT_TRUE(ParseRecordOption("255:", dir, b));
    EXPECT_EQ(dir, 255);
    EXPECT_TRUE(b.empty());
    // Refused in turn: a number above a byte, no number, a non-number, no colon, and four digits.
    for (const char* bad : {"256:x", ":x", "x:y", "1x", "1234:x"})
        EXPECT_FALSE(ParseRecordOption(bad, dir, b)) << bad;
}

TEST(SimModem, IntegralBufferDropsTheOldestRecordsBeyondItsSize) {
    SimBoard board;
    AddIntegralRecord(board, 0, Bytes(40000, 'a'));
    AddIntegralRecord(board, 1, Bytes(30000, 'b'));
    // The sizes add up to 70000, and three more bytes per record give 70006. The older record is
    // dropped whole, not shortened.
    EXPECT_EQ(IntegralRecordCount(board), 1u);  // 70006 bytes would not fit
    AddIntegralRecord(board, 1, Bytes(10, 'c'));
    EXPECT_EQ(IntegralRecordCount(board), 2u);
    ClearIntegralBuffer(board);
    EXPECT_EQ(IntegralRecordCount(board), 0u);
}

}  // namespace
}  // namespace zentavo::sim
