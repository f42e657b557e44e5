// The modem's bytes as window lines, the output window model and its file,
// the history box rules, the terminators and the modem error decoder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/config_store.h"
#include "modem/answer_render.h"
#include "modem/history_combo.h"
#include "modem/last_symbol.h"
#include "modem/modem_errors.h"
#include "modem/output_window.h"
#include "modem/terminal.h"
#include "modem_test_util.h"
#include "storage/atomic_file.h"
#include "storage/local_time.h"
#include "support/fake_board.h"
#include "support/temp_folder.h"

namespace zentavo {
namespace {

using test::W;
using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

// ---- answer rendering ------------------------------------------------------

struct RenderCase {
    // Printed when the case fails.
    const char* what;
    Bytes bytes;
    Lines lines;
};

// An LF ends a line and a CR is dropped. A byte that cannot be shown becomes a space and its hex
// code, while blanks stay as they are. 0D 0A 4F 4B 0D 0A gives "" and "OK", not a third line,
// because a final LF opens no new one; no bytes at all give no lines.
TEST(AnswerRendering, LineFeedsCarriageReturnsAndHiddenBytes) {
    const RenderCase cases[] = {
        {"OK after an empty line", {0x0D, 0x0A, 0x4F, 0x4B, 0x0D, 0x0A}, {"", "OK"}},
        {"ERROR after an empty line", {0x0D, 0x0A, 0x45, 0x52, 0x52, 0x4F, 0x52, 0x0D, 0x0A}, {"", "ERROR"}},
        {"a bell", {0x07}, {" 0x07"}},
        {"no final line feed", {0x4F, 0x4B}, {"OK"}},
        {"nothing", {}, {}},
        {"two line feeds", {0x0A, 0x0A}, {"", ""}},
        {"a carriage return inside a line", {0x41, 0x0D, 0x42}, {"AB"}},
        {"spaces kept", {0x20, 0x41, 0x20}, {" A "}},
        {"DEL, Ctrl-Z, ESC, NUL", {0x7F, 0x1A, 0x1B, 0x00}, {" 0x7F 0x1A 0x1B 0x00"}},
        {"the three doubtful bytes", {0x41, 0x98, 0xA0, 0xAD}, {"A 0x98 0xA0 0xAD"}},
        {"Cyrillic and Windows punctuation", {0xC0, 0xFF, 0xA8, 0xB8, 0x85, 0xB9}, {"\xC0\xFF\xA8\xB8\x85\xB9"}},
        {"a last line of only hidden bytes", {0x0A, 0x01}, {"", " 0x01"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RenderAnswer(c.bytes), c.lines) << c.what;
}

// The space counts as not visible here although rendering keeps it, so the renderer has to treat
// 0x20 apart from this test.
TEST(AnswerRendering, VisibleBytesAreThePrintableOnesOfWindows1251) {
    const struct {
        uint8_t byte;
        bool visible;
    } cases[] = {
        {0x00, false}, {0x09, false}, {0x1F, false}, {0x20, false}, {0x21, true},  {0x7E, true},
        {0x7F, false}, {0x80, true},  {0x97, true},  {0x98, false}, {0x99, true},  {0x9F, true},
        {0xA0, false}, {0xA1, true},  {0xAC, true},  {0xAD, false}, {0xAE, true},  {0xBF, true},
        {0xC0, true},  {0xFF, true},
    };
    // int{} makes a failure print the byte's number instead of a character.
    for (const auto& c : cases) EXPECT_EQ(IsVisible1251(c.byte), c.visible) << int{c.byte};
    int visible = 0;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int b = 0; b < 256; ++b) visible += IsVisible1251(static_cast<uint8_t>(b)) ? 1 : 0;
    // 94 + 125 = 219; the three left out are 0x98, 0xA0 and 0xAD. The total catches a wrong byte
    // that the table above does not list.
    EXPECT_EQ(visible, 94 + 125);  // 0x21..0x7E, and 0x80..0xFF but three
}

// Unlike RenderAnswer, RecordText yields one string, so CR and LF become a backslash and a letter
// instead of being dropped or splitting lines. The mixed bytes give "\n", " 0x07", the kept blank,
// the letter E0 and " 0x98".
TEST(AnswerRendering, RecordTextEscapesLineEndsAndHexShowsEveryByte) {
    const Bytes cme = {0x2B, 0x43, 0x4D, 0x45, 0x0D};
    EXPECT_EQ(RecordText(cme.data(), cme.size()), "+CME\\r");
    EXPECT_EQ(RecordHex(cme.data(), cme.size()), " 2B 43 4D 45 0D");
    const Bytes mixed = {0x0A, 0x07, 0x20, 0xE0, 0x98};
    EXPECT_EQ(RecordText(mixed.data(), mixed.size()), "\\n 0x07 \xE0 0x98");
    EXPECT_EQ(RecordHex(mixed.data(), mixed.size()), " 0A 07 20 E0 98");
    // A null pointer is accepted when the size is zero.
    EXPECT_EQ(RecordText(nullptr, 0), "");
    EXPECT_EQ(RecordHex(nullptr, 0), "");
}

// ---- output window ---------------------------------------------------------

TEST(OutputWindow, PlaceholderGoesOnlyFromLineZeroAndNeverComesBack) {
    COutputWindow w;
    ASSERT_EQ(w.Size(), 1u);
    EXPECT_EQ(w.Line(0), W("Нет данных"));
    w.RemovePlaceholder();
    EXPECT_EQ(w.Size(), 0u);

    COutputWindow later;
    later.Append("AT");
    later.Append(W("Нет данных"));
    later.RemovePlaceholder();  // line 0 is still the first placeholder
    EXPECT_EQ(later.Size(), 2u);
    later.RemovePlaceholder();  // line 0 is now "AT"
    ASSERT_EQ(later.Size(), 2u);
    EXPECT_EQ(later.Line(0), "AT");
    EXPECT_EQ(later.Line(1), W("Нет данных"));

    COutputWindow cleared;
    // An empty window stays empty after Clear, with no placeholder, so the next Append gives one
    // line and not two.
    cleared.Clear();
    EXPECT_EQ(cleared.Size(), 0u);
    cleared.Append("x");
    EXPECT_EQ(cleared.Size(), 1u);
}

TEST(OutputWindow, HoldsAtMost501LinesDroppingTheOldest) {
    COutputWindow w;
    w.RemovePlaceholder();
    // Append returns true when it had to drop a line. Numbers 0 to 500 are 501 lines and still
    // fit.
    for (int i = 0; i < 501; ++i) EXPECT_FALSE(w.Append(std::to_string(i)));
    EXPECT_TRUE(w.Append("501"));  // the 502nd
    ASSERT_EQ(w.Size(), 501u);
    // The line "0" was dropped, so each number now sits one place lower: "1" at 0 and "501" at
    // 500.
    EXPECT_EQ(w.Line(0), "1");
    EXPECT_EQ(w.Line(500), "501");
    for (int i = 0; i < 1000; ++i) w.Append("more");
    EXPECT_EQ(w.Size(), 501u);
}

// TrackWidth returns true when the widest value grew, so an equal width gives false. Clear removes
// lines but keeps the 4500 reached before.
TEST(OutputWindow, WidthTrackerStartsAt4000AndOnlyGrows) {
    COutputWindow w;
    EXPECT_EQ(w.Widest(), 4000);
    EXPECT_FALSE(w.TrackWidth(3999));
    EXPECT_FALSE(w.TrackWidth(4000));
    EXPECT_TRUE(w.TrackWidth(4500));
    w.Clear();
    EXPECT_EQ(w.Widest(), 4500);
}

class WindowFileTest : public ::testing::Test {
protected:
    // A read failure is reported by EXPECT and the test goes on with whatever bytes were read.
    std::string Read(const std::string& path) {
        std::string bytes, error;
        EXPECT_TRUE(ReadWholeFile(path, bytes, error)) << error;
        return bytes;
    }
    test::TempFolder m_Temp{"modem"};
    // Taken from m_Temp, so it must stay declared after it. The folder has to outlive the saves
    // made under this path.
    const std::string m_Dir = m_Temp.Path().string();
};

TEST_F(WindowFileTest, DatedNameAndTwoSavesOnOneDayAppend) {
    // The date is added between the base name and ".txt". A fixed time makes the name predictable,
    // and both saves go to one file.
    const std::string path = DatedFileName(m_Dir + "/ATCommandsBuf", test::FixedTime());
    EXPECT_EQ(path, m_Dir + "/ATCommandsBuf-2023-03-16.txt");

    COutputWindow w;  // the placeholder is saved like any line
    w.Append("AT");
    w.Append("");
    w.Append("\xCE\xCA");  // "ОК" in Windows-1251
    test::RecordingHost host;
    ASSERT_TRUE(SaveWindow(w.Lines(), WindowKind::AtCommands, path, host));
    ASSERT_TRUE(SaveWindow(w.Lines(), WindowKind::AtCommands, path, host));
    // The first bytes are the placeholder in Windows-1251. Each line gets a CR LF, the empty one
    // too, which is why two stand together after AT.
    const std::string once = "\xCD\xE5\xF2 \xE4\xE0\xED\xED\xFB\xF5\r\nAT\r\n\r\n\xCE\xCA\r\n";
    EXPECT_EQ(Read(path), once + once);

    const auto boxes = host.Messages();
    // A save shows two boxes, the question before and the report after, so two saves give four.
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].text, W("Содержимое окна будет сохранено в файл ") + path);
    EXPECT_EQ(boxes[0].icon, MsgIcon::Information);
    EXPECT_EQ(boxes[1].text, W("Содержимое окна сохранено в файл ") + path);
}

// Answers the question before saving with Cancel.
class CancelHost : public test::RecordingHost {
public:
    // The base class still records the box. Cancel is returned just for boxes that offer it, so a
    // plain OK box gets a normal reply.
    MsgResult ShowMessage(const std::string& text, MsgIcon icon, MsgButtons b) override {
        RecordingHost::ShowMessage(text, icon, b);
        return b == MsgButtons::OkCancel ? MsgResult::Cancel : MsgResult::Ok;
    }
};

TEST_F(WindowFileTest, MessagesPerWindowCancelAndAFileThatDoesNotOpen) {
    const struct {
        WindowKind kind;
        const char* base;
        const char* before;
    } kinds[] = {
        {WindowKind::IntegralBuffer, "IntegrBuf", "Интегральный буфер модема будет сохранен в файл "},
        {WindowKind::ModemBuffer, "ModemBuf", "Буфер модема будет сохранен в файл "},
        {WindowKind::AtCommands, "ATCommandsBuf", "Содержимое окна будет сохранено в файл "},
    };
    COutputWindow w;
    for (const auto& k : kinds) {
        EXPECT_STREQ(WindowFileOf(k.kind).base, k.base);
        // A new host per window kind, so the count of one box below belongs to this save.
        CancelHost host;
        const std::string path = m_Dir + "/" + k.base + ".txt";
        EXPECT_FALSE(SaveWindow(w.Lines(), k.kind, path, host));
        // After Cancel there is no second box, no file, and SaveWindow returns false.
        ASSERT_EQ(host.Messages().size(), 1u);
        EXPECT_EQ(host.Messages()[0].text, W(k.before) + path);
        EXPECT_FALSE(std::filesystem::exists(path));
    }

    test::RecordingHost host;
    // The folder does not exist and SaveWindow does not create it, so opening fails after the
    // question was accepted. The second box is then the error in place of the report.
    const std::string missing = m_Dir + "/no-such-folder/IntegrBuf.txt";
    EXPECT_FALSE(SaveWindow(w.Lines(), WindowKind::IntegralBuffer, missing, host));
    const auto boxes = host.Messages();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, W("Файл ") + missing + W(" не открылся"));
    EXPECT_EQ(boxes[1].icon, MsgIcon::Error);
}

// ---- history box -----------------------------------------------------------

TEST(HistoryCombo, AddTrimsMovesRepeatsToTheTopAndKeepsTen) {
    // The arguments are the store section, the key prefix and whether the current text is saved
    // too.
    CHistoryCombo h(kAtHistorySection, kHistoryPrefix, true);
    // Text that is empty after trimming is refused with false and changes nothing.
    EXPECT_FALSE(h.Add(""));
    EXPECT_FALSE(h.Add(" \t "));
    EXPECT_TRUE(h.Items().empty());

    EXPECT_TRUE(h.Add(" AT "));
    EXPECT_EQ(h.Items(), Lines{"AT"});
    EXPECT_EQ(h.EditText(), "AT");
    EXPECT_EQ(h.Selected(), 0);

    // Nine more entries fill the list to ten: "AT+9" on top and the first "AT" at the bottom.
    for (int i = 1; i <= 9; ++i) h.Add("AT+" + std::to_string(i));
    ASSERT_EQ(h.Items().size(), 10u);
    // Moving a repeat up costs no entry, so "AT" keeps the last place until the next new command.
    h.Add("AT+3");  // already there: to the top, not twice
    ASSERT_EQ(h.Items().size(), 10u);
    EXPECT_EQ(h.Items()[0], "AT+3");
    EXPECT_EQ(std::count(h.Items().begin(), h.Items().end(), "AT+3"), 1);
    EXPECT_EQ(h.Items()[9], "AT");

    h.Add("ATI");  // the eleventh pushes the oldest out
    ASSERT_EQ(h.Items().size(), 10u);
    EXPECT_EQ(h.Items()[0], "ATI");
    EXPECT_EQ(std::count(h.Items().begin(), h.Items().end(), "AT"), 0);
}

TEST(HistoryCombo, SaveWritesItemsDropsStaleKeysUpToTheFirstGapAndTheCurrentText) {
    MemoryConfigStore store;
    const std::string s = kAtHistorySection;
    // Five old keys, 0 to 4, then a gap at 5 and 6 before the key set next.
    for (int i = 0; i < 5; ++i) store.SetString(s, "ComboHistory" + std::to_string(i), "old");
    store.SetString(s, "ComboHistory7", "beyond a gap");

    CHistoryCombo h(s, kHistoryPrefix, true);
    h.Add("AT");
    h.Add("ATI");
    h.SetEditText("AT+CSQ");
    // Writes the two items to keys 0 and 1, then removes keys from 2 upwards until one is missing.
    // That is 5, so the key at 7 is not reached and keeps its value.
    h.Save(store);

    EXPECT_EQ(store.GetString(s, "ComboHistory0", ""), "ATI");
    EXPECT_EQ(store.GetString(s, "ComboHistory1", ""), "AT");
    for (const char* gone : {"ComboHistory2", "ComboHistory3", "ComboHistory4"})
        EXPECT_EQ(store.GetString(s, gone, "<none>"), "<none>") << gone;
    EXPECT_EQ(store.GetString(s, "ComboHistory7", ""), "beyond a gap");
    // The key without a number holds the text in the edit field, which SetEditText changed without
    // adding it to the list.
    EXPECT_EQ(store.GetString(s, "ComboHistory", ""), "AT+CSQ");
}

TEST(HistoryCombo, LoadStopsAtAnEmptyValueOrTenAndSelectsTheCurrentText) {
    MemoryConfigStore store;
    const std::string s = kAtHistorySection;
    store.SetString(s, "ComboHistory0", "AT");
    store.SetString(s, "ComboHistory1", "");
    store.SetString(s, "ComboHistory2", "after the gap");
    store.SetString(s, "ComboHistory", "AT");
    CHistoryCombo h(s, kHistoryPrefix, true);
    h.Load(store);
    // The empty value at 1 ends the loading, so the entry at 2 is not seen.
    EXPECT_EQ(h.Items(), Lines{"AT"});
    // The stored current text equals item 0, so that item becomes the selected one.
    EXPECT_EQ(h.Selected(), 0);

    // Eleven values, c0 to c10. Loading replaces the earlier list and stops after ten, which
    // leaves c10 out.
    for (int i = 0; i <= 10; ++i) store.SetString(s, "ComboHistory" + std::to_string(i), "c" + std::to_string(i));
    store.SetString(s, "ComboHistory", "typed");
    h.Load(store);
    EXPECT_EQ(h.Items().size(), 10u);
    EXPECT_EQ(h.Items()[9], "c9");
    // The current text is not among the items: nothing is selected, yet the text still appears in
    // the edit field.
    EXPECT_EQ(h.Selected(), -1);
    EXPECT_EQ(h.EditText(), "typed");
}

// Both boxes use the same key names, so the section alone keeps their entries apart.
TEST(HistoryCombo, SectionsAreApartAndAnEmptyPrefixKeepsTheTextUnderLast) {
    MemoryConfigStore store;
    CHistoryCombo at(kAtHistorySection, kHistoryPrefix, true);
    CHistoryCombo phone(kPhoneHistorySection, kHistoryPrefix, true);
    at.Add("ATI");
    phone.Add("+79160000000");
    at.Save(store);
    phone.Save(store);
    EXPECT_EQ(store.GetString("ComboEditLine", "ComboHistory0", ""), "ATI");
    EXPECT_EQ(store.GetString("PhoneNumbersList", "ComboHistory0", ""), "+79160000000");
    EXPECT_EQ(store.GetString("PhoneNumbersList", "ComboHistory", ""), "+79160000000");

    CHistoryCombo bare("Bare", "", true);
    bare.Add("x");
    bare.Save(store);
    EXPECT_EQ(store.GetString("Bare", "0", ""), "x");
    // With an empty prefix the usual key for the current text would be empty too, so "Last" takes
    // its place.
    EXPECT_EQ(store.GetString("Bare", "Last", ""), "x");

    // With false the items are saved but the current text is not.
    CHistoryCombo noCurrent("NoCurrent", kHistoryPrefix, false);
    noCurrent.Add("y");
    noCurrent.Save(store);
    EXPECT_EQ(store.GetString("NoCurrent", "ComboHistory", "<none>"), "<none>");
}

// ---- terminators -----------------------------------------------------------

TEST(Terminators, BytesCheckMarksAndMenuItems) {
    // Stored values without a terminator of their own, here 9 and 255, send a CR but have no table
    // entry, so no menu item is checked. A stored 0 sends the same CR and does check its item.
    const struct {
        uint8_t lastSymbol;
        std::string bytes;
        int checkedItem;  // 0: none
    } cases[] = {
        {0, "\x0D", 32794}, {1, "\x1A", 32792}, {2, "\x1B", 32793},
        {3, "\x0D\x0A", 32860}, {9, "\x0D", 0}, {255, "\x0D", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(TerminatorBytes(c.lastSymbol)), c.bytes) << int{c.lastSymbol};
        const Terminator* t = TerminatorOf(c.lastSymbol);
        EXPECT_EQ(t ? t->commandId : 0, c.checkedItem) << int{c.lastSymbol};
    }
    // The table follows the menu, not the stored numbers: Ctrl-z is 1, ESC 2, CR 0 and CR LF 3.
    const int order[] = {32792, 32793, 32794, 32860};
    const char* labels[] = {"Ctrl-z", "ESC", "\\r", "\\r\\n"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(kTerminators[i].commandId, order[i]);
        EXPECT_STREQ(kTerminators[i].label, labels[i]);
        // Compares addresses: the result must point into kTerminators itself, not to a copy.
        EXPECT_EQ(TerminatorForCommand(order[i]), &kTerminators[i]);
    }
    EXPECT_EQ(TerminatorForCommand(32809), nullptr);
    // Blanks around the command are kept, as the terminal sends them.
    EXPECT_EQ(AtCommandBytes(" AT ", 3), " AT \x0D\x0A");
}

TEST(Terminators, ACommandThatTheLengthByteCannotCarryIsRefused) {
    std::string why;
    // 254 letters and the CR make 255, the most that one byte can count. With CR LF the same text
    // is 256 and is refused, and the reason names that total.
    EXPECT_TRUE(AtCommandFits(std::string(254, 'A'), 0, why));
    EXPECT_FALSE(AtCommandFits(std::string(254, 'A'), 3, why));  // 256 with CR LF
    EXPECT_NE(why.find("256"), std::string::npos);
    EXPECT_FALSE(AtCommandFits(std::string(255, 'A'), 0, why));
}

// ---- modem error decoder ---------------------------------------------------

TEST(ModemErrorDecoder, FindsTheResultAndExplainsItsCode) {
    // The text may stand anywhere in the line, and an equipment result wins even after a
    // message-service one. A space and a digit must follow the colon. A number too large for 32
    // bits stops at 4294967295, and a code with no table entry gives " Unknown error". Code 0 is a
    // real result, so failure shows in the kind, not in the code. The explanation starts with a
    // space because the window puts it right after the direction mark.
    const struct {
        const char* line;
        ModemErrorKind kind;
        uint32_t code;
        const char* explained;
    } cases[] = {
        {"+CME ERROR: 10", ModemErrorKind::Equipment, 10, " SIM not inserted"},
        {"+CMS ERROR: 999", ModemErrorKind::MessageService, 999, " Unknown error"},
        {"+CMS ERROR: 300 +CME ERROR: 3", ModemErrorKind::Equipment, 3, " operation not allowed"},
        {"12:00    <\\r\\n+CME ERROR: 16\\r\\n", ModemErrorKind::Equipment, 16, " incorrect password"},
        {"+CME ERROR: 0", ModemErrorKind::Equipment, 0, " phone failure"},
        {"+CME ERROR: 150", ModemErrorKind::Equipment, 150, " invalid mobile class"},
        {"+CMS ERROR: 773", ModemErrorKind::MessageService, 773, " SIM file not present"},
        {"+CMS ERROR: 528", ModemErrorKind::MessageService, 528, " Invalid (non-hex) chars inPDU"},
        {"+CME ERROR: 8", ModemErrorKind::Equipment, 8, " Unknown error"},
        {"+CME ERROR: 99999999999999", ModemErrorKind::Equipment, 4294967295u, " Unknown error"},
        {"+CME ERROR: SIM failure", ModemErrorKind::None, 0, ""},
        {"+CME ERROR:10", ModemErrorKind::None, 0, ""},
        {"+CME ERROR: ", ModemErrorKind::None, 0, ""},
        {"OK", ModemErrorKind::None, 0, ""},
        {"", ModemErrorKind::None, 0, ""},
    };
    for (const auto& c : cases) {
        // A new decoder per line, so no result is carried over from the case before.
        CModemErrorDecoder d;
        EXPECT_EQ(d.Parse(c.line), c.kind) << c.line;
        EXPECT_EQ(d.Code(), c.code) << c.line;
        EXPECT_EQ(d.Explain(), c.explained) << c.line;
    }
    // The table sizes catch an entry lost or added by mistake, which the few codes above would
    // miss.
    EXPECT_EQ(EquipmentErrors().size(), 50u);
    EXPECT_EQ(MessageServiceErrors().size(), 58u);
}

}  // namespace
}  // namespace zentavo
