/*
 * Parses whole decimal text with strtoll and checks its range.
 */
#include "base/parse_number.h"

#include <cerrno>
#include <cstdlib>

namespace zentavo {

bool ParseNumber(const std::string& s, long long lo, long long hi, long long& v) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(s.c_str(), &end, 10);
    // errno catches overflow; the end check rejects "12x".
    if (errno != 0 || *end != '\0' || n < lo || n > hi) return false;
    v = n;
    return true;
}

}  // namespace zentavo
