/*
 * Builds one fixed settings image in place for tests. It first resets the image to its defaults,
 * then walks the blocks and overwrites them at the offsets named in the layout namespace. Text
 * goes in as raw bytes, with a separate length byte in some blocks and zero padding in others.
 * Many number blocks take values computed from the byte's position or the record's index, so a
 * shifted byte or a swapped record shows up in a comparison.
 */
#pragma once
// A settings image with a value other than the default in every block (the
// SMS centre number excepted: a board cannot report it).
#include <cstring>
#include <string>

#include "params/image_layout.h"
#include "params/settings_image.h"

namespace zentavo::test {

inline void FillNonDefault(SettingsImage& img) {
    using namespace layout;
    // Has to come first: it would wipe the values set below, and fields not written below keep
    // what it gives them.
    img.SetDefaults();
    img.SetU16(kModemRestart, 720);
    img.m_Data[kGsmInactivity] = 9;
    img.m_Data[kTcpMode] = 1;
    img.m_Data[kOfficePhoneLen] = 12;
    std::memcpy(&img.m_Data[kOfficePhone], "+79161234567", 12);
    for (uint8_t i = 0; i < 4; ++i) img.m_Data[kCurrentIp + i] = i == 0 ? 10 : i;
    img.SetU16(kTcpServerRestart, 33);
    img.m_Data[kTcpInactivity] = 44;
    // The three texts are stored end to end with no separator, so these lengths alone tell where
    // one stops: 15 + 3 + 4 = 22, the size copied below. Change a text and both its length and
    // that total must follow.
    img.m_Data[kApnServerLen] = 15; img.m_Data[kApnUserLen] = 3; img.m_Data[kApnPasswordLen] = 4;
    std::memcpy(&img.m_Data[kApnTexts], "internet.mts.ruusrpass", 22);
    img.SetU16(kServerPort, 2020);
    img.m_Data[kAtMode] = 1; img.m_Data[kTimeoutsMode] = 1;
    img.SetU16(kStdTimeouts, 41); img.SetU16(kStdTimeouts + 2, 17);
    img.SetU16(kTcpTimeouts, 42); img.SetU16(kTcpTimeouts + 2, 18);
    img.m_Data[kPeriodicSmsDays] = 30; img.m_Data[kPeriodicSmsHour] = 13;
    img.m_Data[kPeriodicSmsMinute] = 45; img.m_Data[kPeriodicSmsPhoneLen] = 3;
    std::memcpy(&img.m_Data[kPeriodicSmsPhone], "911", 3);
    std::memcpy(&img.m_Data[kPowerSmsPhone], "+7900", 5);
    img.m_Data[kPowerSmsSending] = 0; img.SetU16(kPowerSmsDelay, 1200);
    img.m_Data[kPowerSmsRepeats] = 2; img.m_Data[kPowerSmsInterval] = 15;
    for (int rec = 0; rec < 4; ++rec) {
        uint8_t* r = &img.m_Data[kTcpRecord0 + kTcpRecordSize * static_cast<std::size_t>(rec)];
        r[0] = 1; r[1] = 192; r[2] = 168; r[3] = 1; r[4] = static_cast<uint8_t>(rec + 1);
        r[5] = 0x34; r[6] = 0x12; r[7] = 1; r[8] = 1;
        // Differs per record, 8 in record 0 up to 11 in record 3, so records read back in the
        // wrong order do not compare equal.
        for (int i = 9; i < 17; ++i) r[i] = static_cast<uint8_t>(8 + rec);
        r[17] = 5; r[18] = 0;
        std::memset(r + 19, 0, 32);
        // Record 2 fills the whole 32-byte name field and leaves no closing zero, which catches a
        // reader that relies on one. The others, such as "srv0.example.org" with 16 characters,
        // end in the zeros set just above.
        const std::string name = rec == 2 ? std::string(32, 'q') : "srv" + std::to_string(rec) + ".example.org";
        std::memcpy(r + 19, name.data(), name.size());
    }
    img.m_Data[kConnState] = 2; img.m_Data[kConnState + 1] = 1;
    img.m_Data[kProtocol] = 3;
    img.m_Data[kNodeFlags] = 0x0F;
    std::memset(&img.m_Data[kHostRequest], 0, kHostRequestMax + 1);
    std::memcpy(&img.m_Data[kHostRequest], "GET /x.php?", 11);
    // Repeats every 15 bytes: 0x00, 0x11, 0x22 up to 0xEE, then 0x00 again at index 15. 0xFF never
    // occurs.
    for (std::size_t i = 0; i < kDiscreteMasksSize; ++i)
        img.m_Data[kDiscreteMasks + i] = static_cast<uint8_t>(0x11 * (i % 15));
    img.m_Data[kImmediateMasks] = 0x05; img.m_Data[kImmediateMasks + 1] = 0x01;
    for (std::size_t i = 0; i < kWhitePhoneCount; ++i) {
        // Entry 3 is 16 characters long, while the others are short, like "+70", and zero-padded.
        const std::string n = i == 3 ? std::string(16, '7') : "+7" + std::to_string(i);
        uint8_t* phone = &img.m_Data[kWhitePhones + kWhitePhoneSize * i];
        std::memset(phone, 0, kWhitePhoneSize);
        std::memcpy(phone, n.data(), n.size());
        for (std::size_t o = 0; o < 4; ++o) img.m_Data[kWhiteIps + 4 * i + o] = static_cast<uint8_t>(i * 10 + o);
    }
    img.m_Data[kIdType] = 2; img.m_Data[kTransparentBaud] = 4;
    for (std::size_t i = 0; i < kEthernetSize; ++i) img.m_Data[kEthernet + i] = static_cast<uint8_t>(i * 3 + 1);
    // Replaces the first byte of the pattern, so it must follow the loop; the same holds for the
    // block below.
    img.m_Data[kEthernet] = 0x0A;
    for (std::size_t i = 0; i < kEthernetNoClientSize; ++i)
        img.m_Data[kEthernetNoClient + i] = static_cast<uint8_t>(i * 5 + 2);
    img.m_Data[kEthernetNoClient] = 0x11;
    for (int k = 0; k < 3; ++k)
        for (std::size_t i = 0; i < kEthClientSize; ++i)
            img.m_Data[EthClient(k) + i] = static_cast<uint8_t>(static_cast<std::size_t>(k) * 50 + i);
    std::memset(&img.m_Data[kAlarmSms], 0, kAlarmSmsSize);
    std::memcpy(&img.m_Data[kAlarmSms], "+7999", 5);
    std::memcpy(&img.m_Data[kAlarmText], "Alarm!", 6);
    for (std::size_t e = 0; e < 10; ++e) {
        uint8_t* r = &img.m_Data[kAlarmEvents + kAlarmEventSize * e];
        r[0] = static_cast<uint8_t>(e % 4); r[1] = 2; r[2] = 3; r[3] = 4;
        std::memcpy(r + 4, "door", 4);
    }
    for (std::size_t i = 0; i < kWifiSize; ++i) img.m_Data[kWifi + i] = static_cast<uint8_t>(i + 7);
    img.m_Data[kWifi] = 0x06;
    // Station mode: flags, SSID at 1, password at 34, then MACs and addresses.
    uint8_t* st = &img.m_Data[kWifiStation];
    std::memset(st, 0, kWifiStationSize);
    st[0] = 0x05;
    std::memcpy(st + 1, "MyWiFi", 6);
    std::memcpy(st + 34, "secret123", 9);
    for (int i = 99; i < 129; ++i) st[i] = static_cast<uint8_t>(i);
    // SoftAP: flags, channel byte, SSID at 2, password at 35, then the rest.
    uint8_t* ap = &img.m_Data[kWifiSoftAp];
    std::memset(ap, 0, kWifiSoftApSize);
    ap[0] = 0x01; ap[1] = 0x36;
    std::memcpy(ap + 2, "AP", 2);
    std::memcpy(ap + 35, "appass", 6);
    for (int i = 100; i < 134; ++i) ap[i] = static_cast<uint8_t>(i);
    // Kept as the last write, so no pattern fill above can replace the lease with an arbitrary
    // number.
    img.SetU16(kWifiSoftAp + kApLease, 1440);  // a lease the board takes: 1..2880 minutes
}

}  // namespace zentavo::test
