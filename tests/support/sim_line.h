#pragma once
// The simulated world (controller, slot boards, lone board) on a memory line,
// for tests that need the simulator's answers but no real line. Needs the
// simulator library (Linux).
#include <cstdint>
#include <vector>

#include "link/com_port.h"
#include "link/transport.h"
#include "sim_engine.h"

namespace zentavo::test {

// Each frame the port writes goes to the engine whole; its answer is queued
// on the line. Requests from m_SilentFrom on (counted from 0) go unanswered.
class SimLine {
public:
    explicit SimLine(uint32_t systemAddr, uint32_t boardAddr = 1000000001)
        : m_Engine(systemAddr, boardAddr) {}

    sim::SimEngine m_Engine;
    int m_SilentFrom = -1;

    MemoryTransport* AttachTo(CComPort& port);

    // Command codes of the board commands written (function 0x55 with the
    // write flag), in order.
    std::vector<int> Writes() const;

private:
    int m_Seen = 0;
};

}  // namespace zentavo::test
