// The hint after a port failure: chosen by the failure's kind, never by
// its text, and only for a port the user named.
#include <gtest/gtest.h>

#include <string>

#include "hints.h"

namespace zentavo::cli {
namespace {

TEST(Hints, EachKindItsHint) {
    const std::string noReply =
        "Подсказка: плата не ответила - проверьте её адрес (--address, --through), подключение "
        "(--direct - напрямую, без него - через системный блок) и скорость (--baud)";
    const std::string gone = "/dev/zentavo-no-such-port";
    const struct {
        PortFailure kind;
        std::string device;  // empty: --simulate
        std::string hint;
    } cases[] = {
        {PortFailure::NoReply, "/dev/ttyUSB0", noReply},
        // The simulated board's silence is advised on too: its address and
        // route are the user's.
        {PortFailure::NoReply, "", noReply},
        {PortFailure::NoSuchDevice, gone,
         "Подсказка: устройства /dev/zentavo-no-such-port нет; подключённые порты: "
         "ls /dev/serial/by-id/ (или ls /dev/ttyUSB* /dev/ttyACM*)"},
        {PortFailure::NotSerial, "/dev/null",
         "Подсказка: /dev/null - не последовательный порт; укажите в --port устройство порта "
         "(например /dev/ttyUSB0)"},
        // No holder to be found for a device that is not there.
        {PortFailure::Busy, gone, "Подсказка: порт /dev/zentavo-no-such-port занят другой программой"},
        // The simulated board's own line is none of the user's business.
        {PortFailure::NoSuchDevice, "", ""},
        {PortFailure::NotSerial, "", ""},
        {PortFailure::Busy, "", ""},
        {PortFailure::None, "/dev/ttyUSB0", ""},
        {PortFailure::Other, "/dev/ttyUSB0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        SCOPED_TRACE(c.device);
        EXPECT_EQ(HintFor(c.kind, c.device), c.hint);
    }
}

}  // namespace
}  // namespace zentavo::cli
