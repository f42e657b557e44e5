/*
 * Copies strerror's text into a string the caller then owns.
 */
#include <cstring>

#include "base/system_text.h"

namespace zentavo {

std::string SystemErrorText(int code) { return std::strerror(code); }

}  // namespace zentavo
