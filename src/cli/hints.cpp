/*
 * Turns a port's failure text into one line of advice. HintFor chooses it by fixed phrases and the
 * error number inside the text, and SayHint passes on what it gets unless that is empty. A silent
 * board is recognised with or without a device name; the other hints need the name and a failure
 * from opening the port.
 */
#include "hints.h"

#include <cerrno>
#include <cstdlib>

#include "platform.h"
#include "stderr_host.h"

namespace zentavo::cli {

namespace {

// The number in "... failed with error N ..."; -1 without one.
int ErrorNumber(const std::string& message) {
    constexpr std::string_view kMark = "failed with error ";
    const std::size_t at = message.find(kMark);
    if (at == std::string::npos) return -1;
    const char* from = message.c_str() + at + kMark.size();
    char* end = nullptr;
    const long n = std::strtol(from, &end, 10);
    // No digits after the mark leaves end at from; the -1 then matches no case in HintFor. "failed
    // with error 16: x" gives 16, as strtol stops at the colon.
    return end == from ? -1 : static_cast<int>(n);
}

}  // namespace

std::string HintFor(const std::string& portMessage, const std::string& device) {
    // Tested before the device check, so a simulated run, for which RunProduce passes an empty
    // device, can still get this hint.
    if (portMessage.find("Too few bytes read") != std::string::npos)
        return "Подсказка: плата не ответила - проверьте её адрес (--address, --through), "
               "подключение (--direct - напрямую, без него - через системный блок) и скорость "
               "(--baud)";
    if (device.empty()) return {};
    // Only what opening the port says: a failed exchange carries the same
    // numbers for other reasons.
    const bool opening = portMessage.starts_with("CreateFile ") ||
                         portMessage.starts_with("GetCommState ") ||
                         portMessage.starts_with("SetCommState ");
    if (!opening) return {};
    switch (ErrorNumber(portMessage)) {
        case ENOENT:
            return "Подсказка: устройства " + device +
                   " нет; подключённые порты: ls /dev/serial/by-id/ (или ls /dev/ttyUSB* "
                   "/dev/ttyACM*)";
        case ENOTTY:
            return "Подсказка: " + device + " - не последовательный порт; укажите в --port "
                   "устройство порта (например /dev/ttyUSB0)";
        case EBUSY: {
            // Looked up only now, after the refusal: the holder may have gone or be unreadable,
            // and an empty answer selects the wording without a process.
            const std::string holder = PortHolder(device);
            return holder.empty()
                       ? "Подсказка: порт " + device + " занят другой программой"
                       : "Подсказка: порт " + device + " занят процессом " + holder;
        }
        default: return {};
    }
}

void SayHint(const std::string& failure, const std::string& device) {
    const std::string hint = HintFor(failure, device);
    if (!hint.empty()) Say(hint);
}

}  // namespace zentavo::cli
