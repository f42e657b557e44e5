#pragma once
// Where the blocks that the board commands move as whole records sit in
// SettingsImage::m_Data. The program's handlers and the simulated board
// both use these, so the two cannot drift apart.
#include <cstddef>
#include <cstdint>

namespace zentavo::layout {

// The single TCP client record, then the three records of the connections
// addressed by index; each 51 bytes, 16-bit fields low byte first.
inline constexpr std::size_t kTcpRecord0 = 343;
inline constexpr std::size_t kTcpRecords = 394;
inline constexpr std::size_t kTcpRecordSize = 51;
// The Ethernet board's three client records.
inline constexpr std::size_t kEthClients = 934;
inline constexpr std::size_t kEthClientSize = 43;
// Eight white-list phone numbers, 16 characters and a NUL each.
inline constexpr std::size_t kWhitePhones = 640;
inline constexpr std::size_t kWhitePhoneSize = 17;
// The host request line: 64 characters and a NUL.
inline constexpr std::size_t kHostRequest = 554;

// Length of a NUL-ended text of at most `max` bytes.
constexpr std::size_t TextLen(const uint8_t* p, std::size_t max) {
    std::size_t n = 0;
    while (n < max && p[n] != 0) ++n;
    return n;
}

}  // namespace zentavo::layout
