#pragma once
// Wall-clock time and sleeping for the modem jobs, behind an interface so
// that a test can run a periodic reading without waiting real seconds.
// Formatting the time is storage/local_time.h's.
#include <ctime>

namespace zentavo {

class IClock {
public:
    virtual ~IClock() = default;
    virtual std::time_t Now() = 0;
    virtual void SleepMs(int ms) = 0;
};

class SystemClock : public IClock {
public:
    std::time_t Now() override;
    void SleepMs(int ms) override;
};

}  // namespace zentavo
