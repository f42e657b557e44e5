// Group mode, the phone-list commands and the stop request, over a scratch
// program folder and an in-memory configuration store.
#include <gtest/gtest.h>

#include <filesystem>

#include "params/cp1251.h"
#include "remote/group_setup.h"
#include "remote/phone_list.h"
#include "support/temp_folder.h"

namespace zentavo {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;
using Rows = std::vector<std::string>;

// Builds the setup over an in-memory store and a scratch program folder. A test first puts its
// keys into m_Store, then calls Make; m_Setup is null until then.
class GroupSetupTest : public ::testing::Test {
protected:
    GroupSetupTest() {
        m_Config.SetProgramFolder(m_Dir.Path().string());
        // The daily log file goes into files/Log under the program folder, so that folder has to
        // exist before a first line is logged.
        std::filesystem::create_directories(m_Dir.Path() / "files" / "Log");
    }
    Rows Texts() const {
        Rows out;
        for (const auto& l : m_Setup->m_Log.Lines()) out.push_back(Cp1251ToUtf8(l.substr(23)));
        return out;
    }
    // The order counts: the keys are read from the store first, because StartUp acts on the
    // configuration as it then stands. Keys set in the store after this call are not seen by
    // StartUp.
    void Make() {
        m_Config.ReadKeys();
        m_Setup = std::make_unique<CGroupSetup>(m_Config);
        m_Setup->StartUp();
    }

    TempFolder m_Dir;
    MemoryConfigStore m_Store;
    // Holds a pointer to m_Store, which is therefore declared before it; m_Setup, which uses the
    // configuration, comes last and is destroyed first.
    CProgramConfig m_Config{&m_Store, nullptr};
    std::unique_ptr<CGroupSetup> m_Setup;
};

TEST_F(GroupSetupTest, StartUpWithGroupModeOffShowsPlaceholdersAndLogsNothing) {
    Make();
    EXPECT_FALSE(m_Setup->GroupMode());
    EXPECT_EQ(m_Setup->m_Rows, PhonePlaceholderRows());
    EXPECT_TRUE(m_Setup->m_Log.Lines().empty());
}

TEST_F(GroupSetupTest, StartUpWithGroupModeOnLoadsTheLastListAndLogsTheModeLine) {
    const std::string list = m_Dir.File("номера.txt");
    WriteBytes(list, "+79161234567\r\n8 916\r\n");
    m_Store.SetInt(kConfigSection, "ManyPhonesCheck", 1);
    // The store keeps the path in CP1251, while ListPath and the file helpers work with UTF-8; the
    // Cyrillic file name exercises that conversion.
    m_Store.SetString(kConfigSection, "PhoneNumbersFileName", Utf8ToCp1251(list));
    Make();
    EXPECT_TRUE(m_Setup->GroupMode());
    EXPECT_EQ(m_Setup->m_Rows, (Rows{"+79161234567", "8 916"}));
    const Rows t = Texts();
    // One line for the loaded file, one warning for "8 916" with its blank, and then the mode
    // line: the list is loaded before the mode is announced.
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0], "Номера телефонов считаны из файла: " + list);
    EXPECT_NE(t[1].find("Строка 2 "), std::string::npos) << t[1];  // kept, with a warning
    EXPECT_EQ(t[2], "Включен режим настройки группы модемов");
    // The day's log file holds the same lines.
    const auto path = m_Setup->m_Log.FilePath();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The date is left out because the setup is given no fixed clock here.
    EXPECT_EQ(path.rfind(m_Dir.File("files/Log/LoadManyModemSettings-"), 0), 0u) << path;
    EXPECT_NE(ReadBytes(path).find(Utf8ToCp1251("Включен режим настройки группы модемов\r\n")),
              std::string::npos);
}

TEST_F(GroupSetupTest, StartUpWithAListThatDoesNotLoadShowsPlaceholders) {
    m_Store.SetInt(kConfigSection, "ManyPhonesCheck", 1);
    m_Store.SetString(kConfigSection, "PhoneNumbersFileName", Utf8ToCp1251(m_Dir.File("gone")));
    Make();
    EXPECT_EQ(m_Setup->m_Rows, PhonePlaceholderRows());
    // At start-up a list that cannot be read is passed over without a log line; only the
    // placeholders show it.
    EXPECT_EQ(Texts(), Rows{"Включен режим настройки группы модемов"});
}

TEST_F(GroupSetupTest, ToggleFlipsTheModeAndTheKeyButNotDuringARun) {
    Make();
    ASSERT_TRUE(m_Setup->ToggleMode());
    EXPECT_TRUE(m_Setup->GroupMode());
    EXPECT_EQ(m_Store.GetInt(kConfigSection, "ManyPhonesCheck", -1), 1);
    EXPECT_EQ(Texts(), Rows{"Включен режим настройки группы модемов"});

    // Starting the state by hand stands in for a run, so no modem steps are needed.
    ASSERT_TRUE(m_Setup->m_State.TryStart());
    EXPECT_FALSE(m_Setup->ToggleMode());
    EXPECT_TRUE(m_Setup->RequestStop());
    // Still refused after the stop request, since the run is not over until Finish.
    EXPECT_FALSE(m_Setup->ToggleMode());
    EXPECT_TRUE(m_Setup->GroupMode());
    m_Setup->m_State.Finish();

    ASSERT_TRUE(m_Setup->ToggleMode());
    EXPECT_FALSE(m_Setup->GroupMode());
    EXPECT_EQ(m_Store.GetInt(kConfigSection, "ManyPhonesCheck", -1), 0);
    // The last line is still the one from the stop request, so switching the mode off logs nothing
    // of its own.
    EXPECT_EQ(Texts().back(),
              "Дана команда завершения передачи настроек группе модемов. Дождитесь её выполнения");
    EXPECT_EQ(m_Setup->m_Rows, PhonePlaceholderRows());  // the list is not reloaded
}

TEST_F(GroupSetupTest, StopActsOnlyWhileRunning) {
    Make();
    m_Setup->ToggleMode();
    EXPECT_FALSE(m_Setup->RequestStop());
    // The single line is the one from switching the mode on; a refused stop adds none.
    EXPECT_EQ(Texts().size(), 1u);
}

TEST_F(GroupSetupTest, OpenAndSaveStoreThePathAndAnswerWithTheirBoxes) {
    Make();
    // Group mode has to be on, or the log line checked after saving would not be written.
    m_Setup->ToggleMode();
    const std::string list = m_Dir.File("list.txt");
    WriteBytes(list, "1\n2\n");
    GroupBox box = m_Setup->OpenList(list);
    EXPECT_EQ(box.m_Icon, MsgIcon::Information);
    EXPECT_EQ(Cp1251ToUtf8(box.m_Text), "Настройки модема считаны из файла " + list);
    EXPECT_EQ(m_Setup->m_Rows, (Rows{"1", "2"}));
    EXPECT_EQ(m_Setup->ListPath(), list);
    EXPECT_EQ(m_Store.GetString(kConfigSection, "PhoneNumbersFileName", ""), list);

    const std::string out = m_Dir.File("out.txt");
    // The rows to save are passed in and written with CRLF ends. They do not replace m_Rows, which
    // still holds 1 and 2 after this.
    box = m_Setup->SaveList(out, {"3"});
    EXPECT_EQ(Cp1251ToUtf8(box.m_Text), "Номера телефонов записаны в файл " + out);
    EXPECT_EQ(ReadBytes(out), "3\r\n");
    EXPECT_EQ(Texts().back(), "Номера телефонов записаны в файл: " + out);
    EXPECT_EQ(m_Setup->ListPath(), out);

    const std::string missing = m_Dir.File("missing.txt");
    box = m_Setup->OpenList(missing);
    EXPECT_EQ(box.m_Icon, MsgIcon::Error);
    EXPECT_EQ(Cp1251ToUtf8(box.m_Text),
              "Ошибка чтения из файла " + missing + " - No such file or directory");
    EXPECT_EQ(m_Setup->m_Rows, (Rows{"1", "2"}));  // a failed load keeps the list
    EXPECT_EQ(m_Setup->ListPath(), missing);      // the key follows the dialog's choice
}

}  // namespace
}  // namespace zentavo
