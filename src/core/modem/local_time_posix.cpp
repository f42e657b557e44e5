#include <time.h>

#include "modem/clock.h"

namespace zentavo {

// localtime() shares one buffer between threads; the reentrant form does not.
bool LocalTime(std::time_t t, std::tm& out) { return localtime_r(&t, &out) != nullptr; }

}  // namespace zentavo
