#pragma once
// A device that takes the whole line in place of the board's frame parser:
// the external AT modem. The server hands it every byte the program sends,
// asks it when it next wants the time, and sends what it answers, each burst
// from its start time at its own pace (never faster than the line's).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zentavo::sim {

using SimClock = std::chrono::steady_clock;

struct SimBurst {
    std::vector<uint8_t> m_Bytes;
    SimClock::time_point m_Start;
    SimClock::duration m_ByteTime{};  // 0: at the line's pace
};

class ISimLinePeer {
public:
    virtual ~ISimLinePeer() = default;
    // Bytes that have crossed the line by `now`.
    virtual void OnBytes(const uint8_t* p, std::size_t n, SimClock::time_point now,
                         std::vector<SimBurst>& out) = 0;
    // When OnTime is next wanted; time_point::max() for never.
    virtual SimClock::time_point NextTime() = 0;
    virtual void OnTime(SimClock::time_point now, std::vector<SimBurst>& out) = 0;
};

}  // namespace zentavo::sim
