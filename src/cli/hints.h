#pragma once
// One line after a common failure saying what to try; the failure's own
// text stays as it was, before it.
#include <string>


namespace zentavo::cli {

// The hint for the port's failure (its Message(), Windows-1251) on
// `device` (as given, UTF-8); empty when there is none to give.
std::string HintFor(const std::string& portMessage, const std::string& device);

// Says the hint for a failure told so (Windows-1251), if any, on standard error.
void SayHint(const std::string& failure, const std::string& device);

}  // namespace zentavo::cli
