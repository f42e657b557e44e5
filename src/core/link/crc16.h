#pragma once
// CRC-16/KERMIT (reflected 0x1021 = 0x8408, init 0, no final xor) by table.
// Check value over "123456789" is 0x2189.
#include <cstddef>
#include <cstdint>

namespace zentavo {

uint16_t Crc16Kermit(const uint8_t* data, std::size_t n);

}  // namespace zentavo
