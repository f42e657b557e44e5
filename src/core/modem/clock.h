#pragma once
// Wall-clock time and sleeping for the modem jobs, behind an interface so
// that a test can run a periodic reading without waiting real seconds.
#include <ctime>
#include <string>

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

// Local time of `t` (false when the platform cannot convert it).
bool LocalTime(std::time_t t, std::tm& out);

// `t` in local time by a strftime format; empty when it cannot be converted.
std::string FormatLocalTime(const char* format, std::time_t t);

// The prefix of every log line: "%d.%m.%Y %H:%M:%S" and four blanks.
inline constexpr const char* kLogTimeFormat = "%d.%m.%Y %H:%M:%S    ";
// The date part of dated file names: "-%Y-%m-%d".
inline constexpr const char* kFileDateFormat = "-%Y-%m-%d";

// base + date of `t` + ".txt", e.g. ".../files/Log/IntegrBuf-2023-03-16.txt".
std::string DatedFileName(const std::string& base, std::time_t t);

}  // namespace zentavo
