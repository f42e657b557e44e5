// The core's messages in the window's language: formats go through the
// installed translator, then Fill puts the arguments in; without one the
// Russian words come back.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/translate.h"
#include "params/cp1251.h"
#include "params/value_check.h"

namespace zentavo {
namespace {

// Two formats in English; every other text of "core" marked, so a test sees
// which texts went through the translator (and that none of another context
// did).
std::string TestTranslator(const char* context, const char* source) {
    const std::string_view c(context), s(source);
    if (c == "core" && s == "целое число от %1 до %2") return "an integer from %2 down to %1";
    if (c == "core" && s == "одно из: %1") return "one of: %1";
    return "<" + std::string(c) + ":" + std::string(s) + ">";
}

class Translated : public ::testing::Test {
protected:
    void SetUp() override { SetTranslator(TestTranslator); }
    void TearDown() override { SetTranslator(nullptr); }
};

TEST_F(Translated, AFilledMessageUsesTheTranslatedFormatWithItsArguments) {
    // The places may move in a translation; the arguments follow them.
    EXPECT_EQ(CheckSettingValue(1, "x").m_Allowed, "an integer from 65535 down to 0");
    // The listed values are the file's words: the frame is translated, they stay.
    EXPECT_EQ(Cp1251ToUtf8(CheckSettingValue(273, "x").m_Allowed),
              "one of: «Запрещено», «Разрешено»");
    // A text the catalog lacks still goes through it, in its own context.
    EXPECT_EQ(Cp1251ToUtf8(CheckSettingValue(24, "x").m_Allowed),
              "<core:время ЧЧ:ММ от 00:00 до 23:59>");
    EXPECT_EQ(Tr("gui", "Да"), "<gui:Да>");
    // TrCp gives the translation in Windows-1251.
    EXPECT_EQ(TrCp("core", "Нет"), Utf8ToCp1251("<core:Нет>"));
}

TEST_F(Translated, RemovingTheTranslatorGivesTheRussianSourceBack) {
    SetTranslator(nullptr);
    EXPECT_EQ(Tr("core", "одно из: %1"), "одно из: %1");
    EXPECT_EQ(TrCp("core", "Нет"), Utf8ToCp1251("Нет"));
    EXPECT_EQ(Cp1251ToUtf8(CheckSettingValue(1, "x").m_Allowed), "целое число от 0 до 65535");
    EXPECT_EQ(Cp1251ToUtf8(CheckSettingValue(273, "x").m_Allowed),
              "одно из: «Запрещено», «Разрешено»");
}

TEST(Fill, PutsArgumentsOnlyInTheirPlaces) {
    const struct {
        std::string_view format;
        std::initializer_list<std::string_view> args;
        std::string_view filled;
    } cases[] = {
        {"Файл %1 не открылся", {"a.txt"}, "Файл a.txt не открылся"},
        {"%2 - %1", {"x", "y"}, "y - x"},
        {"%1%1", {"ab"}, "abab"},
        {"%1 %2 %3 %4 %5 %6 %7 %8 %9", {"1", "2", "3", "4", "5", "6", "7", "8", "9"},
         "1 2 3 4 5 6 7 8 9"},
        {"%10", {"a"}, "a0"},  // one digit names a place
        // a place without an argument stays as it is
        {"%1 и %2", {"x"}, "x и %2"},
        {"%1", {}, "%1"},
        // %0, %%, a trailing % and other characters after % are no places
        {"%0", {"a"}, "%0"},
        {"100%% %1", {"a"}, "100%% a"},
        {"50%", {"a"}, "50%"},
        {"%", {}, "%"},
        {"%s %d %1", {"a"}, "%s %d a"},
        {"%%1", {"a"}, "%a"},
        // an argument's own places are not filled again
        {"%1 %2", {"%2", "b"}, "%2 b"},
        {"%1", {"%1%1"}, "%1%1"},
        // text without places comes back as it is, empty too
        {"COM порт закрыт", {"a"}, "COM порт закрыт"},
        {"", {"a"}, ""},
        // Windows-1251 bytes pass through untouched
        {"\xCF\xEE\xF0\xF2 %1", {"\xFF"}, "\xCF\xEE\xF0\xF2 \xFF"},
        // an empty argument empties its place
        {"[%1]", {""}, "[]"},
    };
    for (const auto& c : cases) EXPECT_EQ(Fill(c.format, c.args), c.filled) << c.format;
}

}  // namespace
}  // namespace zentavo
