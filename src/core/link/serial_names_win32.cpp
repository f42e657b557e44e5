#include "link/serial_names.h"

#include "params/cp1251.h"

namespace zentavo {

// Windows names its ports COMn itself; there is no folder of links.
std::vector<SerialAdapter> ListSerialAdapters(const std::string&, const std::string&) { return {}; }

bool IsStableName(const std::string&) { return false; }

std::string AdapterGoneHint() {
    return TrCp("core", "Адаптер отключён: он будет открыт снова по этому имени, когда его подключат");
}

}  // namespace zentavo
