// The value rules the file loader and the editors share.
#include <gtest/gtest.h>

#include <string>

#include "params/cp1251.h"
#include "params/image_layout.h"
#include "params/settings_image.h"
#include "params/settings_rows.h"
#include "params/value_check.h"
#include "params/value_format.h"

namespace zentavo {
namespace {

struct Case {
    int m_Id;
    const char* m_Text;  // UTF-8 here
    bool m_Ok;
};

TEST(ValueCheck, EachKindTakesWhatItsFieldHoldsAndNothingElse) {
    const std::string apnMax(layout::kApnServerMax, 'a');
    const Case cases[] = {
        // U16, whole range
        {1, "0", true}, {1, "65535", true}, {1, " 1440 ", true}, {1, "65536", false},
        {1, "99999999", false}, {1, "-5", false}, {1, "+5", false}, {1, "abc", false},
        {1, "12a", false}, {1, "", false}, {1, "1 2", false},
        // U8, and rows whose comments narrow them
        {2, "255", true}, {2, "256", false},
        {30, "254", true}, {30, "255", false},
        {31, "255", true},
        {23, "0", true}, {23, "29", false}, {23, "30", true}, {23, "255", true}, {23, "256", false},
        {212, "0", true}, {212, "1", true}, {212, "2880", true}, {212, "2881", false},
        {207, "15", true}, {207, "16", false},  // the channel's four bits
        // one hexadecimal byte
        {93, "0xff", true}, {93, "0X1A", true}, {93, "7", true}, {93, "0x100", false},
        {93, "0x", false}, {93, "g", false}, {93, "-1", false},
        // IP
        {11, "255.255.255.255", true}, {11, "0.0.0.0", true}, {11, "999.1.2", false},
        {11, "1.2.3", false}, {11, "1.2.3.4.5", false}, {11, "1..2.3", false},
        {11, "1.2.3.256", false}, {11, "1.2.3.4x", false}, {11, "0001.2.3.4", false},
        {255, "8.8.8.8", true}, {255, "8.8.8", false},  // the connections' common DNS
        // MAC
        {89, "FF:ff:00:1:2:3", true}, {89, "GG:00:00:00:00:00", false},
        {89, "00:11:22:33:44", false}, {89, "001:11:22:33:44:55", false},
        // time of day
        {24, "23:59", true}, {24, "0:0", true}, {24, "24:00", false}, {24, "25:99", false},
        {24, "12:60", false}, {24, "1234", false}, {24, "12:", false},
        // phones
        {4, "+79161234567", true}, {4, "", true}, {4, "8(916)abc", false}, {4, "++7", false},
        {4, "7+9", false}, {4, "+", false}, {4, "+7 916", false}, {4, "+79169876543;x", false},
        {114, "123456789012345", true}, {114, "1234567890123456", false},
        {48, "+7916", true}, {48, "x", false},
        // texts: length only
        {115, "Авария на объекте", true}, {122, "123456789012345", true},
        {122, "1234567890123456", false},
        // lists, and "Нет данных" where the program writes it
        {3, "Разрешено", true}, {3, "Maybe", false}, {3, "", false}, {3, "Нет данных", true},
        {273, "Разрешено", true}, {273, "Нет данных", false},  // one bit: every code named
        {74, "Нет данных", true},                              // two bits, three names
        {88, "Заводской", true}, {88, "Нет данных", false},
        {178, "SoftAP", true}, {178, "Нет данных", true}, {178, "softap", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckSettingValue(c.m_Id, Utf8ToCp1251(c.m_Text)).m_Ok, c.m_Ok)
            << "ParamId " << c.m_Id << " \"" << c.m_Text << "\"";
    EXPECT_TRUE(CheckSettingValue(8, apnMax).m_Ok);
    EXPECT_FALSE(CheckSettingValue(8, apnMax + "a").m_Ok);
}

TEST(ValueCheck, SaysWhatIsAllowed) {
    const std::pair<int, const char*> cases[] = {
        {1, "целое число от 0 до 65535"},
        {30, "целое число от 0 до 254"},
        {23, "целое число 0 или от 30 до 255"},
        {24, "время ЧЧ:ММ от 00:00 до 23:59"},
        {11, "IP-адрес: четыре числа от 0 до 255 через точку"},
        {4, "цифры, в начале может стоять '+', не более 63 символов"},
        {115, "не более 31 символов Windows-1251"},
        {3, "одно из: «Запрещено», «Разрешено», «Нет данных»"},
        {273, "одно из: «Запрещено», «Разрешено»"},
    };
    for (auto [id, allowed] : cases)
        EXPECT_EQ(Cp1251ToUtf8(CheckSettingValue(id, "\x01").m_Allowed), allowed) << id;
}

// What the program shows for a fresh board and for a blank one passes.
TEST(ValueCheck, EveryValueTheProgramShowsForAFreshOrBlankBoardPasses) {
    SettingsImage fresh;
    fresh.SetDefaults();
    SettingsImage blank;
    blank.m_Data.fill(0);
    for (SettingsImage* image : {&fresh, &blank}) {
        for (const SettingRow& row : SettingRows()) {
            if (!row.m_Editor) continue;
            const std::string shown = ConvertValue(*image, ConvertDir::FromImage, row.m_Id);
            EXPECT_TRUE(CheckSettingValue(row, shown).m_Ok) << row.m_Id << " \"" << Cp1251ToUtf8(shown) << "\"";
        }
    }
}

TEST(ValueCheck, NumberRangesForEditors) {
    EXPECT_FALSE(SettingNumberRange(*FindSettingRow(11)));
    const auto u16 = SettingNumberRange(*FindSettingRow(1));
    ASSERT_TRUE(u16);
    EXPECT_EQ(u16->m_Max, 65535u);
    const auto lease = SettingNumberRange(*FindSettingRow(212));
    ASSERT_TRUE(lease);
    EXPECT_EQ(lease->m_Min, 1u);
    EXPECT_EQ(lease->m_Max, 2880u);
    EXPECT_TRUE(lease->m_ZeroToo);
}

}  // namespace
}  // namespace zentavo
