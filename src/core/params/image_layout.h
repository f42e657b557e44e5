#pragma once
// Where the fields and blocks of the board's settings sit in
// SettingsImage::m_Data. The program's handlers, the simulated board and
// the tests all use these names, so they cannot drift apart. 16-bit fields
// are kept low byte first; "text" fields hold Windows-1251 characters.
#include <cstddef>
#include <cstdint>

namespace zentavo::layout {

inline constexpr std::size_t kModemRestart = 0;          // u16, minutes
inline constexpr std::size_t kGsmInactivity = 2;         // minutes
inline constexpr std::size_t kTcpMode = 3;               // 0 off / 1 on
// Control-room phone number: its length, then at most 63 characters.
inline constexpr std::size_t kOfficePhoneLen = 4;
inline constexpr std::size_t kOfficePhone = 5;
inline constexpr uint8_t kOfficePhoneMax = 63;
inline constexpr std::size_t kCurrentIp = 69;            // 4 bytes
inline constexpr std::size_t kTcpServerRestart = 73;     // u16, minutes
inline constexpr std::size_t kTcpInactivity = 75;        // minutes
// APN: the three lengths (server, user, password), then the texts packed
// back to back without terminators.
inline constexpr std::size_t kApnServerLen = 76;
inline constexpr std::size_t kApnUserLen = 77;
inline constexpr std::size_t kApnPasswordLen = 78;
inline constexpr std::size_t kApnTexts = 79;
inline constexpr std::size_t kApnTextsSize = 128;
inline constexpr uint8_t kApnServerMax = 63;
inline constexpr uint8_t kApnUserMax = 31;
inline constexpr uint8_t kApnPasswordMax = 31;
inline constexpr std::size_t kServerPort = 207;          // u16
// SMS centre number: its length, then at most 19 characters.
inline constexpr std::size_t kSmsCentreLen = 209;
inline constexpr std::size_t kSmsCentre = 210;
inline constexpr uint8_t kSmsCentreMax = 19;
inline constexpr std::size_t kAtMode = 230;              // 0 off / 1 on
inline constexpr std::size_t kTimeoutsMode = 231;        // 0 off / 1 on
inline constexpr std::size_t kStdTimeouts = 232;         // two u16: first, then inter-character
inline constexpr std::size_t kTcpTimeouts = 236;         // two u16, the same for TCP
inline constexpr std::size_t kFirstCharTimeout = 0;      // inside a timeouts pair
inline constexpr std::size_t kInterCharTimeout = 2;
// Periodic SMS: period in days, hour, minute, the phone number's length and
// at most 63 characters.
inline constexpr std::size_t kPeriodicSmsDays = 240;
inline constexpr std::size_t kPeriodicSmsHour = 241;
inline constexpr std::size_t kPeriodicSmsMinute = 242;
inline constexpr std::size_t kPeriodicSmsPhoneLen = 243;
inline constexpr std::size_t kPeriodicSmsPhone = 244;
inline constexpr uint8_t kPeriodicSmsPhoneMax = 63;
// Power-loss SMS: a NUL-ended phone number of at most 16 characters, two
// board fields, sending on/off, delay (u16, seconds), repetitions and their
// interval (minutes).
inline constexpr std::size_t kPowerSmsPhone = 308;
inline constexpr std::size_t kPowerSmsPhoneSize = 17;
inline constexpr std::size_t kPowerSmsBoard1 = 325;
inline constexpr std::size_t kPowerSmsBoard2 = 326;
inline constexpr std::size_t kPowerSmsSending = 327;
inline constexpr std::size_t kPowerSmsDelay = 328;
inline constexpr std::size_t kPowerSmsRepeats = 330;
inline constexpr std::size_t kPowerSmsInterval = 331;

// The single TCP client record, then the three records of the connections
// addressed by index; each 51 bytes.
inline constexpr std::size_t kTcpRecord0 = 343;
inline constexpr std::size_t kTcpRecords = 394;
inline constexpr std::size_t kTcpRecordSize = 51;
inline constexpr std::size_t kTcpConnCount = 3;
// Fields inside a TCP client record.
inline constexpr std::size_t kTcpUse = 0;
inline constexpr std::size_t kTcpServerIp = 1;           // 4 bytes
inline constexpr std::size_t kTcpPort = 5;               // u16 (high byte first on the line when read)
inline constexpr std::size_t kTcpConnType = 7;
inline constexpr std::size_t kTcpDnsSource = 8;
inline constexpr std::size_t kTcpDns1 = 9;               // 4 bytes
inline constexpr std::size_t kTcpDns2 = 13;              // 4 bytes
inline constexpr std::size_t kTcpRestart = 17;           // u16 (high byte first on the line when read)
inline constexpr std::size_t kTcpName = 19;              // 32 characters, zero-padded
inline constexpr std::size_t kTcpNameSize = 32;           // no NUL when full
constexpr std::size_t TcpRecord(int k) {
    return kTcpRecords + kTcpRecordSize * static_cast<std::size_t>(k);
}

inline constexpr std::size_t kConnState = 547;           // current, then previous
inline constexpr std::size_t kConnStatePrevious = 548;
inline constexpr std::size_t kProtocol = 549;            // additional protocol code
inline constexpr std::size_t kNodeFlags = 553;           // 65 / 0
// The host request line: 64 characters and a NUL (65 / 1).
inline constexpr std::size_t kHostRequest = 554;
inline constexpr std::size_t kHostRequestMax = 64;
// 65 / 2: six immediate-sending masks, six pulse-counter masks and the
// installed discrete-input boards mask, which is read but never written.
inline constexpr std::size_t kDiscreteMasks = 619;
inline constexpr std::size_t kDiscreteMasksWritten = 12;
inline constexpr std::size_t kDiscreteMasksSize = 13;
inline constexpr std::size_t kDiscreteSlots = 6;         // one mask a slot
inline constexpr std::size_t kImmediateSlotMasks = 619;
inline constexpr std::size_t kPulseSlotMasks = 625;
inline constexpr std::size_t kInstalledBoards = 631;
// 65 / 3: on an error flag's change, and from the system block's inputs.
inline constexpr std::size_t kImmediateMasks = 632;
inline constexpr std::size_t kImmediateMasksSize = 2;
inline constexpr std::size_t kErrorFlagMask = 632;
inline constexpr std::size_t kSystemInputsMask = 633;
// Eight white-list phone numbers, 16 characters and a NUL each.
inline constexpr std::size_t kWhitePhones = 640;
inline constexpr std::size_t kWhitePhoneSize = 17;
inline constexpr std::size_t kWhitePhoneCount = 8;
inline constexpr std::size_t kWhiteIps = 776;            // eight addresses of 4 bytes
inline constexpr std::size_t kWhiteIpsSize = 32;
inline constexpr std::size_t kWhiteIpCount = 8;
inline constexpr std::size_t kIpSize = 4;
inline constexpr std::size_t kMacSize = 6;
inline constexpr std::size_t kIdType = 808;              // modem identifier type code
inline constexpr std::size_t kTransparentBaud = 809;     // transparent-mode baud rate code
// Ethernet: command 68 moves its 39-byte block with the 40 board bytes after it.
inline constexpr std::size_t kEthernet = 816;
inline constexpr std::size_t kEthernetSize = 79;
inline constexpr std::size_t kEthernetNoClient = 895;
inline constexpr std::size_t kEthernetNoClientSize = 39;
// Fields of the Ethernet block. The flag byte: connection type in bits 0-1,
// IP assignment in bit 2, MAC kind in bits 3-4.
inline constexpr std::size_t kEthernetFlags = 0;
inline constexpr std::size_t kEthernetClientIp = 1;
inline constexpr std::size_t kEthernetClientPort = 5;       // u16
inline constexpr std::size_t kEthernetClientRestart = 7;    // u16, minutes
inline constexpr std::size_t kEthernetServerIp = 9;
inline constexpr std::size_t kEthernetServerPort = 13;      // u16
inline constexpr std::size_t kEthernetIp = 15;
inline constexpr std::size_t kEthernetMask = 19;
inline constexpr std::size_t kEthernetGateway = 23;
inline constexpr std::size_t kEthernetLocalMac = 27;
inline constexpr std::size_t kEthernetUniversalMac = 33;
// Fields of the block without client settings (the same flag byte).
inline constexpr std::size_t kEthNcFlags = 0;
inline constexpr std::size_t kEthNcServerIp = 1;
inline constexpr std::size_t kEthNcServerPort = 5;          // u16
inline constexpr std::size_t kEthNcIp = 7;
inline constexpr std::size_t kEthNcMask = 11;
inline constexpr std::size_t kEthNcGateway = 15;
inline constexpr std::size_t kEthNcLocalMac = 19;
inline constexpr std::size_t kEthNcUniversalMac = 25;
// The Ethernet board's three client records; byte 0 is the record's index.
inline constexpr std::size_t kEthClients = 934;
inline constexpr std::size_t kEthClientSize = 43;
inline constexpr std::size_t kEthClientCount = 3;
// Fields inside an Ethernet client record.
inline constexpr std::size_t kEthClientUse = 2;             // bit 0
inline constexpr std::size_t kEthClientIp = 3;
inline constexpr std::size_t kEthClientPort = 7;            // u16
inline constexpr std::size_t kEthClientRestart = 9;         // u16, minutes
constexpr std::size_t EthClient(int k) {
    return kEthClients + kEthClientSize * static_cast<std::size_t>(k);
}
// Alarm SMS: phone number, common text, then ten event records of 20 bytes.
// The two door inputs come first, then the external inputs.
inline constexpr std::size_t kAlarmSms = 1063;
inline constexpr std::size_t kAlarmSmsSize = 248;
inline constexpr std::size_t kAlarmPhoneSize = 16;         // NUL-ended, at most 15 characters
inline constexpr std::size_t kAlarmText = 1079;
inline constexpr std::size_t kAlarmTextSize = 32;          // NUL-ended, at most 31 characters
inline constexpr std::size_t kAlarmEvents = 1111;
inline constexpr std::size_t kAlarmEventSize = 20;
inline constexpr std::size_t kAlarmEventCount = 10;
inline constexpr std::size_t kAlarmDoorCount = 2;
// Fields inside an alarm event record.
inline constexpr std::size_t kEventType = 0;
inline constexpr std::size_t kEventSmsCount = 1;
inline constexpr std::size_t kEventDelay = 2;              // seconds
inline constexpr std::size_t kEventPause = 3;              // minutes
inline constexpr std::size_t kEventText = 4;
inline constexpr std::size_t kEventTextSize = 16;          // NUL-ended, at most 15 characters
// Wi-Fi common block. The flag byte: mode + 1 in bits 0-1, connection type
// in bits 2-3.
inline constexpr std::size_t kWifi = 1311;
inline constexpr std::size_t kWifiSize = 32;
inline constexpr std::size_t kWifiFlags = 0;
inline constexpr std::size_t kWifiClientIp = 1;
inline constexpr std::size_t kWifiClientPort = 5;          // u16
inline constexpr std::size_t kWifiClientRestart = 7;       // u16, minutes
inline constexpr std::size_t kWifiClientIdle = 9;          // minutes
inline constexpr std::size_t kWifiServerIp = 10;
inline constexpr std::size_t kWifiServerApIp = 14;
inline constexpr std::size_t kWifiServerPort = 18;         // u16
inline constexpr std::size_t kWifiServerRestart = 20;      // u16
inline constexpr std::size_t kWifiServerIdle = 22;
// Station mode block. The flag byte: IP assignment in bit 0, MAC kind in bit 2.
inline constexpr std::size_t kWifiStation = 1343;
inline constexpr std::size_t kWifiStationSize = 136;
inline constexpr std::size_t kStaFlags = 0;
inline constexpr std::size_t kStaSsid = 1;
inline constexpr std::size_t kStaPassword = 34;
inline constexpr std::size_t kStaRouterMac = 99;
inline constexpr std::size_t kStaFactoryMac = 105;
inline constexpr std::size_t kStaUserMac = 111;
inline constexpr std::size_t kStaIp = 117;
inline constexpr std::size_t kStaMask = 121;
inline constexpr std::size_t kStaGateway = 125;
// SoftAP block. Flag byte as the station's; byte 1: channel in bits 0-3,
// encryption in bits 4-5, hidden name in bit 6, own DHCP range in bit 7.
inline constexpr std::size_t kWifiSoftAp = 1479;
inline constexpr std::size_t kWifiSoftApSize = 144;
inline constexpr std::size_t kApFlags = 0;
inline constexpr std::size_t kApChannel = 1;
inline constexpr std::size_t kApSsid = 2;
inline constexpr std::size_t kApPassword = 35;
inline constexpr std::size_t kApIp = 100;
inline constexpr std::size_t kApMask = 104;
inline constexpr std::size_t kApGateway = 108;
inline constexpr std::size_t kApLease = 112;               // u16, minutes
inline constexpr std::size_t kApRangeStart = 114;
inline constexpr std::size_t kApRangeEnd = 118;
inline constexpr std::size_t kApFactoryMac = 122;
inline constexpr std::size_t kApUserMac = 128;
// SSID and password texts of both Wi-Fi modes: NUL-ended, full without.
inline constexpr std::size_t kWifiSsidSize = 33;
inline constexpr std::size_t kWifiPasswordSize = 65;
inline constexpr std::size_t kLastBoardField = 1623;

// The fields follow one another as the board lays them out.
static_assert(kOfficePhone + kOfficePhoneMax + 1 == kCurrentIp);
static_assert(kApnTexts + kApnTextsSize == kServerPort);
static_assert(kSmsCentre + kSmsCentreMax + 1 == kAtMode);
static_assert(kPeriodicSmsPhone + kPeriodicSmsPhoneMax + 1 == kPowerSmsPhone);
static_assert(kPowerSmsPhone + kPowerSmsPhoneSize == kPowerSmsBoard1);
static_assert(kTcpRecords == kTcpRecord0 + kTcpRecordSize);
static_assert(TcpRecord(kTcpConnCount) == kConnState);
static_assert(kTcpName + kTcpNameSize == kTcpRecordSize);
static_assert(kHostRequest + kHostRequestMax + 1 == kDiscreteMasks);
static_assert(kDiscreteMasks + kDiscreteMasksSize == kImmediateMasks);
static_assert(kWhitePhones + kWhitePhoneSize * kWhitePhoneCount == kWhiteIps);
static_assert(kWhiteIps + kWhiteIpsSize == kIdType);
static_assert(kEthernet + kEthernetSize == kEthernetNoClient);
static_assert(kEthernetNoClient + kEthernetNoClientSize == kEthClients);
static_assert(EthClient(kEthClientCount) == kAlarmSms);
static_assert(kAlarmSms + 16 == kAlarmText && kAlarmText + 32 == kAlarmEvents);
static_assert(kAlarmEvents + kAlarmEventCount * kAlarmEventSize == kAlarmSms + kAlarmSmsSize);
static_assert(kAlarmSms + kAlarmPhoneSize == kAlarmText && kAlarmText + kAlarmTextSize == kAlarmEvents);
static_assert(kEventText + kEventTextSize == kAlarmEventSize);
static_assert(kConnStatePrevious == kConnState + 1 && kConnStatePrevious + 1 == kProtocol);
static_assert(kImmediateSlotMasks == kDiscreteMasks);
static_assert(kPulseSlotMasks == kImmediateSlotMasks + kDiscreteSlots);
static_assert(kInstalledBoards == kPulseSlotMasks + kDiscreteSlots);
static_assert(kInstalledBoards == kDiscreteMasks + kDiscreteMasksWritten);
static_assert(kErrorFlagMask == kImmediateMasks && kSystemInputsMask == kImmediateMasks + 1);
static_assert(kWhiteIps + kIpSize * kWhiteIpCount == kIdType);
static_assert(kStdTimeouts + 2 * 2 == kTcpTimeouts && kInterCharTimeout == kFirstCharTimeout + 2);
static_assert(kEthernetUniversalMac + kMacSize == kEthernetNoClientSize);
static_assert(kEthNcUniversalMac + kMacSize <= kEthernetNoClientSize);
static_assert(kEthClientRestart + 2 <= kEthClientSize);
static_assert(kWifiServerIdle + 1 <= kWifiSize);
static_assert(kStaSsid + kWifiSsidSize == kStaPassword);
static_assert(kStaPassword + kWifiPasswordSize == kStaRouterMac);
static_assert(kStaGateway + kIpSize <= kWifiStationSize);
static_assert(kApSsid + kWifiSsidSize == kApPassword);
static_assert(kApPassword + kWifiPasswordSize == kApIp);
static_assert(kApUserMac + kMacSize <= kWifiSoftApSize);
static_assert(kAlarmSms + kAlarmSmsSize == kWifi);
static_assert(kWifi + kWifiSize == kWifiStation);
static_assert(kWifiStation + kWifiStationSize == kWifiSoftAp);
static_assert(kWifiSoftAp + kWifiSoftApSize == kLastBoardField);

// Length of a NUL-ended text of at most `max` bytes.
constexpr std::size_t TextLen(const uint8_t* p, std::size_t max) {
    std::size_t n = 0;
    while (n < max && p[n] != 0) ++n;
    return n;
}

}  // namespace zentavo::layout
