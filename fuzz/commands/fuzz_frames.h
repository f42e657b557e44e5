#pragma once
// Reply frames for the fuzz targets: a header announcing any block count,
// padded to that count and sealed, so that the link takes it in.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "link/board_frame.h"

namespace zentavo::fuzz {

// Pads `f` to `blocks` blocks (at least ten bytes) and puts the CRC of all
// but the last two bytes of that length there. Longer frames keep their
// tail after the CRC, as junk on the line.
inline void SealAnnounced(std::vector<uint8_t>& f, uint8_t blocks) {
    const std::size_t total = std::max<std::size_t>(frame::kBlockSize * blocks, 10);
    if (f.size() < total) f.resize(total, 0);
    frame::SealLength(f.data(), total);
}

}  // namespace zentavo::fuzz
