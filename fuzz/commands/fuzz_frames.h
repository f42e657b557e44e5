#pragma once
// Reply frames for the fuzz targets: a header announcing any block count,
// padded to that count and sealed, so that the link takes it in.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "link/crc16.h"

namespace zentavo::fuzz {

// Pads `f` to `blocks` blocks (at least ten bytes) and puts the CRC of all
// but the last two bytes of that length there. Longer frames keep their
// tail after the CRC, as junk on the line.
inline void SealAnnounced(std::vector<uint8_t>& f, uint8_t blocks) {
    const std::size_t total = std::max<std::size_t>(8u * blocks, 10);
    if (f.size() < total) f.resize(total, 0);
    const uint16_t crc = Crc16Kermit(f.data(), total - 2);
    f[total - 2] = static_cast<uint8_t>(crc & 0xFF);
    f[total - 1] = static_cast<uint8_t>(crc >> 8);
}

}  // namespace zentavo::fuzz
