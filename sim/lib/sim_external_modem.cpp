#include "sim_external_modem.h"

#include <algorithm>
#include <cctype>

#include "sim_frame_scan.h"

namespace zentavo::sim {
namespace {

constexpr std::size_t kMaxCommandLine = 512;
// A partial frame older than this is line noise: start afresh.
constexpr auto kFrameGap = std::chrono::milliseconds(200);
constexpr auto kNever = SimClock::time_point::max();

struct FaultName {
    CallFault m_Fault;
    const char* m_Name;
};
constexpr FaultName kFaultNames[] = {
    {CallFault::None, "none"},          {CallFault::Busy, "busy"},
    {CallFault::NoCarrier, "no-carrier"}, {CallFault::NoAnswer, "no-answer"},
    {CallFault::Silent, "silent"},      {CallFault::Error, "error"},
    {CallFault::CarrierLost, "carrier-lost"},
};

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const char* CallFaultName(CallFault f) {
    for (const auto& n : kFaultNames)
        if (n.m_Fault == f) return n.m_Name;
    return "none";
}

bool ParseCallFault(const std::string& name, CallFault& f) {
    for (const auto& n : kFaultNames) {
        if (name == n.m_Name) {
            f = n.m_Fault;
            return true;
        }
    }
    return false;
}

SimExternalModem::SimExternalModem(const ExternalModemOptions& options)
    : m_Options(options), m_Echo(!options.m_StoredEchoOff), m_StoredEcho(!options.m_StoredEchoOff) {}

bool SimExternalModem::AddRemote(const std::string& number, const RemoteOptions& options) {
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
            m_Message = options.m_SettingsPath + ": " + why;
            return false;
        }
    }
    std::lock_guard g(m_Lock);
    m_Book[number] = std::move(r);
    return true;
}

// ---- Looking in ----------------------------------------------------------

std::vector<std::string> SimExternalModem::Numbers() {
    std::lock_guard g(m_Lock);
    std::vector<std::string> out;
    for (const auto& [number, r] : m_Book) out.push_back(number);
    return out;
}

bool SimExternalModem::WithRemote(const std::string& number, const std::function<void(SimEngine&)>& fn) {
    std::lock_guard g(m_Lock);
    Remote* r = Find(number);
    if (!r) return false;
    fn(*r->m_Engine);
    return true;
}

std::vector<SimLogEntry> SimExternalModem::RequestLog(const std::string& number) {
    std::lock_guard g(m_Lock);
    Remote* r = Find(number);
    return r ? r->m_Engine->m_Log : std::vector<SimLogEntry>{};
}

int SimExternalModem::CallCount(const std::string& number) {
    std::lock_guard g(m_Lock);
    Remote* r = Find(number);
    return r ? r->m_Calls : 0;
}

void SimExternalModem::SetCallFault(const std::string& number, const CallFaultPlan& fault) {
    std::lock_guard g(m_Lock);
    if (Remote* r = Find(number)) r->m_Options.m_CallFault = fault;
}

std::vector<std::string> SimExternalModem::CommandLog() {
    std::lock_guard g(m_Lock);
    return m_CommandLog;
}

ExternalModemMode SimExternalModem::Mode() {
    std::lock_guard g(m_Lock);
    return m_Mode;
}

std::string SimExternalModem::CallNumber() {
    std::lock_guard g(m_Lock);
    return m_Call;
}

bool SimExternalModem::Echo() {
    std::lock_guard g(m_Lock);
    return m_Echo;
}

bool SimExternalModem::WaitFor(const std::function<bool()>& pred, int timeoutMs) {
    std::unique_lock g(m_Lock);
    return m_Changed.wait_for(g, std::chrono::milliseconds(timeoutMs), pred);
}

std::string SimExternalModem::DumpFileName(const std::string& number) {
    std::string name;
    for (char c : number) name.push_back(IsDigit(c) || c == '+' ? c : '_');
    if (name.empty()) name = "_";
    return name + ".dat";
}

bool SimExternalModem::DumpAll(const std::string& folder, std::string& error) {
    std::lock_guard g(m_Lock);
    bool ok = true;
    for (auto& [number, r] : m_Book) {
        const std::string path = folder + "/" + DumpFileName(number);
        std::string why;
        if (!DumpBoardSettings(r.m_Engine->m_Board, path, why)) {
            error += path + ": " + why + "\n";
            ok = false;
        }
    }
    return ok;
}

SimExternalModem::Remote* SimExternalModem::Find(const std::string& number) {
    auto it = m_Book.find(number);
    return it == m_Book.end() ? nullptr : &it->second;
}

// ---- The line --------------------------------------------------------------

SimClock::duration SimExternalModem::GsmByteTime() const {
    // Ten bits a byte: start, eight data, stop.
    if (m_Options.m_GsmBaud <= 0) return SimClock::duration::zero();
    return std::chrono::duration_cast<SimClock::duration>(
        std::chrono::nanoseconds(10'000'000'000LL / m_Options.m_GsmBaud));
}

void SimExternalModem::Say(const std::string& text, SimClock::time_point at, std::vector<SimBurst>& out) {
    std::vector<uint8_t> bytes;
    for (char c : "\r\n" + text + "\r\n") bytes.push_back(static_cast<uint8_t>(c));
    out.push_back({std::move(bytes), at, {}});
}

void SimExternalModem::HangUp() {
    m_Call.clear();
    m_Rx.clear();
    m_Plus = 0;
    m_EscapeDue = kNever;
    m_DropDue = kNever;
    m_DropAfter = -1;
    m_CallFrames = 0;
}

void SimExternalModem::PowerUp() {
    HangUp();
    m_Mode = ExternalModemMode::Command;
    m_Echo = m_StoredEcho;
    m_Line.clear();
    m_Dialled.clear();
    m_DialResult = DialResult::None;
    m_DialDue = kNever;
    m_RestartDue = kNever;
}

void SimExternalModem::EnterData(SimClock::time_point now) {
    m_Mode = ExternalModemMode::Data;
    m_Rx.clear();
    m_LastRx = now;  // the guard before "+++" counts from the connect
    m_UpFree = now;
    m_Plus = 0;
    m_EscapeDue = kNever;
}

void SimExternalModem::OnBytes(const uint8_t* p, std::size_t n, SimClock::time_point now,
                       std::vector<SimBurst>& out) {
    {
        std::lock_guard g(m_Lock);
        std::size_t i = 0;
        while (i < n) {
            if (m_Mode == ExternalModemMode::Data) {
                DataBytes(p + i, n - i, now, out);
                break;
            }
            if (m_Mode == ExternalModemMode::Restarting) break;  // switched off meanwhile
            CommandByte(p[i++], now, out);
        }
    }
    m_Changed.notify_all();
}

void SimExternalModem::CommandByte(uint8_t b, SimClock::time_point now, std::vector<SimBurst>& out) {
    if (m_Mode == ExternalModemMode::Command && m_Echo) {
        if (!out.empty() && out.back().m_Start == now && out.back().m_ByteTime.count() == 0)
            out.back().m_Bytes.push_back(b);
        else
            out.push_back({{b}, now, {}});
    }
    if (b == '\r') {
        const std::string line = m_Line;
        m_Line.clear();
        RunLine(line, now, out);
    } else if (b == '\b') {
        if (!m_Line.empty()) m_Line.pop_back();
    } else if (b != '\n' && m_Line.size() < kMaxCommandLine) {
        m_Line.push_back(static_cast<char>(b));
    }
}

void SimExternalModem::RunLine(const std::string& line, SimClock::time_point now,
                       std::vector<SimBurst>& out) {
    // Whatever comes before "AT" is not a command.
    std::size_t at = std::string::npos;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        if (Upper(line[i]) == 'A' && Upper(line[i + 1]) == 'T') {
            at = i;
            break;
        }
    }
    if (at == std::string::npos) return;
    m_CommandLog.push_back(line.substr(at));
    if (m_Mode == ExternalModemMode::Dialling) {  // the caller has given up on the dial
        m_Mode = ExternalModemMode::Command;
        m_DialDue = kNever;
        m_DialResult = DialResult::None;
        m_Dialled.clear();
    }
    const std::string result = RunCommands(line.substr(at + 2), now);
    if (!result.empty()) Say(result, now, out);
    if (result == "CONNECT 9600") EnterData(now);
}

std::string SimExternalModem::RunCommands(const std::string& cmds, SimClock::time_point now) {
    std::size_t i = 0;
    auto number = [&](int def) {
        if (i < cmds.size() && IsDigit(cmds[i])) return cmds[i++] - '0';
        return def;
    };
    while (i < cmds.size()) {
        const char c = Upper(cmds[i]);
        if (c == ' ') {
            ++i;
            continue;
        }
        ++i;
        switch (c) {
            case 'E': {
                const int v = number(0);
                if (v > 1) return "ERROR";
                m_Echo = v == 1;
                break;
            }
            case 'H':
                if (number(0) != 0) return "ERROR";
                HangUp();
                break;
            case 'Z':
                number(0);
                HangUp();
                m_Echo = m_StoredEcho;  // the stored profile, as at power-up
                return "OK";
            case 'O':
                number(0);
                return m_Call.empty() ? "NO CARRIER" : "CONNECT 9600";
            case 'D':
                return Dial(cmds.substr(i), now);
            case '&': {
                const char k = i < cmds.size() ? Upper(cmds[i]) : '\0';
                ++i;
                if (k == 'W') {
                    if (number(0) != 0) return "ERROR";
                    m_StoredEcho = m_Echo;
                    break;
                }
                if (k != 'D' && k != 'C') return "ERROR";
                if (number(0) > 2) return "ERROR";
                break;
            }
            case '+': {
                std::string ext;
                for (std::size_t k = i - 1; k < cmds.size(); ++k)
                    if (cmds[k] != ' ') ext.push_back(Upper(cmds[k]));
                if (ext != "+CFUN=1,1") return "ERROR";
                HangUp();
                m_Mode = ExternalModemMode::Restarting;
                m_RestartDue = now + std::chrono::milliseconds(m_Options.m_RestartMs);
                return "OK";
            }
            default:
                return "ERROR";
        }
    }
    return "OK";
}

std::string SimExternalModem::Dial(const std::string& dialString, SimClock::time_point now) {
    if (!m_Call.empty()) return "ERROR";  // a call is held: ATO or ATH first
    std::string number;
    for (char c : dialString)
        if (c != ' ') number.push_back(c);
    if (!number.empty() && (Upper(number[0]) == 'T' || Upper(number[0]) == 'P')) number.erase(0, 1);
    if (number.empty()) return "ERROR";

    int delay = m_Options.m_DialDelayMs;
    m_DialResult = DialResult::NoCarrier;  // nobody has that number
    m_DialDropAfter = -1;
    if (Remote* r = Find(number)) {
        ++r->m_Calls;
        if (r->m_Options.m_DialDelayMs >= 0) delay = r->m_Options.m_DialDelayMs;
        const CallFaultPlan& f = r->m_Options.m_CallFault;
        const bool applies = f.m_Calls < 0 || r->m_Calls <= f.m_Calls;
        m_DialResult = DialResult::Connect;
        switch (applies ? f.m_Kind : CallFault::None) {
            case CallFault::None: break;
            case CallFault::Error: m_DialResult = DialResult::None; return "ERROR";
            case CallFault::Busy: m_DialResult = DialResult::Busy; break;
            case CallFault::NoCarrier: m_DialResult = DialResult::NoCarrier; break;
            case CallFault::NoAnswer: m_DialResult = DialResult::NoAnswer; break;
            case CallFault::Silent: m_DialResult = DialResult::None; break;
            case CallFault::CarrierLost: m_DialDropAfter = std::max(0, f.m_Frames); break;
        }
    }
    m_Mode = ExternalModemMode::Dialling;
    m_Dialled = number;
    m_DialDue = m_DialResult == DialResult::None
                    ? kNever
                    : now + std::chrono::milliseconds(std::max(0, delay));
    return "";
}

void SimExternalModem::DataBytes(const uint8_t* p, std::size_t n, SimClock::time_point now,
                         std::vector<SimBurst>& out) {
    if (now - m_LastRx > kFrameGap) m_Rx.clear();
    const auto guard = std::chrono::milliseconds(m_Options.m_GuardMs);
    for (std::size_t i = 0; i < n; ++i) {
        if (m_EscapeDue != kNever) {  // more data within the guard time: it was data
            m_EscapeDue = kNever;
            m_Plus = 0;
        }
        if (p[i] == '+') {
            if (m_Plus == 0) {
                if (now - m_LastRx >= guard) m_Plus = 1;
            } else if (now - m_LastPlus <= guard) {
                ++m_Plus;
            } else {
                m_Plus = 0;
            }
            m_LastPlus = now;
            if (m_Plus == 3) {
                m_Plus = 0;
                m_EscapeDue = now + guard;
            }
        } else {
            m_Plus = 0;
        }
        m_LastRx = now;
    }
    // The call's data goes on to the remote board, even "+++": the modem
    // only knows it was an escape once the guard time has passed.
    Remote* r = Find(m_Call);
    if (!r || m_DropDue != kNever) return;  // the carrier is going: nobody hears it
    const auto gsm = GsmByteTime();
    if (m_UpFree < now) m_UpFree = now;
    m_UpFree += gsm * static_cast<long>(n);
    m_Rx.insert(m_Rx.end(), p, p + n);
    const std::size_t heard = r->m_Engine->m_Log.size();
    const auto turnaround = std::chrono::microseconds(m_Options.m_TurnaroundUs);
    SimClock::time_point lastEnd = now;
    const bool keep = ServeFrames(*r->m_Engine, m_Rx, [&](const std::vector<uint8_t>& reply,
                                                          std::size_t after) {
        // The board hears a request once the call has carried its last byte.
        const auto start = m_UpFree - gsm * static_cast<long>(after) + turnaround;
        if (!reply.empty()) out.push_back({reply, start, gsm});
        lastEnd = std::max(lastEnd, start + gsm * static_cast<long>(reply.size()));
    });
    m_CallFrames += static_cast<int>(r->m_Engine->m_Log.size() - heard);
    if (!keep)
        m_DropDue = now;
    else if (m_DropAfter >= 0 && m_CallFrames >= m_DropAfter)
        m_DropDue = lastEnd;
}

SimClock::time_point SimExternalModem::NextTime() {
    std::lock_guard g(m_Lock);
    return std::min({m_DialDue, m_EscapeDue, m_RestartDue, m_DropDue});
}

void SimExternalModem::OnTime(SimClock::time_point now, std::vector<SimBurst>& out) {
    {
        std::lock_guard g(m_Lock);
        if (m_DialDue <= now) {
            m_DialDue = kNever;
            switch (m_DialResult) {
                case DialResult::Connect:
                    Say("CONNECT 9600", now, out);
                    m_Call = m_Dialled;
                    m_CallFrames = 0;
                    m_DropAfter = m_DialDropAfter;
                    EnterData(now);
                    if (m_DropAfter == 0) m_DropDue = now;
                    break;
                case DialResult::Busy: Say("BUSY", now, out); m_Mode = ExternalModemMode::Command; break;
                case DialResult::NoCarrier:
                    Say("NO CARRIER", now, out);
                    m_Mode = ExternalModemMode::Command;
                    break;
                case DialResult::NoAnswer:
                    Say("NO ANSWER", now, out);
                    m_Mode = ExternalModemMode::Command;
                    break;
                case DialResult::None: m_Mode = ExternalModemMode::Command; break;
            }
            m_DialResult = DialResult::None;
            m_Dialled.clear();
        }
        if (m_EscapeDue <= now) {
            m_EscapeDue = kNever;
            m_Plus = 0;
            m_Mode = ExternalModemMode::Command;  // the call stays
            Say("OK", now, out);
        }
        if (m_DropDue <= now) {
            HangUp();
            if (m_Mode == ExternalModemMode::Data) m_Mode = ExternalModemMode::Command;
            Say("NO CARRIER", now, out);
        }
        if (m_RestartDue <= now) {
            PowerUp();
            Say("^SYSSTART", now, out);
        }
    }
    m_Changed.notify_all();
}

}  // namespace zentavo::sim
