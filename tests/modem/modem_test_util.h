#pragma once
// Pieces the modem tests share: a clock that does not wait, a window that
// a worker and the test may both use, and the time prefix of log lines.
#include <atomic>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "modem/clock.h"
#include "modem/output_window.h"

namespace zentavo::test {

// 16.03.2023 10:20:30 local time.
inline std::time_t FixedTime() {
    std::tm tm{};
    tm.tm_year = 2023 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 16;
    tm.tm_hour = 10;
    tm.tm_min = 20;
    tm.tm_sec = 30;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}
inline const std::string kPrefix = "16.03.2023 10:20:30    ";

// Always FixedTime(); sleeping only counts, and may run a hook (to stop a
// periodic reading in its pause).
class FakeClock : public IClock {
public:
    std::time_t Now() override { return FixedTime(); }
    void SleepMs(int ms) override {
        ++m_Sleeps;
        m_SleptMs += ms;
        if (m_OnSleep) m_OnSleep(m_Sleeps);
    }
    std::atomic<int> m_Sleeps{0};
    std::atomic<int> m_SleptMs{0};
    std::function<void(int)> m_OnSleep;
};

// The window model behind a lock, for a worker and the test thread.
class LockedWindow : public IOutputWindow {
public:
    void RemovePlaceholder() override {
        std::lock_guard lock(m_Lock);
        m_Window.RemovePlaceholder();
    }
    void AppendLine(const std::string& line) override {
        std::lock_guard lock(m_Lock);
        m_Window.Append(line);
    }
    std::vector<std::string> Lines() {
        std::lock_guard lock(m_Lock);
        return {m_Window.Lines().begin(), m_Window.Lines().end()};
    }

private:
    std::mutex m_Lock;
    COutputWindow m_Window;
};

}  // namespace zentavo::test
