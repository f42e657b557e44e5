#pragma once
// A bank of simulated external modems sharing one phone book, each on a
// pseudo-terminal of its own (its own SimServer), as a rack of USB modems
// on one computer. The window's demo and the tests start one in-process:
//
//   auto book = std::make_shared<sim::SimPhoneBook>();
//   book->AddRemote("+79160000001", remote, error);   // ... every number
//   sim::ModemPoolOptions o;
//   o.m_Modems = 4;
//   o.m_Modem.m_DialDelayMs = 200;  o.m_Modem.m_DialMaxMs = 600;  o.m_Modem.m_Seed = 7;
//   o.m_Faults = {{}, {sim::ModemFault::Silent}};      // the second modem is dead
//   sim::SimModemPool pool(book);
//   if (!pool.Start(o)) ... pool.m_Message ...
//   ports = pool.SlavePaths();
//   ... book->RequestLog(number), book->SettingsImage(number) ...
//   pool.Stop();
//
// Modem i (from 0) draws its dial delays from a seed made of m_Seed and i,
// so a run with the same seed meets the same delays on each modem whatever
// order the calls come in. With a link path, modem 0 gets the path itself
// and modem i the path with ".i+1" after it (PATH, PATH.2, PATH.3, ...).
//
// A vanishing modem (ModemFault::Vanish, or Unplug) loses its server: the
// pseudo-terminal closes under the program (reads fail as on an unplugged
// USB device), its link goes, its call ends. Plugged back, it serves on a
// new pseudo-terminal, its link (if any) pointing there, powered up afresh.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim_external_modem.h"
#include "sim_phone_book.h"
#include "sim_server.h"

namespace zentavo::sim {

inline constexpr int kMaxPoolModems = 16;

struct ModemPoolOptions {
    int m_Modems = 1;                     // 1..kMaxPoolModems
    ExternalModemOptions m_Modem;         // every modem's (m_Seed: see above)
    SimOptions m_Server;                  // the program's side: m_Baud, m_LinkPath (see above)
    std::vector<ModemFaultPlan> m_Faults;  // by modem from 0; those missing have none
};

class SimModemPool {
public:
    explicit SimModemPool(std::shared_ptr<SimPhoneBook> book = std::make_shared<SimPhoneBook>());
    ~SimModemPool();
    SimModemPool(const SimModemPool&) = delete;
    SimModemPool& operator=(const SimModemPool&) = delete;

    // Starts every modem's server; false with m_Message (nothing left running).
    bool Start(const ModemPoolOptions& options);
    // Stops every server (their links go) and the vanishing timer.
    void Stop();
    // False once a plugged modem's server has stopped of itself (its line
    // broke) or a modem could not be plugged back (m_Message says why).
    bool Running() const;

    int Size() const;
    // The pseudo-terminal modem `i` serves on now (empty while unplugged).
    std::string SlavePath(int i) const;
    std::vector<std::string> SlavePaths() const;
    // The link of modem `i` (empty without m_LinkPath).
    std::string LinkPath(int i) const;
    static std::string LinkPathOf(const std::string& base, int i);

    SimPhoneBook& Book() { return *m_Book; }
    std::shared_ptr<SimPhoneBook> SharedBook() const { return m_Book; }
    SimExternalModem& Modem(int i) { return *m_Slots[static_cast<std::size_t>(i)]->m_Modem; }

    // Takes modem `i`'s line away / gives it back (false with m_Message).
    void Unplug(int i);
    bool Plug(int i);
    bool Plugged(int i) const;

    std::string m_Message;

private:
    struct Slot {
        std::unique_ptr<SimExternalModem> m_Modem;
        std::unique_ptr<SimServer> m_Server;
        SimOptions m_Options;
        ModemFaultPlan m_Fault;
        bool m_Plugged = false;
        std::string m_SlavePath;
    };
    void UnplugLocked(Slot& s);
    bool PlugLocked(Slot& s, std::string& error);
    void Timer();

    std::shared_ptr<SimPhoneBook> m_Book;
    std::vector<std::unique_ptr<Slot>> m_Slots;
    mutable std::mutex m_Lock;  // the slots' plugging and paths
    std::condition_variable m_Wake;
    bool m_Stopping = false;
    std::thread m_Timer;
};

}  // namespace zentavo::sim
