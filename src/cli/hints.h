#pragma once
// One line after a common failure saying what to try; the failure's own
// text stays as it was, before it.
#include <string>

#include "link/transport.h"

namespace zentavo::cli {

// The hint for a port failure of kind `failure` on `device` (as given,
// UTF-8; empty with --simulate); empty when there is none to give.
std::string HintFor(PortFailure failure, const std::string& device);

// Says the hint for a port failure, if any, on standard error.
void SayHint(PortFailure failure, const std::string& device);

}  // namespace zentavo::cli
