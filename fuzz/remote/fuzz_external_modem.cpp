// Whatever the program may send the simulated external modem, with time
// passing in between: byte 0xFE followed by n moves the clock n * 10 ms.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim_external_modem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace zentavo::sim;
    ExternalModemOptions o;
    o.m_DialDelayMs = 30;
    o.m_GuardMs = 50;
    o.m_RestartMs = 40;
    SimExternalModem modem(o);
    RemoteOptions a;
    modem.AddRemote("1", a);
    RemoteOptions b;
    b.m_SystemAddr = 0;
    b.m_CallFault = {CallFault::CarrierLost, 1, 2};
    modem.AddRemote("2", b);
    RemoteOptions c;
    c.m_CallFault = {CallFault::Busy, 1, 0};
    modem.AddRemote("3", c);

    auto now = SimClock::time_point{} + std::chrono::hours(1);
    std::vector<SimBurst> out;
    std::size_t i = 0;
    while (i < size) {
        // 0xFE followed by 5 moves the clock 50 ms. As the very last byte it has no count, so it
        // goes to the modem as data.
        if (data[i] == 0xFE && i + 1 < size) {
            const auto until = now + std::chrono::milliseconds(10 * data[i + 1]);
            // Timers run in due order up to the target time. The next one is asked for after each
            // step, since handling one may set another, and an overdue one does not turn the clock
            // back.
            for (auto due = modem.NextTime(); due <= until; due = modem.NextTime()) {
                if (due > now) now = due;
                modem.OnTime(now, out);
            }
            now = until;
            i += 2;
            continue;
        }
        // The first byte is taken unchecked, so a final 0xFE still moves the loop on.
        std::size_t n = 1;
        while (i + n < size && n < 64 && data[i + n] != 0xFE) ++n;
        modem.OnBytes(data + i, n, now, out);
        i += n;
    }
    return 0;
}
