#pragma once
// The simulated world (controller, slot boards, lone board) on a memory
// line, for the production tests that need no real line, and a fixed clock
// for the log lines.
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "commands/production_job.h"
#include "fake_board.h"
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

    MemoryTransport* AttachTo(CComPort& port) {
        auto line = std::make_unique<MemoryTransport>();
        MemoryTransport* raw = line.get();
        raw->m_Responder = [this](MemoryTransport& t, const std::vector<uint8_t>& frame) {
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

    // Command codes of the board commands written (function 0x55 with the
    // write flag), in order.
    std::vector<int> Writes() const {
        std::vector<int> codes;
        for (const auto& e : m_Engine.m_Log)
            if ((e.m_Function & frame::kFunctionMask) == frame::kFnBoard && (e.m_Flags & frame::kWriteFlag))
                codes.push_back(e.m_Command);
        return codes;
    }

private:
    int m_Seen = 0;
};

// One press on the calling thread through the runner: the port is opened
// with `link`, and the routing the identification leaves goes back into
// `link` for the next press, as the window keeps it.
inline ProductionResult Press(CProduction& production, CComPort& port, IHost& host,
                              LinkSettings& link) {
    ButtonEnable enable;
    JobRunner runner(port, [&link] { return link; }, enable, host);
    ProductionJob job(production);
    job.m_KeepRouting = [&link](const LinkSettings& l) { CopyRouting(l, link); };
    runner.Run(job);
    return job.Result();
}

// A fixed moment for log lines: 07:08:09 05-03-2024.
inline std::tm FixedTime() {
    std::tm t{};
    t.tm_year = 124;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 8;
    t.tm_sec = 9;
    return t;
}

}  // namespace zentavo::test
