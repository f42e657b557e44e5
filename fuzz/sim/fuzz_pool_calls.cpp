// Three modems over one phone book, fed whatever a program might send each,
// with time passing in between: byte 0xFD followed by k sends what follows to
// modem k % 3; 0xFE followed by n moves the clock n * 10 ms. After every step
// a board is held by a call exactly when a modem stands in a call to it.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "sim_external_modem.h"
#include "sim_phone_book.h"

namespace {

using namespace zentavo::sim;

void CheckHolds(SimPhoneBook& book, std::array<std::unique_ptr<SimExternalModem>, 3>& modems) {
    for (const std::string& n : book.Numbers()) {
        int holders = 0;
        for (auto& m : modems) holders += m->CallNumber() == n;
        if (holders > 1 || book.InCall(n) != (holders == 1)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    auto book = std::make_shared<SimPhoneBook>();
    std::string error;
    RemoteOptions a;
    book->AddRemote("1", a, error);
    RemoteOptions b;
    b.m_CallFault = {CallFault::CarrierLost, 1, 1};
    book->AddRemote("2", b, error);

    ExternalModemOptions o;
    o.m_DialDelayMs = 10;
    o.m_DialMaxMs = 60;
    o.m_GuardMs = 50;
    o.m_RestartMs = 40;
    o.m_GsmBaud = 0;
    std::array<std::unique_ptr<SimExternalModem>, 3> modems;
    for (std::size_t i = 0; i < modems.size(); ++i) {
        o.m_Seed = i;
        modems[i] = std::make_unique<SimExternalModem>(o, book);
    }
    modems[1]->SetFault({ModemFault::DropCalls, 1});
    modems[2]->SetFault({ModemFault::Silent});

    auto now = SimClock::time_point{} + std::chrono::hours(1);
    std::vector<SimBurst> out;
    std::size_t to = 0;
    std::size_t i = 0;
    while (i < size) {
        if (data[i] == 0xFD && i + 1 < size) {
            to = data[i + 1] % modems.size();
            if (data[i + 1] == 0xFF) modems[to]->PowerOff();
            i += 2;
        } else if (data[i] == 0xFE && i + 1 < size) {
            const auto until = now + std::chrono::milliseconds(10 * data[i + 1]);
            for (;;) {
                SimExternalModem* first = nullptr;
                auto due = SimClock::time_point::max();
                for (auto& m : modems) {
                    if (m->NextTime() < due) {
                        due = m->NextTime();
                        first = m.get();
                    }
                }
                if (!first || due > until) break;
                if (due > now) now = due;
                first->OnTime(now, out);
            }
            now = until;
            i += 2;
        } else {
            std::size_t n = 1;
            while (i + n < size && n < 64 && data[i + n] != 0xFE && data[i + n] != 0xFD) ++n;
            modems[to]->OnBytes(data + i, n, now, out);
            i += n;
        }
        out.clear();
        CheckHolds(*book, modems);
    }
    return 0;
}
