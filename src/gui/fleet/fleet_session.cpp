/*
 * Runs the pool on a separate thread and passes its reports to the hooks that are set; an empty
 * hook is skipped.
 */
#include "fleet/fleet_session.h"

#include <utility>

namespace zentavo::gui {

FleetSession::FleetSession(std::unique_ptr<fleet::IFleetStore> store, std::string run, Hooks hooks)
    : m_Store(std::move(store)), m_Run(std::move(run)), m_Hooks(std::move(hooks)),
      m_Pool(*m_Store, m_Run) {
    m_Pool.m_Observer = this;
}

FleetSession::~FleetSession() {
    // The stop request comes first, or Join would wait for the run to end by itself. Destroying a
    // std::thread that is still joinable would terminate the program.
    RequestStop();
    Join();
}

void FleetSession::Start() {
    m_Thread = std::thread([this] {
        const fleet::FleetEnd end = m_Pool.Run();
        if (m_Hooks.ended) m_Hooks.ended(end);
    });
}

void FleetSession::RequestStop() {
    m_StopAsked = true;
    m_Pool.RequestStop();
}

void FleetSession::Join() {
    if (m_Thread.joinable()) m_Thread.join();
}

void FleetSession::AttemptEnded(const fleet::AttemptRecord& record) {
    if (m_Hooks.attempt) m_Hooks.attempt(record);
}

void FleetSession::Note(const std::string& line) {
    if (m_Hooks.note) m_Hooks.note(line);
}

}  // namespace zentavo::gui
