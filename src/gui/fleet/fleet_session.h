#pragma once
// One fleet run worked from the window: the pool on a thread of its own,
// with a store object of its own. The hooks are called on that thread; the
// window hands them to the interface thread. No widget here.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fleet/fleet_pool.h"
#include "fleet/fleet_store.h"

namespace zentavo::gui {

class FleetSession : private fleet::IFleetObserver {
public:
    struct Hooks {
        std::function<void(const fleet::AttemptRecord&)> attempt;
        std::function<void(const std::string&)> note;
        // Last call from the thread: how the run ended.
        std::function<void(fleet::FleetEnd)> ended;
    };

    // `store` is this session's alone; `run` must exist in it.
    FleetSession(std::unique_ptr<fleet::IFleetStore> store, std::string run, Hooks hooks);
    // Stops the run and waits for its thread.
    ~FleetSession() override;
    FleetSession(const FleetSession&) = delete;
    FleetSession& operator=(const FleetSession&) = delete;

    // Set before Start.
    fleet::FleetPool& Pool() { return m_Pool; }
    const std::string& RunName() const { return m_Run; }

    void Start();
    // Workers end the boards they write and their calls; nothing new is dialled.
    void RequestStop();
    bool StopRequested() const { return m_StopAsked; }
    // Waits for the thread (after `ended`, or after RequestStop).
    void Join();
    bool Joinable() const { return m_Thread.joinable(); }

private:
    void AttemptEnded(const fleet::AttemptRecord& record) override;
    void Note(const std::string& line) override;

    std::unique_ptr<fleet::IFleetStore> m_Store;
    std::string m_Run;
    Hooks m_Hooks;
    fleet::FleetPool m_Pool;
    std::atomic<bool> m_StopAsked{false};
    std::thread m_Thread;
};

}  // namespace zentavo::gui
