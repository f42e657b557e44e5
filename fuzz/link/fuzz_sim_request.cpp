// Any frame the simulated board may be handed, wrapped or not.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "link/board_frame.h"
#include "sim_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static zentavo::sim::SimEngine engine(1111, 1000000001);
    if (size < 8 || size > 133 * 8) return 0;
    // Cut down to whole 8-byte units: 21 input bytes give a 16-byte frame.
    std::vector<uint8_t> frame(data, data + size / 8 * 8);
    zentavo::frame::Seal(frame);
    frame[zentavo::frame::kBlocks] = static_cast<uint8_t>(frame.size() / zentavo::frame::kBlockSize);
    // Sealed again because the block count was written after the first seal.
    zentavo::frame::Seal(frame);
    std::vector<uint8_t> out;
    engine.HandleFrame(frame.data(), frame.size(), out);
    // The engine outlives the input, so the log would otherwise keep growing and faults would
    // carry over.
    engine.m_Log.clear();
    engine.m_Faults = {};
    return 0;
}
