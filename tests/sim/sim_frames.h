#pragma once
// Request frames for talking to the simulated world without the program's
// link: plain board commands, requests to any unit and function, wrapping
// for the system block, and one exchange with an engine.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sim_engine.h"

namespace zentavo::sim::frames {

using Bytes = std::vector<uint8_t>;
inline constexpr uint32_t kBoard = 1000000001;
inline constexpr uint32_t kSystem = 1111;

// A plain request of two blocks: header, data from d0, CRC.
inline Bytes Request(uint8_t code, bool write, const Bytes& data, uint32_t addr = kBoard) {
    Bytes f(16, 0);
    for (int i = 0; i < 8; ++i) f[7 + static_cast<std::size_t>(i)] = static_cast<uint8_t>(i);
    for (int i = 0; i < 4; ++i) f[static_cast<std::size_t>(i)] = static_cast<uint8_t>(addr >> (8 * i));
    f[4] = 2;
    f[5] = 0x55;
    f[6] = write ? 0xC0 : 0x40;
    f[7] = code;
    for (std::size_t i = 0; i < data.size(); ++i) f[8 + i] = data[i];
    SealFrame(f);
    return f;
}

// A two-block request with the fill pattern to any unit and function.
inline Bytes UnitRequest(uint32_t addr, uint8_t function, uint8_t byte7, const Bytes& data = {}) {
    Bytes f = Request(byte7, false, data, addr);
    f[5] = function;
    SealFrame(f);
    return f;
}

inline Bytes Wrap(const Bytes& plain) {
    Bytes f;
    for (uint8_t b : {uint8_t{kSystem & 0xFF}, uint8_t{kSystem >> 8}, uint8_t{0}, uint8_t{0},
                      static_cast<uint8_t>(plain.size() / 8 + 1), uint8_t{0x40}, uint8_t{0}, uint8_t{0}})
        f.push_back(b);
    for (uint8_t b : plain) f.push_back(b);
    SealFrame(f);
    return f;
}

inline Bytes Exchange(SimEngine& e, const Bytes& req) {
    Bytes out;
    EXPECT_TRUE(e.HandleFrame(req.data(), req.size(), out));
    return out;
}

}  // namespace zentavo::sim::frames
