// The phone-list file: reading rules, writing, messages, the number check.
#include <gtest/gtest.h>

#include <filesystem>

#include "params/cp1251.h"
#include "remote/phone_list.h"
#include "support/temp_folder.h"

namespace zentavo {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;
using Rows = std::vector<std::string>;

// Pins down how phone lists are read, written, checked and turned into dialable numbers. Bytes
// from a file become rows in ParsePhoneList and go back through PhoneListText; LoadPhoneList and
// SavePhoneList do the same against real files and report failures through a message string.
// Parsing accepts whatever text a row holds, so validity is a separate question, put to
// IsPhoneNumber and DialNumberOf. The file tests each build their own TempFolder, so no test
// depends on another's files.
TEST(PhoneListParse, Rules) {
    const std::string l127(127, '7');
    const std::string l126(126, '6');
    struct Case {
        const char* what;
        // A std::string rather than a char pointer, because the binary case contains a zero byte;
        // its explicit lengths, 4 in and 3 out, keep that byte from ending the text.
        std::string bytes;
        Rows rows;
    };
    const Case cases[] = {
        {"empty file", "", {}},
        {"CR LF lines", "+79161234567\r\n89031112233\r\n", {"+79161234567", "89031112233"}},
        {"LF only, last line without an end", "1\n2", {"1", "2"}},
        {"empty and CR-only lines skipped", "\r\n\n1\r\n\r\r\n2\n\n", {"1", "2"}},
        {"lone CR inside a line is dropped", "12\r34\n", {"1234"}},
        {"126 characters and LF: one row", l126 + "\n", {l126}},
        {"127 characters then CR LF: the line end is a piece of its own", l127 + "\r\n9\n",
         {l127, "9"}},
        {"300 characters: 127 at a time", std::string(300, '5'),
         {std::string(127, '5'), std::string(127, '5'), std::string(46, '5')}},
        {"binary bytes are kept", std::string("\x00\x01\xff\n", 4), {std::string("\x00\x01\xff", 3)}},
        {"blanks are kept", " 1 \n", {" 1 "}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParsePhoneList(c.bytes), c.rows) << c.what;
}

TEST(PhoneListParse, WrittenTextReadsBackTheSameRows) {
    // The lengths sit on the edge of the 127-character piece. After 127 characters the CR LF is
    // left over as an empty piece and skipped; after 126 the CR still fits and only the LF is
    // left. Neither may add a row.
    const Rows rows = {"+79161234567", std::string(127, '1'), std::string(126, '2'), "x"};
    EXPECT_EQ(PhoneListText(rows),
              "+79161234567\r\n" + std::string(127, '1') + "\r\n" + std::string(126, '2') +
                  "\r\nx\r\n");
    EXPECT_EQ(ParsePhoneList(PhoneListText(rows)), rows);
}

TEST(PhoneList, PlaceholderRows) {
    EXPECT_EQ(PhonePlaceholderRows(),
              (Rows{"\xcd\xe5\xf2 \xe4\xe0\xed\xed\xfb\xf5...", "\xcd\xe5\xf2 \xe4\xe0\xed\xed\xfb\xf5...",
                    "\xcd\xe5\xf2 \xe4\xe0\xed\xed\xfb\xf5...", "..."}));
}

TEST(PhoneList, NumberCheck) {
    struct Case {
        const char* row;
        bool ok;
    };
    // One optional leading plus, then at least one digit and nothing else. There is no minimum
    // length, so "0" passes, while separators fail here even though DialNumberOf drops them.
    const Case cases[] = {
        {"+79161234567", true}, {"89161234567", true}, {"0", true},
        {"", false},            {"+", false},          {"++7916", false},
        {"7916+", false},       {"+7 916", false},     {"8-916", false},
        {"...", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsPhoneNumber(c.row), c.ok) << c.row;
    EXPECT_FALSE(IsPhoneNumber(PhonePlaceholderRows()[0]));
}

TEST(PhoneList, DialNumberDropsSeparatorsAndRefusesTheRest) {
    // Blanks, tabs, hyphens, dots and parentheses go first, and the plus rule applies to what
    // remains: "+ 7" becomes "+7", but "7+916" is refused. An empty result means refusal, so a
    // blank row and a malformed one look the same to the caller.
    const std::pair<const char*, const char*> cases[] = {
        {"+79161234567", "+79161234567"},
        {"+7 916 987-65-43", "+79169876543"},
        {"8 (916) 987.65.43", "89169876543"},
        {"\t+7-916\t", "+7916"},
        {"", ""},
        {"   ", ""},
        {"-.()", ""},
        {"+", ""},
        {"+ 7", "+7"},
        {"7+916", ""},
        {"++7916", ""},
        {"+79169876543;comment", ""},
        {"+7916W123", ""},
        {"9,,,1", ""},
        {"\xCD\xE5\xF2", ""},
    };
    for (auto [row, number] : cases) EXPECT_EQ(DialNumberOf(row), number) << row;
    // The limit counts the plus but not dropped separators, and a number one digit too long gives
    // an empty string instead of a shortened one.
    EXPECT_EQ(DialNumberOf(std::string(kDialNumberMax, '1')), std::string(kDialNumberMax, '1'));
    EXPECT_EQ(DialNumberOf("+" + std::string(kDialNumberMax - 1, '1')).size(), kDialNumberMax);
    EXPECT_EQ(DialNumberOf(std::string(kDialNumberMax + 1, '1')), "");
    EXPECT_EQ(DialNumberOf("1 " + std::string(kDialNumberMax - 1, '1')).size(), kDialNumberMax);
}

TEST(PhoneListFile, LoadReplacesRowsAndSaveWritesCrLf) {
    TempFolder dir;
    const std::string path = dir.File("phones.txt");
    WriteBytes(path, "+79161234567\r\n\r\n89031112233");
    Rows rows = {"old"};
    std::string message;
    ASSERT_TRUE(LoadPhoneList(path, rows, message));
    EXPECT_EQ(rows, (Rows{"+79161234567", "89031112233"}));

    const std::string out = dir.File("left.txt");
    ASSERT_TRUE(SavePhoneList(out, rows, message));
    EXPECT_EQ(ReadBytes(out), "+79161234567\r\n89031112233\r\n");
    // The file still holds two rows from the save above, so reading back nothing shows that saving
    // replaces the content rather than appending.
    ASSERT_TRUE(SavePhoneList(out, {}, message));
    EXPECT_EQ(ReadBytes(out), "");
}

TEST(PhoneListFile, FailuresLeaveRowsAndSayWhy) {
    TempFolder dir;
    Rows rows = {"kept"};
    std::string message;
    const std::string missing = dir.File("missing.txt");
    EXPECT_FALSE(LoadPhoneList(missing, rows, message));
    // Messages are CP1251 bytes, converted here to compare with the UTF-8 literals.
    EXPECT_EQ(Cp1251ToUtf8(message),
              "Ошибка чтения из файла " + missing + " - No such file or directory");
    EXPECT_FALSE(LoadPhoneList("", rows, message));
    EXPECT_EQ(Cp1251ToUtf8(message), "Ошибка чтения из файла  - No such file or directory");
    EXPECT_FALSE(LoadPhoneList(dir.Path().string(), rows, message));  // a folder
    // Checked once after three failed loads, so none of them may clear or change the caller's
    // rows.
    EXPECT_EQ(rows, Rows{"kept"});

    const std::string nowhere = dir.File("no/such/folder.txt");
    EXPECT_FALSE(SavePhoneList(nowhere, rows, message));
#ifdef _WIN32
    // The system's own words follow; Windows words them its way.
    EXPECT_EQ(Cp1251ToUtf8(message).rfind("Ошибка записи в файл " + nowhere + " - ", 0), 0u);
#else
    EXPECT_EQ(Cp1251ToUtf8(message), "Ошибка записи в файл " + nowhere +
                                         " - No such file or directory");
#endif
    // A failed save must not create the missing parent folders or the file.
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

TEST(PhoneListFile, Texts) {
    EXPECT_EQ(Cp1251ToUtf8(PhoneListLoadedLine("/tmp/a.txt")),
              "Номера телефонов считаны из файла: /tmp/a.txt");
    EXPECT_EQ(Cp1251ToUtf8(PhoneListLoadedBox("/tmp/a.txt")),
              "Настройки модема считаны из файла /tmp/a.txt");
    EXPECT_EQ(Cp1251ToUtf8(PhoneListSavedLine("/tmp/a.txt")),
              "Номера телефонов записаны в файл: /tmp/a.txt");
    EXPECT_EQ(Cp1251ToUtf8(PhoneListSavedBox("/tmp/a.txt")),
              "Номера телефонов записаны в файл /tmp/a.txt");
    // The row index counts from zero but the message from one, so 2 reads as 3.
    const std::string w = Cp1251ToUtf8(PhoneRowWarning(2, "8-916"));
    EXPECT_NE(w.find("Строка 3 "), std::string::npos) << w;
    EXPECT_EQ(w.substr(w.size() - 5), "8-916");
}

}  // namespace
}  // namespace zentavo
