// Reading a fleet run's phone list and checking its name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fleet/fleet_phones.h"

namespace zentavo::fleet {
namespace {

TEST(FleetPhones, OneLineATable) {
    struct Case {
        const char* line;
        const char* number;  // nullptr: refused
    };
    // The longest accepted entries have 40 characters after the separators are dropped, whether
    // all are digits or one is the plus. A line of separators alone is refused, unlike a blank
    // one, which is skipped.
    const Case cases[] = {
        {"+7 (912) 345-67.89", "+79123456789"},
        {"\t89123456789  ", "89123456789"},
        {"8-800-(555)-35-35", "88005553535"},
        {"0", "0"},
        {"-+7 1", "+71"},  // a dash before the plus is a separator
        {"1234567890123456789012345678901234567890", "1234567890123456789012345678901234567890"},
        {"+123456789012345678901234567890123456789", "+123456789012345678901234567890123456789"},
        {"12345678901234567890123456789012345678901", nullptr},  // 41 digits
        {"++7912", nullptr},
        {"7912+", nullptr},
        {"+", nullptr},
        {"- . ()", nullptr},
        {"79l2", nullptr},
        {"7912;", nullptr},
        {"[7912]", nullptr},
        {"7912\r1", nullptr},
        {"\xEF\xBB\xBF" "7912", nullptr},  // a BOM only counts at the start of the file
        {"７９１２", nullptr},              // full-width digits
    };
    for (const auto& c : cases) {
        const FleetPhones got = ReadFleetPhones(std::string("1\n") + c.line + "\n");
        if (c.number) {
            EXPECT_EQ(got.m_Phones, (std::vector<std::string>{"1", c.number})) << c.line;
            EXPECT_TRUE(got.m_Refused.empty()) << c.line;
        } else {
            EXPECT_EQ(got.m_Phones, std::vector<std::string>{"1"}) << c.line;
            // Stops the test before the refused list is indexed, so the cases after a failing one
            // do not run. The text compared below is the raw line, with nothing stripped from
            // inside it.
            ASSERT_EQ(got.m_Refused.size(), 1u) << c.line;
            EXPECT_EQ(got.m_Refused[0].m_Line, 2) << c.line;
            EXPECT_EQ(got.m_Refused[0].m_Text, c.line);
        }
    }
}

TEST(FleetPhones, AFileWithBomCrLfBlankLinesAndRepeats) {
    const FleetPhones got = ReadFleetPhones(
        "\xEF\xBB\xBF+7 912 000-00-01\r\n"
        "\r\n"
        "   \n"
        "abc\r\n"
        "+79120000001\n"
        "8 912 000 00 02\n"
        "+7(912)0000001\r\n"
        "89120000002");  // no line end at the end
    EXPECT_EQ(got.m_Phones, (std::vector<std::string>{"+79120000001", "89120000002"}));
    EXPECT_EQ(got.m_Duplicates, 3);
    ASSERT_EQ(got.m_Refused.size(), 1u);
    EXPECT_EQ(got.m_Refused[0].m_Line, 4);
    EXPECT_EQ(got.m_Refused[0].m_Text, "abc");
    EXPECT_EQ(RefusedLineText(got.m_Refused[0]), "Строка 4: «abc» — не номер телефона");

    EXPECT_TRUE(ReadFleetPhones("").m_Phones.empty());
    EXPECT_TRUE(ReadFleetPhones("\xEF\xBB\xBF\r\n\n").m_Refused.empty());
    // "8912" and "+8912" are different numbers to a modem.
    EXPECT_EQ(ReadFleetPhones("8912\n+8912\n").m_Phones.size(), 2u);
}

TEST(FleetRunNames, GoodAndRefused) {
    // The last name has exactly 64 characters, the longest allowed; the refused table starts one
    // above it with 65.
    for (const char* good : {"a", "run-2026-01-02T10:00:00", "A.b_c:9-", "x-",
                             "1234567890123456789012345678901234567890123456789012345678901234"})
        EXPECT_EQ(RunNameProblem(good), "") << good;
    const std::pair<std::string, const char*> refused[] = {
        {"", "Имя рассылки пустое"},
        {std::string(65, 'a'), "Имя рассылки длиннее 64 знаков"},
        {"-run", "Имя рассылки не может начинаться с «-»"},
        {"my run", "В имени рассылки допустимы только латинские буквы, цифры и знаки . _ : -"},
        {"рассылка", "В имени рассылки допустимы только латинские буквы, цифры и знаки . _ : -"},
        {"a/b", "В имени рассылки допустимы только латинские буквы, цифры и знаки . _ : -"},
        {std::string("a\0b", 3),
         "В имени рассылки допустимы только латинские буквы, цифры и знаки . _ : -"},
    };
    for (const auto& [name, why] : refused) EXPECT_EQ(RunNameProblem(name), why) << name;
}

}  // namespace
}  // namespace zentavo::fleet
