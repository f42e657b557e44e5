#pragma once
// A local time that prints as the fields given, whatever the time zone.
#include <ctime>

namespace zentavo::test {

inline std::time_t LocalAt(int year, int mon, int day, int h, int m, int s) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = mon - 1;
    tm.tm_mday = day;
    tm.tm_hour = h;
    tm.tm_min = m;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

}  // namespace zentavo::test
