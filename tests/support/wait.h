#pragma once
// Waiting for something another thread or process does. The bound has room
// for a loaded machine under a sanitizer; a passing wait ends as soon as its
// condition holds, so the room costs passing tests nothing.
#include <chrono>
#include <thread>

namespace zentavo::test {

inline constexpr std::chrono::seconds kRoomyBound{30};

// Polls `done` until it holds or `bound` has passed; returns its last answer.
template <class Done>
bool WaitUntil(Done&& done, std::chrono::milliseconds bound = kRoomyBound,
               std::chrono::milliseconds step = std::chrono::milliseconds(5)) {
    const auto until = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) return done();
        std::this_thread::sleep_for(step);
    }
    return true;
}

}  // namespace zentavo::test
