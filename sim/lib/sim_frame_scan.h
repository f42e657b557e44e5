#pragma once
// Finding request frames in the bytes a simulated unit receives: bytes that
// cannot start a frame the engine knows are slid over one by one, a frame
// cut short waits for its rest, a frame with a bad CRC is noise.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "sim_engine.h"

namespace zentavo::sim {

inline constexpr std::size_t kSimMaxFrame = frame::kMaxLength;

// Hands every whole frame at the front of `rx` to the engine and removes
// what it used. `reply` gets each reply (possibly empty) and how many bytes
// of `rx` followed the frame, for timing the reply. False when the engine
// asked to close the line; `rx` then keeps what followed the frame.
bool ServeFrames(SimEngine& engine, std::vector<uint8_t>& rx,
                 const std::function<void(const std::vector<uint8_t>& reply, std::size_t after)>& reply);

}  // namespace zentavo::sim
