/*
 * Chooses a hint by the kind of port failure and says it on standard error, or stays silent when
 * there is none.
 */
#include "hints.h"

#include "platform.h"
#include "stderr_host.h"

namespace zentavo::cli {

std::string HintFor(PortFailure failure, const std::string& device) {
    // Tested before the device, because this hint names none and so is given for an empty device
    // too.
    if (failure == PortFailure::NoReply)
        return "Подсказка: плата не ответила - проверьте её адрес (--address, --through), "
               "подключение (--direct - напрямую, без него - через системный блок) и скорость "
               "(--baud)";
    if (device.empty()) return {};
    switch (failure) {
        case PortFailure::NoSuchDevice:
            return "Подсказка: устройства " + device +
                   " нет; подключённые порты: ls /dev/serial/by-id/ (или ls /dev/ttyUSB* "
                   "/dev/ttyACM*)";
        case PortFailure::NotSerial:
            return "Подсказка: " + device + " - не последовательный порт; укажите в --port "
                   "устройство порта (например /dev/ttyUSB0)";
        case PortFailure::Busy: {
            // Empty when the system does not tell who holds the port, as in the Windows version of
            // PortHolder; the hint then names no process.
            const std::string holder = PortHolder(device);
            return holder.empty()
                       ? "Подсказка: порт " + device + " занят другой программой"
                       : "Подсказка: порт " + device + " занят процессом " + holder;
        }
        // NoReply has already returned above; it is listed so that the switch names each kind.
        case PortFailure::None:
        case PortFailure::NoReply:
        case PortFailure::Other: return {};
    }
    return {};
}

void SayHint(PortFailure failure, const std::string& device) {
    const std::string hint = HintFor(failure, device);
    if (!hint.empty()) Say(hint);
}

}  // namespace zentavo::cli
