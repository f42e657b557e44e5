#pragma once
// The system's own words for an error code, in UTF-8: strerror for errno
// values on POSIX, FormatMessage for GetLastError values on Windows (in the
// language the system gives, without its closing line break).
#include <string>

namespace zentavo {

std::string SystemErrorText(int code);

}  // namespace zentavo
