/*
 * Builds a bank of modem and server pairs, one pair per slot, and plugs their lines in and out.
 * Start fills the slots and plugs them; UnplugLocked and PlugLocked do the line work for Stop,
 * Unplug, Plug and the Timer thread alike, and expect m_Lock to be held already. The timer thread
 * exists when some slot has a Vanish fault. Its plan points into the slots, so Stop joins it
 * before Start rebuilds them.
 */
#include "sim_modem_pool.h"

#include <chrono>

namespace zentavo::sim {
namespace {

using Clock = std::chrono::steady_clock;

// One well-stirred seed per modem out of the pool's seed.
uint64_t ModemSeed(uint64_t seed, int index) {
    // Unsigned arithmetic wraps by definition, so a large seed is fine. Adding one to the index
    // keeps seed 0 with index 0 from leaving z at 0, which the mixing below would return as 0.
    uint64_t z = seed + 0x9E3779B97F4A7C15ULL * static_cast<uint64_t>(index + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace

SimModemPool::SimModemPool(std::shared_ptr<SimPhoneBook> book) : m_Book(std::move(book)) {}

SimModemPool::~SimModemPool() { Stop(); }

std::string SimModemPool::LinkPathOf(const std::string& base, int i) {
    // An empty base has to stay empty, or ".2" would become a link path. Base "/tmp/m" with i = 2
    // gives "/tmp/m.3".
    if (base.empty() || i == 0) return base;
    return base + "." + std::to_string(i + 1);
}

bool SimModemPool::Start(const ModemPoolOptions& options) {
    // Comes before m_Lock is taken, since Stop locks it too.
    Stop();
    m_Message.clear();
    if (options.m_Modems < 1 || options.m_Modems > kMaxPoolModems) {
        m_Message = "a pool has 1 to " + std::to_string(kMaxPoolModems) + " modems";
        return false;
    }
    bool timed = false;
    {
        std::lock_guard g(m_Lock);
        m_Stopping = false;
        m_Slots.clear();
        for (int i = 0; i < options.m_Modems; ++i) {
            auto s = std::make_unique<Slot>();
            ExternalModemOptions mo = options.m_Modem;
            mo.m_Seed = ModemSeed(options.m_Modem.m_Seed, i);
            s->m_Modem = std::make_unique<SimExternalModem>(mo, m_Book);
            s->m_Server = std::make_unique<SimServer>();
            // The server gets a bare pointer; the slot declares the server after the modem, so the
            // server is destroyed first.
            s->m_Server->SetPeer(s->m_Modem.get());
            s->m_Options = options.m_Server;
            s->m_Options.m_LinkPath = LinkPathOf(options.m_Server.m_LinkPath, i);
            if (static_cast<std::size_t>(i) < options.m_Faults.size()) s->m_Fault = options.m_Faults[i];
            s->m_Modem->SetFault(s->m_Fault);
            timed = timed || s->m_Fault.m_Kind == ModemFault::Vanish;
            m_Slots.push_back(std::move(s));
        }
        for (auto& s : m_Slots) {
            std::string error;
            if (!PlugLocked(*s, error)) {
                m_Message = error;
                // UnplugLocked passes over slots not yet plugged, so a failure at the third modem
                // stops the first two.
                for (auto& t : m_Slots) UnplugLocked(*t);
                m_Slots.clear();
                return false;
            }
        }
    }
    if (timed) m_Timer = std::thread([this] { Timer(); });
    return true;
}

void SimModemPool::Stop() {
    {
        std::lock_guard g(m_Lock);
        // Set under the lock, so the timer cannot check the flag, miss the change and sleep
        // through the notify.
        m_Stopping = true;
    }
    m_Wake.notify_all();
    // Joined with the lock released, because the timer needs m_Lock to return from its wait.
    if (m_Timer.joinable()) m_Timer.join();
    std::lock_guard g(m_Lock);
    for (auto& s : m_Slots) UnplugLocked(*s);
}

bool SimModemPool::Running() const {
    std::lock_guard g(m_Lock);
    if (m_Slots.empty()) return false;
    for (const auto& s : m_Slots)
        if (s->m_Plugged && !s->m_Server->Running()) return false;
    return m_Message.empty();
}

int SimModemPool::Size() const {
    std::lock_guard g(m_Lock);
    return static_cast<int>(m_Slots.size());
}

std::string SimModemPool::SlavePath(int i) const {
    std::lock_guard g(m_Lock);
    if (i < 0 || static_cast<std::size_t>(i) >= m_Slots.size()) return {};
    const Slot& s = *m_Slots[static_cast<std::size_t>(i)];
    return s.m_Plugged ? s.m_SlavePath : std::string();
}

std::vector<std::string> SimModemPool::SlavePaths() const {
    std::vector<std::string> paths;
    // Size and SlavePath each lock m_Lock, so it must not be held here. An unplugged modem leaves
    // an empty string, which keeps positions equal to modem numbers.
    for (int i = 0, n = Size(); i < n; ++i) paths.push_back(SlavePath(i));
    return paths;
}

std::string SimModemPool::LinkPath(int i) const {
    std::lock_guard g(m_Lock);
    if (i < 0 || static_cast<std::size_t>(i) >= m_Slots.size()) return {};
    return m_Slots[static_cast<std::size_t>(i)]->m_Options.m_LinkPath;
}

void SimModemPool::Unplug(int i) {
    std::lock_guard g(m_Lock);
    if (i >= 0 && static_cast<std::size_t>(i) < m_Slots.size()) UnplugLocked(*m_Slots[static_cast<std::size_t>(i)]);
}

bool SimModemPool::Plug(int i) {
    std::lock_guard g(m_Lock);
    if (i < 0 || static_cast<std::size_t>(i) >= m_Slots.size()) return false;
    std::string error;
    if (PlugLocked(*m_Slots[static_cast<std::size_t>(i)], error)) return true;
    m_Message = error;
    return false;
}

bool SimModemPool::Plugged(int i) const {
    std::lock_guard g(m_Lock);
    return i >= 0 && static_cast<std::size_t>(i) < m_Slots.size() && m_Slots[static_cast<std::size_t>(i)]->m_Plugged;
}

void SimModemPool::UnplugLocked(Slot& s) {
    if (!s.m_Plugged) return;
    s.m_Server->Stop();  // the serving thread is gone before the modem is touched
    s.m_Modem->PowerOff();
    s.m_Plugged = false;
    s.m_SlavePath.clear();
}

bool SimModemPool::PlugLocked(Slot& s, std::string& error) {
    if (s.m_Plugged) return true;
    // Starts from the slot's own options: SimServer::Stop empties the link path in the server's
    // copy, and this one brings the link back.
    if (!s.m_Server->Start(s.m_Options)) {
        error = s.m_Server->m_Message;
        return false;
    }
    s.m_Plugged = true;
    s.m_SlavePath = s.m_Server->SlavePath();
    return true;
}

// Carries out the vanishing modems' plans: each goes once, and comes back
// once if it is to.
void SimModemPool::Timer() {
    struct Due {
        Slot* m_Slot;
        Clock::time_point m_At;
        bool m_Back;
    };
    std::vector<Due> plan;
    const auto start = Clock::now();
    std::unique_lock g(m_Lock);
    for (auto& s : m_Slots) {
        const ModemFaultPlan& f = s->m_Fault;
        if (f.m_Kind != ModemFault::Vanish) continue;
        // With m_AfterMs 500 and m_BackAfterMs 2000 the line goes at 500 ms and returns at 2500
        // ms; a negative m_BackAfterMs leaves it gone.
        const auto gone = start + std::chrono::milliseconds(f.m_AfterMs);
        plan.push_back({s.get(), gone, false});
        if (f.m_BackAfterMs >= 0) plan.push_back({s.get(), gone + std::chrono::milliseconds(f.m_BackAfterMs), true});
    }
    while (!m_Stopping && !plan.empty()) {
        auto next = plan.begin();
        // On equal times the earlier entry wins, so with m_BackAfterMs 0 a modem still goes before
        // it returns.
        for (auto it = plan.begin(); it != plan.end(); ++it)
            if (it->m_At < next->m_At) next = it;
        // The wait releases m_Lock, so other methods can run between events; it returns true when
        // the pool is stopping.
        if (m_Wake.wait_until(g, next->m_At, [&] { return m_Stopping; })) break;
        if (Clock::now() < next->m_At) continue;
        const Due d = *next;
        plan.erase(next);
        if (!d.m_Back) {
            UnplugLocked(*d.m_Slot);
        } else {
            std::string error;
            if (!PlugLocked(*d.m_Slot, error)) m_Message = error;
        }
    }
}

}  // namespace zentavo::sim
