#pragma once
// An external Hayes-style GSM modem on the program's serial line, with a
// phone book of remote boards (its own, or one shared by a pool of modems,
// see SimPhoneBook and SimModemPool). Served by SimServer as its line peer:
//
//   sim::SimExternalModem modem;          // options: dial delay, guard time, ...
//   sim::RemoteOptions r;  r.m_Kind = sim::BoardKind::Gsm;
//   modem.AddRemote("+79169876543", r);
//   sim::SimServer server;  server.SetPeer(&modem);  server.Start();
//   ... modem.RequestLog("+79169876543") ... server.Stop();
//
// Command mode: echo on at power-up (ATE0/ATE1; AT&W stores the echo
// setting for power-up and ATZ, as real modems keep a profile), answers
// "\r\nTEXT\r\n"; AT, ATZ, AT&D, AT&C, AT&W, ATH, ATO, ATE, ATD<number>,
// AT+CFUN=1,1 ("OK", then "^SYSSTART" once restarted); anything else
// "ERROR". Commands can be chained after one AT ("ATE0&D0"). A command line
// ends with CR.
//
// ATD<number>: after the dial delay "CONNECT 9600" for a number in the book
// ("BUSY" when another modem holds a call to it), then data mode, in which
// bytes pass to and from that number's system block and board, paced at
// the GSM data rate. An unknown number gets "NO CARRIER". A command line received while dialling abandons the dial
// and is carried out.
//
// Data mode: "+++" with the guard time of silence before and after gives
// "OK" and command mode with the call held (ATO goes back, ATH ends it).
// The modem ignores DTR: the program closing and opening the port leaves
// the call standing.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <random>

#include "sim_commands_settings.h"
#include "sim_engine.h"
#include "sim_line_peer.h"
#include "sim_phone_book.h"

namespace zentavo::sim {

// What a modem itself does wrong, whatever it dials. Silent and DropCalls
// are the modem's own; Vanish is carried out by the pool that serves it
// (SimModemPool), which takes its line away as if it were unplugged.
enum class ModemFault : uint8_t {
    None,
    Silent,     // answers nothing at all, not even the echo: a dead modem
    DropCalls,  // every call connects, then "NO CARRIER" after m_Frames requests
    Vanish,     // the line goes m_AfterMs after the start; back m_BackAfterMs later
};

const char* ModemFaultName(ModemFault f);  // "silent", "drop-calls", "vanish"
bool ParseModemFault(const std::string& name, ModemFault& f);

struct ModemFaultPlan {
    ModemFault m_Kind = ModemFault::None;
    int m_Frames = 2;        // DropCalls
    int m_AfterMs = 0;       // Vanish
    int m_BackAfterMs = -1;  // Vanish; -1: never back
};

struct ExternalModemOptions {
    int m_DialDelayMs = 2000;  // from ATD to the dial's result ...
    int m_DialMaxMs = -1;      // ... or, when above it, drawn from m_DialDelayMs..m_DialMaxMs
    uint64_t m_Seed = 1;       // of those draws: the same seed, the same delays
    int m_GuardMs = 1000;      // silence before and after "+++"
    int m_RestartMs = 1500;    // from AT+CFUN=1,1 to "^SYSSTART"
    int m_GsmBaud = 9600;      // the call's data rate; 0: no pacing
    int m_TurnaroundUs = 0;    // the remote board's pause before it replies
    bool m_StoredEchoOff = false;  // the stored profile has echo off (as after ATE0&W)
};

enum class ExternalModemMode : uint8_t { Command, Dialling, Data, Restarting };

class SimExternalModem : public ISimLinePeer {
public:
    // With a phone book of its own ...
    explicit SimExternalModem(const ExternalModemOptions& options = {});
    // ... or one it shares with other modems.
    SimExternalModem(const ExternalModemOptions& options, std::shared_ptr<SimPhoneBook> book);
    ~SimExternalModem() override;
    SimExternalModem(const SimExternalModem&) = delete;
    SimExternalModem& operator=(const SimExternalModem&) = delete;

    SimPhoneBook& Book() { return *m_Book; }

    // Adds a number to the phone book. False with m_Message when its
    // settings file cannot be read.
    bool AddRemote(const std::string& number, const RemoteOptions& remote);

    // Silent and DropCalls take effect at once (a call standing keeps its
    // carrier plan); Vanish is the pool's and changes nothing here.
    void SetFault(const ModemFaultPlan& fault);
    // The modem switched off while its line is gone: the call ends and it
    // comes back as from power-up, without a word.
    void PowerOff();

    // ---- Looking in from any thread --------------------------------------
    std::vector<std::string> Numbers();
    // The phone book's, for the modem's own book (see SimPhoneBook).
    bool WithRemote(const std::string& number, const std::function<void(SimEngine&)>& fn);
    std::vector<SimLogEntry> RequestLog(const std::string& number);
    int CallCount(const std::string& number);
    void SetCallFault(const std::string& number, const CallFaultPlan& fault);
    // The command lines received in command mode, without CR.
    std::vector<std::string> CommandLog();
    ExternalModemMode Mode();
    // The number of the call standing (in data mode or held), empty if none.
    std::string CallNumber();
    bool Echo();
    // Waits until `pred` holds (checked under the lock) or `timeoutMs` pass.
    bool WaitFor(const std::function<bool()>& pred, int timeoutMs);

    bool DumpAll(const std::string& folder, std::string& error);
    static std::string DumpFileName(const std::string& number);

    // ---- ISimLinePeer (the server's thread) ------------------------------
    void OnBytes(const uint8_t* p, std::size_t n, SimClock::time_point now,
                 std::vector<SimBurst>& out) override;
    SimClock::time_point NextTime() override;
    void OnTime(SimClock::time_point now, std::vector<SimBurst>& out) override;

    std::string m_Message;

private:
    enum class DialResult : uint8_t { None, Connect, Busy, NoCarrier, NoAnswer };

    void CommandByte(uint8_t b, SimClock::time_point now, std::vector<SimBurst>& out);
    void DataBytes(const uint8_t* p, std::size_t n, SimClock::time_point now,
                   std::vector<SimBurst>& out);
    void RunLine(const std::string& line, SimClock::time_point now, std::vector<SimBurst>& out);
    // Carries out the commands after "AT"; returns the result text ("" for none).
    std::string RunCommands(const std::string& cmds, SimClock::time_point now);
    std::string Dial(const std::string& dialString, SimClock::time_point now);
    void EnterData(SimClock::time_point now);
    int DialDelay();
    void HangUp();
    void PowerUp();
    SimClock::duration GsmByteTime() const;
    static void Say(const std::string& text, SimClock::time_point at, std::vector<SimBurst>& out);

    std::mutex m_Lock;
    std::condition_variable m_Changed;
    ExternalModemOptions m_Options;
    std::shared_ptr<SimPhoneBook> m_Book;
    std::mt19937_64 m_Dice;          // the dial delays of a range
    bool m_Silent = false;
    int m_DropCallsAfter = -1;       // every call loses its carrier after this many requests
    std::vector<std::string> m_CommandLog;

    // The modem's state (all under m_Lock).
    ExternalModemMode m_Mode = ExternalModemMode::Command;
    bool m_Echo = true;
    bool m_StoredEcho = true;        // the profile loaded at power-up and by ATZ
    std::string m_Line;              // command line being received
    std::string m_Call;              // number of the standing call
    std::string m_Dialled;           // number being dialled
    DialResult m_DialResult = DialResult::None;
    SimClock::time_point m_DialDue = SimClock::time_point::max();
    int m_DialDropAfter = -1;        // the dialled call loses its carrier after this many requests
    SimClock::time_point m_RestartDue = SimClock::time_point::max();
    // Data mode.
    std::vector<uint8_t> m_Rx;       // bytes for the remote board not yet a whole frame
    SimClock::time_point m_LastRx{};  // last byte from the program (guard time)
    SimClock::time_point m_UpFree{};  // when the call's uplink has carried what it got
    SimClock::time_point m_LastPlus{};
    int m_Plus = 0;
    SimClock::time_point m_EscapeDue = SimClock::time_point::max();
    int m_CallFrames = 0;            // requests heard in this call
    int m_DropAfter = -1;            // carrier lost after this many (-1 never)
    SimClock::time_point m_DropDue = SimClock::time_point::max();
};

}  // namespace zentavo::sim
