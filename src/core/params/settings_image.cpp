/*
 * Fills a settings record with its starting values: zeroes first, then the fields whose default is
 * not zero, then the three values kept beside the record.
 */
#include "params/settings_image.h"

#include <algorithm>
#include <cstring>

#include "params/cp1251.h"
#include "params/image_layout.h"

namespace zentavo {

using namespace layout;

// Fails the build if the layout's last field no longer ends the record, so offsets and kSize
// cannot drift apart.
static_assert(kLastBoardField + 1 == SettingsImage::kSize);

void SettingsImage::SetDefaults() {
    m_Data.fill(0);
    SetU16(kModemRestart, 1440);
    m_Data[kGsmInactivity] = 5;
    SetU16(kTcpServerRestart, 10);
    m_Data[kTcpInactivity] = 5;
    SetU16(kStdTimeouts, 40);
    SetU16(kStdTimeouts + 2, 16);
    SetU16(kTcpTimeouts, 40);
    SetU16(kTcpTimeouts + 2, 16);
    m_Data[kPowerSmsBoard1] = 1;
    m_Data[kPowerSmsBoard2] = 16;
    m_Data[kPowerSmsSending] = 1;
    SetU16(kPowerSmsDelay, 600);
    m_Data[kPowerSmsInterval] = 30;
    for (std::size_t c = 0; c < 4; ++c)  // client restart periods
        SetU16(kTcpRecord0 + kTcpRecordSize * c + kTcpRestart, 10);
    m_Data[kNodeFlags] = 1;
    static constexpr char kRequest[] = "GET /c-panel/receiver.php?";
    // Copied without its terminator; the zero fill above supplies the NUL after it.
    std::memcpy(m_Data.data() + kHostRequest, kRequest, sizeof kRequest - 1);
    m_Data[kImmediateMasks + 1] = 3;  // from the system block's inputs
    m_Data[kLastBoardField] = 15;
    m_ModemIdText = Utf8ToCp1251("Нет данных");
    m_SignalStrength = 0;
    m_BitErrorRate = 0;
}

}  // namespace zentavo
