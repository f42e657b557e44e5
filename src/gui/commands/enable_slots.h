#pragma once
// The ten enable slots, kept by the window. They follow the runner's
// published state (stored from the thread that changes it, hence atomics)
// and the group mode; a command may clear them around a modal file dialog.
#include <array>
#include <atomic>
#include <functional>

#include "commands/command_id.h"
#include "commands/job_runner.h"

namespace zentavo::gui {

class EnableSlots {
public:
    EnableSlots() { StoreAll(true); }

    bool On(EnableSlot s) const { return m_Slots[Index(s)].load(); }

    // Interface thread: each tells the listener.
    void SetAll() {
        StoreAll(true);
        Notify();
    }
    void ClearAll() {
        StoreAll(false);
        Notify();
    }
    void SetOnly(EnableSlot s) {
        StoreOnly(s);
        Notify();
    }
    void Set(EnableSlot s, bool on) {
        m_Slots[Index(s)] = on;
        Notify();
    }
    // The group slot follows group mode.
    void SetGroup(bool groupMode) { Set(EnableSlot::Group, groupMode); }

    // The slots for the runner's state; any thread, tells nobody (the
    // workspace hands the change to the interface thread itself).
    void Follow(RunnerState s) {
        switch (s) {
        case RunnerState::Idle: StoreAll(true); break;
        case RunnerState::Busy: StoreAll(false); break;
        case RunnerState::PeriodicRead: StoreOnly(EnableSlot::Periodic); break;
        case RunnerState::GroupRun: StoreOnly(EnableSlot::Group); break;
        }
    }

    // Called after a change made on the interface thread.
    void SetListener(std::function<void()> fn) { m_Listener = std::move(fn); }

private:
    static constexpr std::size_t Index(EnableSlot s) { return static_cast<std::size_t>(s); }
    void StoreAll(bool on) {
        for (auto& s : m_Slots) s.store(on);
    }
    void StoreOnly(EnableSlot s) {
        StoreAll(false);
        m_Slots[Index(s)] = true;
    }
    void Notify() {
        if (m_Listener) m_Listener();
    }

    std::array<std::atomic<bool>, kEnableSlots> m_Slots{};
    std::function<void()> m_Listener;
};

}  // namespace zentavo::gui
