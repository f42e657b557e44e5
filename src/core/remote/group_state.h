#pragma once
// The group state shared by the interface thread and the group run's worker:
// 0 idle, 1 running, 2 stop requested. The interface starts (0 -> 1) and asks
// for the stop (1 -> 2); the worker returns it to 0 when the run ends.
#include <atomic>
#include <cstdint>

namespace zentavo {

enum class GroupState : int32_t { Idle = 0, Running = 1, StopRequested = 2 };

class CGroupState {
public:
    GroupState Get() const { return m_State.load(); }
    int32_t Value() const { return static_cast<int32_t>(m_State.load()); }
    bool IsIdle() const { return Get() == GroupState::Idle; }
    bool StopRequested() const { return Get() == GroupState::StopRequested; }

    // 0 -> 1; false in any other state (the run is already going).
    bool TryStart() {
        GroupState idle = GroupState::Idle;
        return m_State.compare_exchange_strong(idle, GroupState::Running);
    }
    // 1 -> 2; false in any other state (nothing to stop, or asked already).
    bool RequestStop() {
        GroupState running = GroupState::Running;
        return m_State.compare_exchange_strong(running, GroupState::StopRequested);
    }
    // Back to 0: the run has ended.
    void Finish() { m_State.store(GroupState::Idle); }

private:
    std::atomic<GroupState> m_State{GroupState::Idle};
};

}  // namespace zentavo
