#pragma once
// Request frames for talking to the simulated world without the program's
// link: plain board commands, requests to any unit and function, wrapping
// for the system block, and one exchange with an engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "link/board_frame.h"
#include "sim_engine.h"

namespace zentavo::sim::frames {

using Bytes = std::vector<uint8_t>;
inline constexpr uint32_t kBoard = 1000000001;
inline constexpr uint32_t kSystem = 1111;

// A plain request: header, data from d0, CRC; two blocks, or as many as the
// data needs.
inline Bytes Request(uint8_t code, bool write, const Bytes& data, uint32_t addr = kBoard) {
    const std::size_t need = frame::kData + data.size() + frame::kCrcSize;
    const auto blocks = static_cast<uint8_t>(std::max<std::size_t>(2, (need + frame::kBlockSize - 1) / frame::kBlockSize));
    Bytes f(blocks * frame::kBlockSize, 0);
    frame::BeginRequest(f.data(), blocks, frame::kPlainRequest | (write ? frame::kWriteFlag : 0), code);
    frame::SetHeader(f.data(), addr, blocks, frame::kFnBoard);
    std::copy(data.begin(), data.end(), f.begin() + frame::kData);
    frame::Seal(f);
    return f;
}

// A two-block request with the fill pattern to any unit and function.
inline Bytes UnitRequest(uint32_t addr, uint8_t function, uint8_t byte7, const Bytes& data = {}) {
    Bytes f = Request(byte7, false, data, addr);
    f[frame::kFunction] = function;
    frame::Seal(f);
    return f;
}

inline Bytes Wrap(const Bytes& plain) { return frame::Wrapped(plain, kSystem); }

inline Bytes Exchange(SimEngine& e, const Bytes& req) {
    Bytes out;
    EXPECT_TRUE(e.HandleFrame(req.data(), req.size(), out));
    return out;
}

}  // namespace zentavo::sim::frames
