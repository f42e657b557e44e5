#pragma once
// Whole decimal numbers from the command lines and option texts of the
// programs (zentavo-cli, the simulator): the text must be the number alone.
#include <string>

namespace zentavo {

// Parses a decimal number within [lo, hi] into v; false for anything else
// (empty text, trailing characters, out of range), leaving v as it was.
bool ParseNumber(const std::string& s, long long lo, long long hi, long long& v);

}  // namespace zentavo
