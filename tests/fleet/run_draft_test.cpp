// A fleet run drafted from its files: what is refused before anything is
// stored, and the run and numbers made of what passes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "fleet/run_draft.h"
#include "fleet/sha256.h"
#include "params/cp1251.h"
#include "params/settings_image.h"
#include "storage/settings_file.h"

namespace zentavo::fleet {
namespace {

std::string DefaultText() {
    SettingsImage image;
    image.SetDefaults();
    return SettingsText(image);
}

// The default text with one key's value replaced.
std::string WithValue(const std::string& key, const std::string& value) {
    std::string text = DefaultText();
    const std::size_t at = text.find(key + "=");
    if (at == std::string::npos) return {};
    text.replace(at, text.find('\r', at) - at, key + "=" + value);
    return text;
}

TEST(RunDraft, RefusesWhatNoBoardShouldGetAndDraftsTheRest) {
    const std::string text = DefaultText();
    ASSERT_FALSE(text.empty());
    const std::string phones = "+7 (916) 000-00-01\r\n89160000002\r\n";
    const std::vector<std::string> both = {"+79160000001", "89160000002"};
    const struct {
        const char* what;
        std::string name;
        std::string path;
        std::string settings;
        std::string phones;
        DraftRefusal refusal;
        std::string message;
        std::vector<std::string> numbers;
    } cases[] = {
        {"a text file", "n1", "/tmp/a/fleet.dat", text, phones, DraftRefusal::None, "", both},
        // The window once looked for a section in the raw bytes.
        {"a UTF-8 text with its mark", "n1", "fleet.dat", "\xEF\xBB\xBF" + Cp1251ToUtf8(text), phones,
         DraftRefusal::None, "", both},
        {"an image", "n1", "fleet.bin", std::string(SettingsImage::kSize, '\x01'), phones,
         DraftRefusal::None, "", both},
        {"a short image", "n1", "fleet.bin", std::string(10, '\x01'), phones, DraftRefusal::None, "", both},
        {"an image longer than a board's", "n1", "/tmp/a/long.bin",
         std::string(SettingsImage::kSize + 1, '\x01'), phones, DraftRefusal::SettingsValues,
         "файл /tmp/a/long.bin длиннее образа настроек: 1625 байт, образ - 1624 байт", {}},
        {"a value a board cannot hold", "n1", "/tmp/a/wide.dat",
         WithValue("ModemRestartPeriodMinutes", "99999999"), phones, DraftRefusal::SettingsValues,
         "файл настроек /tmp/a/wide.dat не загружен: модем не может хранить эти значения:\n"
         "[Parameters] ModemRestartPeriodMinutes=99999999 (допустимо: целое число от 0 до 65535)", {}},
        {"a text without a section", "n1", "foreign.dat", "not settings\r\n", phones,
         DraftRefusal::NotSettings, "", {}},
        // Bytes that are no text of ours, also when read as UTF-8.
        {"undecodable bytes", "n1", "foreign.dat", "\xFF\xFE[\x00x\x00]\x00", phones,
         DraftRefusal::NotSettings, "", {}},
        {"an empty file", "n1", "fleet.dat", "", phones, DraftRefusal::NotSettings, "", {}},
        {"an empty image", "n1", "fleet.bin", "", phones, DraftRefusal::NotSettings, "", {}},
        {"a file larger than any settings file", "n1", "fleet.bin",
         std::string(kMaxSettingsBytes + 1, '\x01'), phones, DraftRefusal::NotSettings, "", {}},
        {"a name the store does not take", "a b", "fleet.dat", text, phones, DraftRefusal::Name,
         "В имени рассылки допустимы только латинские буквы, цифры и знаки . _ : -", {}},
        {"a name like an option", "-n", "fleet.dat", text, phones, DraftRefusal::Name,
         "Имя рассылки не может начинаться с «-»", {}},
        // The name before the files: a bad name is told whatever the files hold.
        {"a bad name and a bad file", "a b", "fleet.dat", "", "", DraftRefusal::Name,
         "В имени рассылки допустимы только латинские буквы, цифры и знаки . _ : -", {}},
        {"a list without a number", "n1", "fleet.dat", text, "abc\r\n\r\n", DraftRefusal::NoPhones, "", {}},
        {"an empty list", "n1", "fleet.dat", text, "", DraftRefusal::NoPhones, "", {}},
        // The settings before the list.
        {"a bad file and an empty list", "n1", "fleet.dat", "x", "", DraftRefusal::NotSettings, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunRequest request;
        request.m_Name = c.name;
        request.m_SettingsPath = c.path;
        request.m_Settings = c.settings;
        request.m_Phones = c.phones;
        request.m_Now = 1797281224;
        const RunDraft d = DraftRun(request);
        EXPECT_EQ(d.m_Refusal, c.refusal);
        EXPECT_EQ(d.m_Message, c.message);
        EXPECT_EQ(d.m_Phones, c.numbers);
    }
}

// What passes becomes the run as the store keeps it: the file's name, its
// bytes and their hash, the options, the start, active.
TEST(RunDraft, TheRunHoldsTheFileTheOptionsAndTheStart) {
    RunRequest request;
    request.m_Name = "spring:1";
    request.m_SettingsPath = "/tmp/a folder/fleet.dat";
    request.m_Settings = DefaultText();
    request.m_Phones = "89160000001\n";
    request.m_Options.m_Verify = true;
    request.m_Options.m_Canary = 5;
    request.m_Options.m_MaxFailuresPercent = 20;
    request.m_Options.m_FilesFolder = "/srv/files";
    request.m_Options.m_WaitAnswer = 700;
    request.m_Now = 1797281224;
    const RunDraft d = DraftRun(request);
    ASSERT_EQ(d.m_Refusal, DraftRefusal::None) << d.m_Message;
    const RunInfo& r = d.m_Run;
    EXPECT_EQ(r.m_Name, "spring:1");
    EXPECT_EQ(r.m_SettingsName, "fleet.dat");
    EXPECT_EQ(r.m_Settings, request.m_Settings);
    EXPECT_EQ(r.m_SettingsSha256, Sha256Hex(request.m_Settings));
    EXPECT_EQ(r.m_SettingsSha256.size(), 64u);
    EXPECT_TRUE(r.m_Options.m_Verify);
    EXPECT_EQ(r.m_Options.m_Canary, 5);
    EXPECT_EQ(r.m_Options.m_MaxFailuresPercent, 20);
    EXPECT_EQ(r.m_Options.m_FilesFolder, "/srv/files");
    EXPECT_EQ(r.m_Options.m_WaitAnswer, 700u);
    EXPECT_EQ(r.m_Status, RunStatus::Active);
    EXPECT_EQ(r.m_Created, 1797281224);
    EXPECT_EQ(d.m_Phones, std::vector<std::string>{"89160000001"});
    EXPECT_TRUE(d.m_Refused.empty());
}

// Refused lines are kept with their numbers, whether or not a number is left.
TEST(RunDraft, RefusedLinesKeepTheirLineNumbers) {
    RunRequest request;
    request.m_Name = "n1";
    request.m_SettingsPath = "fleet.dat";
    request.m_Settings = DefaultText();
    for (const std::string& list : {std::string("89160000001\r\n12ab\r\n\r\n89160000002\r\n-\r\n"),
                                    std::string("12ab\r\n\r\n\r\n-\r\n")}) {
        SCOPED_TRACE(list);
        request.m_Phones = list;
        const RunDraft d = DraftRun(request);
        ASSERT_EQ(d.m_Refused.size(), 2u);
        EXPECT_EQ(d.m_Refused[0].m_Line, list.starts_with("12ab") ? 1 : 2);
        EXPECT_EQ(d.m_Refused[0].m_Text, "12ab");
        EXPECT_EQ(d.m_Refused[1].m_Line, list.starts_with("12ab") ? 4 : 5);
        EXPECT_EQ(d.m_Refused[1].m_Text, "-");
        EXPECT_EQ(d.m_Refusal, d.m_Phones.empty() ? DraftRefusal::NoPhones : DraftRefusal::None);
    }
}

// Without a name the run is named by its start in local time.
TEST(RunDraft, TheDefaultNameIsTheLocalStart) {
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    EXPECT_EQ(DefaultRunName(1797281224), "2026-12-14_20-47-04");
    ::setenv("TZ", "MSK-3", 1);
    ::tzset();
    EXPECT_EQ(DefaultRunName(1797281224), "2026-12-14_23-47-04");
    RunRequest request;
    request.m_SettingsPath = "fleet.dat";
    request.m_Settings = DefaultText();
    request.m_Phones = "89160000001\n";
    request.m_Now = 1797281224;
    const RunDraft d = DraftRun(request);
    EXPECT_EQ(d.m_Refusal, DraftRefusal::None) << d.m_Message;
    EXPECT_EQ(d.m_Run.m_Name, "2026-12-14_23-47-04");
    ::unsetenv("TZ");
    ::tzset();
}

}  // namespace
}  // namespace zentavo::fleet
