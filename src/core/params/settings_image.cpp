#include "params/settings_image.h"

#include <algorithm>
#include <cstring>

#include "params/cp1251.h"

namespace zentavo {

void SettingsImage::SetDefaults() {
    m_Data.fill(0);
    SetU16(0, 1440);
    m_Data[2] = 5;
    SetU16(73, 10);
    m_Data[75] = 5;
    SetU16(232, 40);
    SetU16(234, 16);
    SetU16(236, 40);
    SetU16(238, 16);
    m_Data[325] = 1;
    m_Data[326] = 16;
    m_Data[327] = 1;
    SetU16(328, 600);
    m_Data[331] = 30;
    for (std::size_t c = 0; c < 4; ++c) SetU16(343 + 51 * c + 17, 10);  // client restart periods
    m_Data[553] = 1;
    static constexpr char kRequest[] = "GET /c-panel/receiver.php?";
    std::memcpy(m_Data.data() + 554, kRequest, sizeof kRequest - 1);
    m_Data[633] = 3;
    m_Data[1623] = 15;
    m_ModemIdText = Utf8ToCp1251("Нет данных");
    m_SignalStrength = 0;
    m_BitErrorRate = 0;
}

}  // namespace zentavo
