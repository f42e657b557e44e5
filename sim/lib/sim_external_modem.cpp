/*
 * Emulates a dial-up modem between the PC's serial line and simulated boards reached by phone
 * number. OnBytes takes what the PC sends: in command mode it gathers AT lines and runs them, in
 * data mode it passes the bytes to the board behind the held call. Replies are appended as timed
 * bursts for the caller to send. Whatever happens later (the dial result, the end of a "+++"
 * escape, a lost carrier, a restart) is a deadline; the caller asks NextTime for the earliest and
 * calls OnTime then. m_Lock guards the modem's state, and the private helpers expect it to be held
 * already.
 */
#include "sim_external_modem.h"

#include <algorithm>
#include <cctype>

#include "sim_frame_scan.h"

namespace zentavo::sim {
namespace {

// Bytes past this length are dropped, but the carriage return still runs the line with its first
// 512.
constexpr std::size_t kMaxCommandLine = 512;
// A partial frame older than this is line noise: start afresh.
constexpr auto kFrameGap = std::chrono::milliseconds(200);
// As the largest time point it loses every std::min in NextTime and is not reached by a "due <=
// now" test, so an idle deadline needs no flag of its own.
constexpr auto kNever = SimClock::time_point::max();

struct ModemFaultName {
    ModemFault m_Fault;
    const char* m_Name;
};
constexpr ModemFaultName kModemFaultNames[] = {
    {ModemFault::None, "none"},
    {ModemFault::Silent, "silent"},
    {ModemFault::DropCalls, "drop-calls"},
    {ModemFault::Vanish, "vanish"},
};

// The cast matters: toupper is undefined for negative values, which a char above 127 can be.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// A value that is not in the table also gives "none".
const char* ModemFaultName(ModemFault f) {
    for (const auto& n : kModemFaultNames)
        if (n.m_Fault == f) return n.m_Name;
    return "none";
}

// The match is exact, including case. On false `f` keeps its old value.
bool ParseModemFault(const std::string& name, ModemFault& f) {
    for (const auto& n : kModemFaultNames) {
        if (name == n.m_Name) {
            f = n.m_Fault;
            return true;
        }
    }
    return false;
}

// Without a book from the caller the modem gets one to itself, so no other modem competes for its
// numbers.
SimExternalModem::SimExternalModem(const ExternalModemOptions& options)
    : SimExternalModem(options, std::make_shared<SimPhoneBook>()) {}

// Modems given the same book share its remotes, and a number held by one is busy to the others.
// The working echo and the stored one start out equal.
SimExternalModem::SimExternalModem(const ExternalModemOptions& options, std::shared_ptr<SimPhoneBook> book)
    : m_Options(options),
      m_Book(std::move(book)),
      m_Dice(options.m_Seed),
      m_Echo(!options.m_StoredEchoOff),
      m_StoredEcho(!options.m_StoredEchoOff) {}

// The shared book can outlive this modem, so a call still held must be given back.
SimExternalModem::~SimExternalModem() {
    if (!m_Call.empty()) m_Book->Release(m_Call, this);
}

bool SimExternalModem::AddRemote(const std::string& number, const RemoteOptions& options) {
    return m_Book->AddRemote(number, options, m_Message);
}

// Setting one kind clears the other, and any further kind clears both. For DropCalls, -1 means off
// while 0 frames means the carrier goes right after the connect. The limit is read when dialling,
// so a call already up keeps the one it has.
void SimExternalModem::SetFault(const ModemFaultPlan& fault) {
    std::lock_guard g(m_Lock);
    m_Silent = fault.m_Kind == ModemFault::Silent;
    m_DropCallsAfter = fault.m_Kind == ModemFault::DropCalls ? std::max(0, fault.m_Frames) : -1;
}

// Leaves the modem as if just switched on again, without the "^SYSSTART" a commanded restart
// sends. Waiters are woken after the lock is released.
void SimExternalModem::PowerOff() {
    {
        std::lock_guard g(m_Lock);
        PowerUp();
    }
    m_Changed.notify_all();
}

// ---- Looking in ----------------------------------------------------------

std::vector<std::string> SimExternalModem::Numbers() { return m_Book->Numbers(); }

bool SimExternalModem::WithRemote(const std::string& number, const std::function<void(SimEngine&)>& fn) {
    return m_Book->WithRemote(number, fn);
}

std::vector<SimLogEntry> SimExternalModem::RequestLog(const std::string& number) {
    return m_Book->RequestLog(number);
}

int SimExternalModem::CallCount(const std::string& number) { return m_Book->CallCount(number); }

void SimExternalModem::SetCallFault(const std::string& number, const CallFaultPlan& fault) {
    m_Book->SetCallFault(number, fault);
}

std::vector<std::string> SimExternalModem::CommandLog() {
    std::lock_guard g(m_Lock);
    return m_CommandLog;
}

ExternalModemMode SimExternalModem::Mode() {
    std::lock_guard g(m_Lock);
    return m_Mode;
}

// Stays set after "+++" has led back to command mode, because the call is still held; empty means
// no call.
std::string SimExternalModem::CallNumber() {
    std::lock_guard g(m_Lock);
    return m_Call;
}

bool SimExternalModem::Echo() {
    std::lock_guard g(m_Lock);
    return m_Echo;
}

// `pred` runs with m_Lock held, the same lock the accessors above take. It is looked at again at
// each notify, and the result is its value at the end, false after a timeout.
bool SimExternalModem::WaitFor(const std::function<bool()>& pred, int timeoutMs) {
    std::unique_lock g(m_Lock);
    return m_Changed.wait_for(g, std::chrono::milliseconds(timeoutMs), pred);
}

std::string SimExternalModem::DumpFileName(const std::string& number) {
    return SimPhoneBook::DumpFileName(number);
}

bool SimExternalModem::DumpAll(const std::string& folder, std::string& error) {
    return m_Book->DumpAll(folder, error);
}

// ---- The line --------------------------------------------------------------

SimClock::duration SimExternalModem::GsmByteTime() const {
    // Ten bits a byte: start, eight data, stop.
    if (m_Options.m_GsmBaud <= 0) return SimClock::duration::zero();
    // Ten bits in nanoseconds: 9600 baud gives 10,000,000,000 / 9600 = 1,041,666 ns a byte. A rate
    // of zero or less turns the pacing off above.
    return std::chrono::duration_cast<SimClock::duration>(
        std::chrono::nanoseconds(10'000'000'000LL / m_Options.m_GsmBaud));
}

// The empty last field is a byte time of zero, so modem texts are not paced like data from the
// call.
void SimExternalModem::Say(const std::string& text, SimClock::time_point at, std::vector<SimBurst>& out) {
    std::vector<uint8_t> bytes;
    for (char c : "\r\n" + text + "\r\n") bytes.push_back(static_cast<uint8_t>(c));
    out.push_back({std::move(bytes), at, {}});
}

// Ends the call and everything timed by it, so no late "OK" or "NO CARRIER" follows. The number
// must be released before m_Call is cleared. m_Mode is left alone: callers set it where needed.
void SimExternalModem::HangUp() {
    if (!m_Call.empty()) m_Book->Release(m_Call, this);
    m_Call.clear();
    m_Rx.clear();
    m_Plus = 0;
    m_EscapeDue = kNever;
    m_DropDue = kNever;
    m_DropAfter = -1;
    m_CallFrames = 0;
}

// Also drops a dial under way. The stored echo, the command log and the faults set on the modem
// survive.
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

// Shared by a fresh connect and ATO, so it leaves m_CallFrames and m_DropAfter alone: a resumed
// call goes on counting towards its drop.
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
        if (m_Silent) return;  // dead: hears nothing, says nothing
        std::size_t i = 0;
        while (i < n) {
            // The mode is checked again for each byte because a carriage return can change it:
            // after "ATO\r" the rest of the same chunk is already data.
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
    // No echo while dialling. The byte joins the last burst if that starts at the same moment and
    // is unpaced, so a command typed in one chunk comes back in one piece.
    if (m_Mode == ExternalModemMode::Command && m_Echo) {
        if (!out.empty() && out.back().m_Start == now && out.back().m_ByteTime.count() == 0)
            out.back().m_Bytes.push_back(b);
        else
            out.push_back({{b}, now, {}});
    }
    // The carriage return was echoed above, before the line runs, so "ATE0" is still echoed in
    // full and its result comes after the echo.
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
    // The first "AT" in either case counts: "xxATE0" is logged as "ATE0" and runs "E0". A line
    // without one gets no answer at all, not even "ERROR".
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        if (Upper(line[i]) == 'A' && Upper(line[i + 1]) == 'T') {
            at = i;
            break;
        }
    }
    if (at == std::string::npos) return;
    m_CommandLog.push_back(line.substr(at));
    // Even a bare "AT" cancels the dial. Clearing m_DialDue keeps the old result from arriving
    // later.
    if (m_Mode == ExternalModemMode::Dialling) {  // the caller has given up on the dial
        m_Mode = ExternalModemMode::Command;
        m_DialDue = kNever;
        m_DialResult = DialResult::None;
        m_Dialled.clear();
    }
    const std::string result = RunCommands(line.substr(at + 2), now);
    // An empty result means a dial is under way; OnTime reports its outcome.
    if (!result.empty()) Say(result, now, out);
    // Only ATO gives this result here. The mode changes after the text is queued; a dialled
    // connect goes through OnTime instead.
    if (result == "CONNECT 9600") EnterData(now);
}

// Runs the commands from left to right and stops at the first error, but what ran before it stays
// done: "ATE0X" answers "ERROR" with the echo off. Z, O, D and + end the line, and what follows Z
// or O is ignored.
std::string SimExternalModem::RunCommands(const std::string& cmds, SimClock::time_point now) {
    std::size_t i = 0;
    // Takes a single digit: in "E10" the 1 belongs to E, and the 0 is then an unknown command, so
    // "ERROR".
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
                // A lone '&' at the end reads as '\0' and ends in "ERROR", so stepping past the
                // end of the string does no harm.
                const char k = i < cmds.size() ? Upper(cmds[i]) : '\0';
                ++i;
                if (k == 'W') {
                    if (number(0) != 0) return "ERROR";
                    // Z and each power-up or restart bring this value back.
                    m_StoredEcho = m_Echo;
                    break;
                }
                if (k != 'D' && k != 'C') return "ERROR";
                // &C and &D accept 0 to 2 and change nothing.
                if (number(0) > 2) return "ERROR";
                break;
            }
            case '+': {
                std::string ext;
                // `i` is already past the '+', so this starts one back. The whole rest of the line
                // must match once spaces are gone: "+cfun = 1, 1" is accepted, anything after it
                // is an error.
                for (std::size_t k = i - 1; k < cmds.size(); ++k)
                    if (cmds[k] != ' ') ext.push_back(Upper(cmds[k]));
                if (ext != "+CFUN=1,1") return "ERROR";
                HangUp();
                // "OK" still goes out now; input is then ignored until OnTime reaches
                // m_RestartDue.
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

// Both ends are included: 100 and 102 give a remainder of 0 to 2, so 100, 101 or 102 ms. Without a
// real range no random number is drawn.
int SimExternalModem::DialDelay() {
    const int lo = m_Options.m_DialDelayMs, hi = m_Options.m_DialMaxMs;
    if (hi <= lo) return lo;
    // A plain remainder, not a library distribution: the same seed gives the
    // same delays with any standard library.
    return lo + static_cast<int>(m_Dice() % static_cast<uint64_t>(hi - lo + 1));
}

// Settles the outcome at once but only stores it, with the time it is due. An "ERROR" leaves the
// modem in command mode; an empty result means it is dialling.
std::string SimExternalModem::Dial(const std::string& dialString, SimClock::time_point now) {
    if (!m_Call.empty()) return "ERROR";  // a call is held: ATO or ATH first
    std::string number;
    for (char c : dialString)
        if (c != ' ') number.push_back(c);
    // One leading T or P (tone or pulse) is dropped: "DT 555 123" dials "555123".
    if (!number.empty() && (Upper(number[0]) == 'T' || Upper(number[0]) == 'P')) number.erase(0, 1);
    if (number.empty()) return "ERROR";

    m_DialResult = DialResult::NoCarrier;  // nobody has that number
    m_DialDropAfter = -1;
    const SimPhoneBook::Dialled d = m_Book->PlaceCall(number);
    // A delay set for the number wins over the modem's own range, and the random sequence then
    // does not advance.
    const int delay = d.m_DialDelayMs >= 0 ? d.m_DialDelayMs : DialDelay();
    if (d.m_Known) {
        const CallFaultPlan& f = d.m_Fault;
        // A negative limit hits every call. With a limit of 2, call counts 1 and 2 get the fault
        // and 3 goes through.
        const bool applies = f.m_Calls < 0 || d.m_Calls <= f.m_Calls;
        m_DialResult = DialResult::Connect;
        switch (applies ? f.m_Kind : CallFault::None) {
            case CallFault::None: break;
            case CallFault::Error: m_DialResult = DialResult::None; return "ERROR";
            case CallFault::Busy: m_DialResult = DialResult::Busy; break;
            case CallFault::NoCarrier: m_DialResult = DialResult::NoCarrier; break;
            case CallFault::NoAnswer: m_DialResult = DialResult::NoAnswer; break;
            // With no result there is no deadline either: the modem stays dialling until another
            // AT line or PowerOff.
            case CallFault::Silent: m_DialResult = DialResult::None; break;
            case CallFault::CarrierLost: m_DialDropAfter = std::max(0, f.m_Frames); break;
        }
        // The earlier drop wins: 5 frames from the number and 3 from the modem give 3. As -1 means
        // no limit, it must not reach std::min.
        if (m_DropCallsAfter >= 0 && m_DialResult == DialResult::Connect)
            m_DialDropAfter = m_DialDropAfter < 0 ? m_DropCallsAfter : std::min(m_DialDropAfter, m_DropCallsAfter);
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
    // Must come before the loop, which moves m_LastRx to now.
    if (now - m_LastRx > kFrameGap) m_Rx.clear();
    const auto guard = std::chrono::milliseconds(m_Options.m_GuardMs);
    for (std::size_t i = 0; i < n; ++i) {
        if (m_EscapeDue != kNever) {  // more data within the guard time: it was data
            m_EscapeDue = kNever;
            m_Plus = 0;
        }
        // An escape is guard time of silence, three pluses each within the guard time of the one
        // before, then silence again. With a guard of 1000 ms and the last data at 0, pluses at
        // 1000, 1100 and 1200 set m_EscapeDue to 2200. Bytes of one chunk share `now`, so "+++" in
        // one piece counts, while "a+++" fails for lack of silence.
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
    if (m_Call.empty() || m_DropDue != kNever) return;  // the carrier is going: nobody hears it
    const auto gsm = GsmByteTime();
    // m_UpFree is when the call has carried everything sent so far. New bytes queue behind it: at
    // 9600 baud 16 bytes add about 16.7 ms.
    if (m_UpFree < now) m_UpFree = now;
    m_UpFree += gsm * static_cast<long>(n);
    m_Rx.insert(m_Rx.end(), p, p + n);
    const auto turnaround = std::chrono::microseconds(m_Options.m_TurnaroundUs);
    SimClock::time_point lastEnd = now;
    bool keep = true;
    m_Book->Serve(m_Call, [&](SimEngine& engine) {
        const std::size_t heard = engine.m_Log.size();
        // `after` byte times are taken off for what came in behind the request. With two 16-byte
        // requests in one chunk, the first is heard 16 byte times before m_UpFree.
        keep = ServeFrames(engine, m_Rx, [&](const std::vector<uint8_t>& reply, std::size_t after) {
            // The board hears a request once the call has carried its last byte.
            const auto start = m_UpFree - gsm * static_cast<long>(after) + turnaround;
            if (!reply.empty()) out.push_back({reply, start, gsm});
            lastEnd = std::max(lastEnd, start + gsm * static_cast<long>(reply.size()));
        });
        // The engine logs each request that reaches a unit, answered or swallowed, so the growth
        // of its log is the number of frames. Requests to unknown addresses do not count.
        m_CallFrames += static_cast<int>(engine.m_Log.size() - heard);
    });
    // A closed line drops the carrier at once. A reached frame limit waits until the last reply
    // has been carried in full.
    if (!keep)
        m_DropDue = now;
    else if (m_DropAfter >= 0 && m_CallFrames >= m_DropAfter)
        m_DropDue = lastEnd;
}

SimClock::time_point SimExternalModem::NextTime() {
    std::lock_guard g(m_Lock);
    // Gives kNever when nothing is pending.
    return std::min({m_DialDue, m_EscapeDue, m_RestartDue, m_DropDue});
}

// Handles every deadline that has passed, in a fixed order, so one call can report several events.
void SimExternalModem::OnTime(SimClock::time_point now, std::vector<SimBurst>& out) {
    {
        std::lock_guard g(m_Lock);
        const std::size_t had = out.size();
        if (m_DialDue <= now) {
            m_DialDue = kNever;
            switch (m_DialResult) {
                case DialResult::Connect:
                    // The number is taken at the connect, not when dialling starts: of two modems
                    // dialling it, the first to connect gets it. m_Call is set only after that, so
                    // HangUp releases nothing this modem does not hold.
                    if (!m_Book->Engage(m_Dialled, this)) {  // another modem's call holds the board
                        Say("BUSY", now, out);
                        m_Mode = ExternalModemMode::Command;
                        break;
                    }
                    Say("CONNECT 9600", now, out);
                    m_Call = m_Dialled;
                    m_CallFrames = 0;
                    m_DropAfter = m_DialDropAfter;
                    EnterData(now);
                    // Must follow EnterData. The drop check further down then fires in this same
                    // call: "CONNECT 9600", then "NO CARRIER".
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
            // After an escape the modem is already in command mode, and the loss of the held call
            // is still reported.
            if (m_Mode == ExternalModemMode::Data) m_Mode = ExternalModemMode::Command;
            Say("NO CARRIER", now, out);
        }
        if (m_RestartDue <= now) {
            PowerUp();
            Say("^SYSSTART", now, out);
        }
        // A silent modem still goes through its state changes; only the bursts added by this call
        // are taken back.
        if (m_Silent) out.resize(had);
    }
    m_Changed.notify_all();
}

}  // namespace zentavo::sim
