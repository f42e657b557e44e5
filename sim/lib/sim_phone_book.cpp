/*
 * Keeps the remote boards in a map by number, with one mutex over the map, the boards and the call
 * state. A call is counted by PlaceCall, claimed by Engage, carried by Serve and ended by Release;
 * these wake m_Changed after dropping the lock, and WaitFor sleeps on it. The looking-in methods
 * hand out copies, except WithRemote, which runs the caller's function on the live engine under
 * the lock.
 */
#include "sim_phone_book.h"

#include <chrono>

#include "sim_commands_settings.h"

namespace zentavo::sim {
namespace {

struct FaultName {
    CallFault m_Fault;
    const char* m_Name;
};
// Serves both directions of the name conversion. A CallFault without a row here would be printed
// as "none" and could not be parsed.
constexpr FaultName kFaultNames[] = {
    {CallFault::None, "none"},          {CallFault::Busy, "busy"},
    {CallFault::NoCarrier, "no-carrier"}, {CallFault::NoAnswer, "no-answer"},
    {CallFault::Silent, "silent"},      {CallFault::Error, "error"},
    {CallFault::CarrierLost, "carrier-lost"},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const char* CallFaultName(CallFault f) {
    for (const auto& n : kFaultNames)
        if (n.m_Fault == f) return n.m_Name;
    return "none";
}

// The match is exact, case included, and f keeps its value when no name fits.
bool ParseCallFault(const std::string& name, CallFault& f) {
    for (const auto& n : kFaultNames) {
        if (name == n.m_Name) {
            f = n.m_Fault;
            return true;
        }
    }
    return false;
}

bool SimPhoneBook::AddRemote(const std::string& number, const RemoteOptions& options, std::string& error) {
    // The remote is built and its settings loaded before the lock is taken, so the file work holds
    // up no calls and a failure leaves an existing entry for the number as it was.
    Remote r;
    r.m_Options = options;
    r.m_Engine = std::make_unique<SimEngine>(options.m_SystemAddr, options.m_BoardAddr);
    SimBoard& b = r.m_Engine->m_Board;
    SetBoardKind(b, options.m_Kind);
    SetErrorOnCommand(b, options.m_ErrorOnCommand, options.m_ErrorCode);
    SetWrongIndex(b, options.m_WrongIndex);
    r.m_Engine->m_Faults = options.m_Faults;
    if (!options.m_SettingsPath.empty()) {
        std::string why;
        if (!LoadBoardSettings(b, options.m_SettingsPath, why)) {
            error = options.m_SettingsPath + ": " + why;
            return false;
        }
    }
    std::lock_guard g(m_Lock);
    // Replacing a number also resets its call count, request count and holder, as the whole Remote
    // is exchanged.
    m_Book[number] = std::move(r);
    return true;
}

// The caller must hold m_Lock, and may use the pointer only while holding it.
SimPhoneBook::Remote* SimPhoneBook::Find(const std::string& number) {
    auto it = m_Book.find(number);
    return it == m_Book.end() ? nullptr : &it->second;
}

// ---- Looking in ----------------------------------------------------------

std::vector<std::string> SimPhoneBook::Numbers() {
    std::lock_guard g(m_Lock);
    std::vector<std::string> out;
    out.reserve(m_Book.size());
    for (const auto& [number, r] : m_Book) out.push_back(number);
    return out;
}

bool SimPhoneBook::WithRemote(const std::string& number, const std::function<void(SimEngine&)>& fn) {
    {
        std::lock_guard g(m_Lock);
        Remote* r = Find(number);
        if (!r) return false;
        fn(*r->m_Engine);
    }
    m_Changed.notify_all();
    return true;
}

std::vector<SimLogEntry> SimPhoneBook::RequestLog(const std::string& number) {
    std::lock_guard g(m_Lock);
    Remote* r = Find(number);
    return r ? r->m_Engine->m_Log : std::vector<SimLogEntry>{};
}

std::size_t SimPhoneBook::RequestCount(const std::string& number) {
    std::lock_guard g(m_Lock);
    Remote* r = Find(number);
    // The sum survives a change of m_KeepLogs: five requests served without logs and three more
    // with them give 5 + 3 = 8.
    return r ? r->m_Requests + r->m_Engine->m_Log.size() : 0;
}

int SimPhoneBook::CallCount(const std::string& number) {
    std::lock_guard g(m_Lock);
    Remote* r = Find(number);
    return r ? r->m_Calls : 0;
}

bool SimPhoneBook::InCall(const std::string& number) {
    std::lock_guard g(m_Lock);
    Remote* r = Find(number);
    return r && r->m_Caller;
}

void SimPhoneBook::SetCallFault(const std::string& number, const CallFaultPlan& fault) {
    std::lock_guard g(m_Lock);
    // Takes effect at the next PlaceCall, which copies the plan; the number's call count is not
    // reset.
    if (Remote* r = Find(number)) r->m_Options.m_CallFault = fault;
}

std::vector<uint8_t> SimPhoneBook::SettingsImage(const std::string& number) {
    std::lock_guard g(m_Lock);
    Remote* r = Find(number);
    if (!r) return {};
    const auto& data = r->m_Engine->m_Board.m_Image.m_Data;
    return {data.begin(), data.end()};
}

void SimPhoneBook::SetKeepRequestLogs(bool keep) {
    std::lock_guard g(m_Lock);
    m_KeepLogs = keep;
}

bool SimPhoneBook::WaitFor(const std::function<bool()>& pred, int timeoutMs) {
    std::unique_lock g(m_Lock);
    // The predicate runs with m_Lock held, so it must not call book methods that lock. It is
    // checked before the first sleep, and its last value is returned, even on a timeout. AddRemote
    // and SetCallFault do not wake the waiter.
    return m_Changed.wait_for(g, std::chrono::milliseconds(timeoutMs), pred);
}

std::string SimPhoneBook::DumpFileName(const std::string& number) {
    std::string name;
    // "+7 916" becomes "+7_916.dat", and an empty number "_.dat".
    for (char c : number) name.push_back(IsDigit(c) || c == '+' ? c : '_');
    if (name.empty()) name = "_";
    return name + ".dat";
}

bool SimPhoneBook::DumpAll(const std::string& folder, std::string& error) {
    std::lock_guard g(m_Lock);
    bool ok = true;
    for (auto& [number, r] : m_Book) {
        const std::string path = folder + "/" + DumpFileName(number);
        std::string why;
        if (!DumpBoardSettings(r.m_Engine->m_Board, path, why)) {
            // A failed board does not end the loop; its line is appended to whatever error already
            // holds.
            error += path + ": " + why + "\n";
            ok = false;
        }
    }
    return ok;
}

// ---- The modems' side ----------------------------------------------------

SimPhoneBook::Dialled SimPhoneBook::PlaceCall(const std::string& number) {
    Dialled d;
    {
        std::lock_guard g(m_Lock);
        Remote* r = Find(number);
        if (!r) return d;
        d.m_Known = true;
        // Counted before the copy, so the first call reports 1, whether or not Engage later
        // succeeds.
        d.m_Calls = ++r->m_Calls;
        d.m_DialDelayMs = r->m_Options.m_DialDelayMs;
        d.m_Fault = r->m_Options.m_CallFault;
    }
    m_Changed.notify_all();
    return d;
}

bool SimPhoneBook::Engage(const std::string& number, const void* caller) {
    {
        std::lock_guard g(m_Lock);
        Remote* r = Find(number);
        // The caller pointer is an identity to compare and is not dereferenced. While A holds the
        // number, B is refused, but A may engage again.
        if (!r || (r->m_Caller && r->m_Caller != caller)) return false;
        r->m_Caller = caller;
    }
    m_Changed.notify_all();
    return true;
}

void SimPhoneBook::Release(const std::string& number, const void* caller) {
    {
        std::lock_guard g(m_Lock);
        Remote* r = Find(number);
        // A release from a modem that is not the holder must not free another modem's call.
        if (!r || r->m_Caller != caller) return;
        r->m_Caller = nullptr;
    }
    m_Changed.notify_all();
}

bool SimPhoneBook::Serve(const std::string& number, const std::function<void(SimEngine&)>& fn) {
    {
        std::lock_guard g(m_Lock);
        Remote* r = Find(number);
        if (!r) return false;
        fn(*r->m_Engine);
        if (!m_KeepLogs) {
            // The log size moves into the count before the log is emptied. After logs are switched
            // off, a number's old entries stay until its next Serve.
            r->m_Requests += r->m_Engine->m_Log.size();
            r->m_Engine->m_Log.clear();
        }
    }
    m_Changed.notify_all();
    return true;
}

}  // namespace zentavo::sim
