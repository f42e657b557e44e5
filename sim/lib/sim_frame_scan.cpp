/*
 * Walks the receive buffer with one index, hands each frame with a known address, fitting length
 * and good check to the engine, and erases the used bytes in one step at the end.
 */
#include "sim_frame_scan.h"

namespace zentavo::sim {

bool ServeFrames(SimEngine& engine, std::vector<uint8_t>& rx,
                 const std::function<void(const std::vector<uint8_t>& reply, std::size_t after)>& reply) {
    std::size_t pos = 0;
    bool keep = true;
    while (rx.size() - pos >= frame::kBlockSize) {
        const uint8_t* f = rx.data() + pos;
        const std::size_t len = frame::Length(f);
        if (!engine.Knows(frame::Address(f)) || len < 16 || len > kSimMaxFrame) {
            ++pos;  // not a header: slide by one byte
            continue;
        }
        if (rx.size() - pos < len) break;  // wait for the rest
        if (!frame::Check(f, len)) {
            ++pos;
            continue;
        }
        std::vector<uint8_t> out;
        keep = engine.HandleFrame(f, len, out);
        // Counted before the break, so a frame that closes the line is erased too, though it gets
        // no reply.
        pos += len;
        if (!keep) break;
        reply(out, rx.size() - pos);
    }
    rx.erase(rx.begin(), rx.begin() + static_cast<std::ptrdiff_t>(pos));
    return keep;
}

}  // namespace zentavo::sim
