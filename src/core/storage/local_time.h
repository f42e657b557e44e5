#pragma once
// Local time as the log lines and dated files show it.
#include <ctime>
#include <string>
#include <string_view>

namespace zentavo {

// The calendar fields of `t` in the local time zone; false when the system
// cannot convert it (the fields are then zero).
bool LocalTime(std::time_t t, std::tm& out);

// strftime of `t` in local time; empty when the format yields nothing.
std::string FormatLocalTime(const char* format, std::time_t t);

// "%d.%m.%Y %H:%M:%S    " (four blanks): the front of every log line.
std::string LogTimePrefix(std::time_t t);

// `base` + "-%Y-%m-%d" + ".txt": the daily file of a log or dump.
std::string DatedFileName(std::string_view base, std::time_t t);

}  // namespace zentavo
