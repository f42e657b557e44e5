#pragma once
// The settings from which the port is opened and the board is addressed.
// Field names are those of their configuration keys.
#include <cstdint>
#include <string>

namespace zentavo {

struct LinkSettings {
    int32_t ComPort = 1;           // port number n: /dev/ttyS(n-1) on Linux, COMn on Windows
    int32_t BaudRate = 115200;
    uint8_t ByteSize = 8;
    uint8_t StopBits = 0;          // 0 one, 1 one and a half, 2 two
    uint8_t Parity = 0;            // 0 none, 1 odd, 2 even, 3 mark, 4 space
    int32_t RTSControl = 1;        // 0 disable, 1 enable, 2 handshake, 3 toggle
    int32_t DTRControl = 1;        // 0 disable, 1 enable, 2 handshake
    int32_t m_TimeOut = 500;       // reply time-out, ms
    uint32_t m_Address = 1000000001;
    uint32_t m_VortaThroughAddr = 1111;
    int32_t m_NoVorta = 0;         // 1: board addressed directly
    std::string PortName;          // a device path; wins over ComPort when set
};

// The device that `Open` opens for these settings.
std::string DevicePath(const LinkSettings& s);

}  // namespace zentavo
