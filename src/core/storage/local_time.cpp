/*
 * Formats times as local-time text; the log prefix and dated file names both go through
 * FormatLocalTime.
 */
#include "storage/local_time.h"

namespace zentavo {

std::string FormatLocalTime(const char* format, std::time_t t) {
    std::tm tm{};
    LocalTime(t, tm);
    char buf[128];
    // A result too long for buf makes strftime return 0, hence an empty string.
    const std::size_t n = std::strftime(buf, sizeof buf, format, &tm);
    return std::string(buf, n);
}

std::string LogTimePrefix(std::time_t t) { return FormatLocalTime("%d.%m.%Y %H:%M:%S    ", t); }

std::string DatedFileName(std::string_view base, std::time_t t) {
    return std::string(base) + FormatLocalTime("-%Y-%m-%d", t) + ".txt";
}

}  // namespace zentavo
