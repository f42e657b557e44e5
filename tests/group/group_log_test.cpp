// The group log: line form, window limit, the daily file, group mode off.
#include <gtest/gtest.h>

#include <filesystem>

#include "group_test_util.h"
#include "params/cp1251.h"
#include "remote/group_log.h"
#include "support/temp_folder.h"

namespace zentavo {
namespace {

using test::ReadBytes;
using test::TempFolder;

std::time_t At(int year, int mon, int day, int h, int m, int s) {
    return test::LocalAt(year, mon, day, h, m, s);
}

class GroupLogTest : public ::testing::Test {
protected:
    // Path stem only: the log adds the date and extension itself, so the first line of 5 March
    // 2024 goes to LoadManyModemSettings-2024-03-05.txt in the scratch folder.
    std::string Prefix() const { return m_Dir.File("LoadManyModemSettings"); }
    TempFolder m_Dir;
    // The clock lambdas capture this and read the field at each call, so a test moves the log's
    // time just by assigning here.
    std::time_t m_Now = At(2024, 3, 5, 14, 7, 9);
};

TEST_F(GroupLogTest, LineIsTimeFourBlanksAndTextWithoutLineEnds) {
    CGroupLog log(Prefix(), [this] { return m_Now; });
    std::vector<std::string> sunk;
    log.SetSink([&](const std::string& l) { sunk.push_back(l); });
    log.SetEnabled(true);
    log.Log(Utf8ToCp1251("Подключение к модему номер +7916\r\n"));
    // Line ends inside the text are dropped, not turned into blanks, so the three letters close up
    // to "abc". One call thus stays one line in the window and in the file.
    log.Log("a\rb\nc");
    // An empty text is still a line: the stamp and its four blanks, with nothing after them.
    log.Log("");
    const std::vector<std::string> want = {
        "05.03.2024 14:07:09    " + Utf8ToCp1251("Подключение к модему номер +7916"),
        "05.03.2024 14:07:09    abc",
        "05.03.2024 14:07:09    ",
    };
    EXPECT_EQ(log.Lines(), want);
    EXPECT_EQ(sunk, want);
}

TEST_F(GroupLogTest, WindowKeepsTheLastHundredLines) {
    CGroupLog log("", [this] { return m_Now; });
    log.SetEnabled(true);
    // Texts 0 to 249 go in and the window holds 100, so the oldest one left is 250 - 100 = 150.
    for (int i = 0; i < 250; ++i) log.Log(std::to_string(i));
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_EQ(lines.front(), "05.03.2024 14:07:09    150");
    EXPECT_EQ(lines.back(), "05.03.2024 14:07:09    249");
}

TEST_F(GroupLogTest, DailyFileOpenedAtFirstLineKeptAcrossMidnight) {
    {
        CGroupLog log(Prefix(), [this] { return m_Now; });
        log.SetEnabled(true);
        // Switching the log on opens nothing; the path is known only once a first line has been
        // logged.
        EXPECT_TRUE(log.FilePath().empty());
        log.Log("one");
        m_Now = At(2024, 3, 6, 0, 0, 1);  // the next day: still the first day's file
        log.Log("two");
        EXPECT_EQ(log.FilePath(), m_Dir.File("LoadManyModemSettings-2024-03-05.txt"));
        // Readable while the log still holds it open: every line is flushed.
        EXPECT_EQ(ReadBytes(log.FilePath()),
                  "05.03.2024 14:07:09    one\r\n06.03.2024 00:00:01    two\r\n");
    }
    // The line stamped 6 March went into the file of 5 March, so no second file may exist before
    // the next log writes.
    EXPECT_FALSE(std::filesystem::exists(m_Dir.File("LoadManyModemSettings-2024-03-06.txt")));
    // A later program run appends to the day's file.
    CGroupLog again(Prefix(), [] { return At(2024, 3, 6, 9, 0, 0); });
    again.SetEnabled(true);
    again.Log("three");
    EXPECT_EQ(ReadBytes(m_Dir.File("LoadManyModemSettings-2024-03-06.txt")),
              "06.03.2024 09:00:00    three\r\n");
}

TEST_F(GroupLogTest, GroupModeOffLogsNothingAndOpensNoFile) {
    CGroupLog log(Prefix(), [this] { return m_Now; });
    int sunk = 0;
    log.SetSink([&](const std::string&) { ++sunk; });
    log.Log("while off");
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(sunk, 0);
    // The prefix is usable here, so an empty folder shows that it is the switch that holds the
    // file back.
    EXPECT_TRUE(std::filesystem::is_empty(m_Dir.Path()));
    log.SetEnabled(true);
    log.Log("on");
    // Switching off stops new lines but leaves the window's earlier ones, so "on" is still there
    // at the end.
    log.SetEnabled(false);
    log.Log("off again");
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"05.03.2024 14:07:09    on"});
}

TEST_F(GroupLogTest, FileThatCannotBeOpenedIsSaidOnceAndTheWindowGoesOn) {
    // The log does not create the missing folder, so opening the daily file fails.
    CGroupLog log(m_Dir.File("no-such-folder/LoadManyModemSettings"), [this] { return m_Now; });
    log.SetEnabled(true);
    log.Log("one");
    log.Log("two");
    const auto lines = log.Lines();
    // One error line plus the two texts. The error comes first because the file is opened before
    // the first line is shown, and the second line does not repeat it.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(Cp1251ToUtf8(lines[0]).find("Ошибка открытия файла "), std::string::npos);
    EXPECT_NE(lines[0].find("LoadManyModemSettings-2024-03-05.txt - "), std::string::npos);
    EXPECT_EQ(lines[1], "05.03.2024 14:07:09    one");
    EXPECT_EQ(lines[2], "05.03.2024 14:07:09    two");
    EXPECT_FALSE(log.FileError().empty());
}

}  // namespace
}  // namespace zentavo
