#pragma once
// The modem's commands for the replies target: one exchange each, its reply
// rendered as the windows would show it.
#include "link/com_port.h"
#include "link/link_settings.h"

namespace zentavo {

inline constexpr int kModemCommands = 4;  // 55, 56, 81, 83

void RunModemCommand(int which, CComPort& port, const LinkSettings& link);

}  // namespace zentavo
