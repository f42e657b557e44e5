#include "link/link_settings.h"

namespace zentavo {

std::string DevicePath(const LinkSettings& s) {
    // "\\.\COMn" opens every port; a bare "COM10" and above would not.
    constexpr const char kDevicePrefix[] = "\\\\.\\";
    if (!s.PortName.empty()) {
        if (s.PortName.rfind("\\\\", 0) == 0) return s.PortName;
        return kDevicePrefix + s.PortName;
    }
    return kDevicePrefix + std::string("COM") + std::to_string(s.ComPort);
}

}  // namespace zentavo
