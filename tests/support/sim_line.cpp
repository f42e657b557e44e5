/*
 * Answers a port's frames from the simulated engine and lists the board writes the engine logged.
 */
#include "support/sim_line.h"

#include <memory>
#include <utility>

#include "link/board_frame.h"

namespace zentavo::test {

MemoryTransport* SimLine::AttachTo(CComPort& port) {
    auto line = std::make_unique<MemoryTransport>();
    MemoryTransport* raw = line.get();
    // Holds this, so the SimLine must outlive the port's use of the line.
    raw->m_Responder = [this](MemoryTransport& t, const std::vector<uint8_t>& frame) {
        // Silent frames count too: with m_SilentFrom at 2, frames 0 and 1 reach the engine, later
        // ones never.
        const int index = m_Seen++;
        if (m_SilentFrom >= 0 && index >= m_SilentFrom) return;
        std::vector<uint8_t> out;
        m_Engine.HandleFrame(frame.data(), frame.size(), out);
        t.Feed(out);
    };
    port.SetTransport(std::move(line));
    port.SetCloseDelayMs(0);
    return raw;
}

std::vector<int> SimLine::Writes() const {
    std::vector<int> codes;
    for (const auto& e : m_Engine.m_Log)
        if ((e.m_Function & frame::kFunctionMask) == frame::kFnBoard && (e.m_Flags & frame::kWriteFlag))
            codes.push_back(e.m_Command);
    return codes;
}

}  // namespace zentavo::test
