#pragma once
// How long a call through an external modem waits, unless the configuration
// or the command line says otherwise: the modem's answer to one command, and
// the connection after a dial.
#include <cstdint>

namespace zentavo {

inline constexpr uint32_t kWaitAnswerMs = 2000;    // WaitAnsTime
inline constexpr uint32_t kWaitConnectMs = 50000;  // ConnectWaitAnsTime

}  // namespace zentavo
