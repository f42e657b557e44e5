#pragma once
// The main view's ten command-enable slots. A command that starts a board job
// clears them all; the job sets them all again on every way out. Workers and
// the interface thread share them, hence atomics.
#include <array>
#include <atomic>
#include <cstdint>

namespace zentavo {

class ButtonEnable {
public:
    static constexpr int kSlots = 10;
    ButtonEnable() { SetAll(); }

    void SetAll() { for (auto& s : m_Slots) s.store(1); }
    void ClearAll() { for (auto& s : m_Slots) s.store(0); }
    int Set(int n) { return Valid(n) ? (m_Slots[n].store(1), 0) : -1; }
    int Clear(int n) { return Valid(n) ? (m_Slots[n].store(0), 0) : -1; }
    int SetOnly(int n) {
        if (!Valid(n)) return -1;
        ClearAll();
        m_Slots[n].store(1);
        return 0;
    }
    int32_t Get(int n) const { return Valid(n) ? m_Slots[n].load() : -1; }

private:
    static bool Valid(int n) { return n >= 0 && n < kSlots; }
    std::array<std::atomic<int32_t>, kSlots> m_Slots{};
};

}  // namespace zentavo
