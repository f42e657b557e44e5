#include "link/link_settings.h"

namespace zentavo {

std::string DevicePath(const LinkSettings& s) {
    if (!s.PortName.empty()) return s.PortName;
    // COM1 is the first UART, ttyS0.
    return "/dev/ttyS" + std::to_string(s.ComPort - 1);
}

}  // namespace zentavo
