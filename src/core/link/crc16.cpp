/*
 * Folds a buffer into a 16-bit remainder one byte at a time, through a table worked out at compile
 * time.
 */
#include "link/crc16.h"

#include <array>

namespace zentavo {
namespace {

constexpr std::array<uint16_t, 256> MakeTable() {
    std::array<uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t c = static_cast<uint16_t>(i);
        for (int b = 0; b < 8; ++b)
            c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0x8408) : static_cast<uint16_t>(c >> 1);
        // Eight shifts take index 1 to 0x1189.
        t[i] = c;
    }
    return t;
}

constexpr auto kTable = MakeTable();

}  // namespace

uint16_t Crc16Kermit(const uint8_t* data, std::size_t n) {
    // With n = 0 this is the result and data is not read.
    uint16_t crc = 0;
    for (std::size_t i = 0; i < n; ++i)
        crc = static_cast<uint16_t>((crc >> 8) ^ kTable[(crc ^ data[i]) & 0xFF]);
    return crc;
}

}  // namespace zentavo
