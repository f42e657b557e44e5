/*
 * Converts a time to local calendar fields with localtime_s, clearing them again on failure.
 */
#include <ctime>

#include "storage/local_time.h"

namespace zentavo {

bool LocalTime(std::time_t t, std::tm& out) {
    out = std::tm{};
    if (::localtime_s(&out, &t) == 0) return true;
    out = std::tm{};
    return false;
}

}  // namespace zentavo
