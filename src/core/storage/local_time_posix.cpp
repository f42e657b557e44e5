/*
 * Converts a time to local calendar fields with the reentrant localtime_r.
 */
#include <ctime>

#include "storage/local_time.h"

namespace zentavo {

bool LocalTime(std::time_t t, std::tm& out) {
    out = std::tm{};
    return ::localtime_r(&t, &out) != nullptr;
}

}  // namespace zentavo
