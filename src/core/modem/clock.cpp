/*
 * Reads the time from std::time and sleeps by blocking the calling thread.
 */
#include "modem/clock.h"

#include <chrono>
#include <thread>

namespace zentavo {

std::time_t SystemClock::Now() { return std::time(nullptr); }

void SystemClock::SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace zentavo
