#include "modem/clock.h"

#include <chrono>
#include <thread>

namespace zentavo {

std::time_t SystemClock::Now() { return std::time(nullptr); }

void SystemClock::SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string FormatLocalTime(const char* format, std::time_t t) {
    std::tm tm{};
    if (!LocalTime(t, tm)) return {};
    char buf[64];
    const std::size_t n = std::strftime(buf, sizeof buf, format, &tm);
    return std::string(buf, n);
}

std::string DatedFileName(const std::string& base, std::time_t t) {
    return base + FormatLocalTime(kFileDateFormat, t) + ".txt";
}

}  // namespace zentavo
