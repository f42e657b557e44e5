/*
 * Runs a simulated board and gives out the device path through which it can be reached. Start
 * launches the server, records its path and adds sample records; the destructor calls Stop. In a
 * build without ZENTAVO_HAVE_SIM, Start returns false with an error text and the path stays empty.
 */
#include "demo_board.h"

#include <string_view>
#include <vector>

#ifdef ZENTAVO_HAVE_SIM
#include "sim_modem.h"
#include "sim_server.h"
#endif

namespace zentavo::gui {

struct DemoBoard::Impl {
#ifdef ZENTAVO_HAVE_SIM
    sim::SimServer server;
#endif
    std::string device;
};

DemoBoard::DemoBoard() : m_Impl(std::make_unique<Impl>()) {}
DemoBoard::~DemoBoard() { Stop(); }

bool DemoBoard::Start(uint32_t systemAddr, uint32_t boardAddr, std::string& error) {
#ifdef ZENTAVO_HAVE_SIM
    sim::SimOptions o;
    o.m_SystemAddr = systemAddr;
    o.m_BoardAddr = boardAddr;
    // On failure the server's message goes to the caller and the device path is left unchanged.
    if (!m_Impl->server.Start(o)) {
        error = m_Impl->server.m_Message;
        return false;
    }
    m_Impl->device = m_Impl->server.SlavePath();
    // Something to see in the integral buffer before the first AT command.
    m_Impl->server.WithBoard([](sim::SimBoard& b) {
        // Copies the text's bytes without a terminating zero.
        auto add = [&b](uint8_t direction, std::string_view text) {
            sim::AddIntegralRecord(b, direction, std::vector<uint8_t>(text.begin(), text.end()));
        };
        add(0, "AT+CPIN?\r");
        add(1, "\r\n+CME ERROR: 10\r\n");
        add(0, "AT+CREG?\r");
        add(1, "\r\n+CREG: 0,1\r\n\r\nOK\r\n");
    });
    return true;
#else
    (void)systemAddr;
    (void)boardAddr;
    error = "the simulator is not built into this program";
    return false;
#endif
}

void DemoBoard::Stop() {
#ifdef ZENTAVO_HAVE_SIM
    m_Impl->server.Stop();
#endif
}

std::string DemoBoard::DevicePath() const { return m_Impl->device; }

}  // namespace zentavo::gui
