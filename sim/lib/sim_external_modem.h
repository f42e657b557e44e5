#pragma once
// An external Hayes-style GSM modem on the program's serial line, with a
// phone book of remote boards. Served by SimServer as its line peer:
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
// ATD<number>: after the dial delay "CONNECT 9600" for a number in the book,
// then data mode, in which bytes pass to and from that number's system
// block and board, paced at the GSM data rate. An unknown number gets
// "NO CARRIER". A command line received while dialling abandons the dial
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
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sim_commands_settings.h"
#include "sim_engine.h"
#include "sim_line_peer.h"

namespace zentavo::sim {

// What a call to a number meets. Each applies to the first m_Calls calls
// (-1: every call); later calls go through.
enum class CallFault : uint8_t {
    None,
    Busy,         // "BUSY" after the dial delay
    NoCarrier,    // "NO CARRIER" after the dial delay
    NoAnswer,     // "NO ANSWER" after the dial delay
    Silent,       // nothing at all until the caller sends another command
    Error,        // "ERROR" at once (the program then restarts the modem)
    CarrierLost,  // connects; after m_Frames requests "NO CARRIER", the board no longer heard
};

const char* CallFaultName(CallFault f);  // "busy", "no-carrier", ...
bool ParseCallFault(const std::string& name, CallFault& f);

struct CallFaultPlan {
    CallFault m_Kind = CallFault::None;
    int m_Calls = -1;   // how many calls it spoils; -1 all
    int m_Frames = 0;   // CarrierLost: requests answered before the carrier goes
};

struct RemoteOptions {
    uint32_t m_SystemAddr = 1111;  // 0: the board is cabled to the remote modem directly
    uint32_t m_BoardAddr = 1000000001;
    BoardKind m_Kind = BoardKind::Universal;
    std::string m_SettingsPath;    // the board starts with this settings file
    int m_DialDelayMs = -1;        // -1: the modem's
    SimFaults m_Faults;            // faults of the board's replies
    CallFaultPlan m_CallFault;
    int m_ErrorOnCommand = -1;     // answer this command code with a board error ...
    uint8_t m_ErrorCode = 7;       // ... this one
    bool m_WrongIndex = false;
};

struct ExternalModemOptions {
    int m_DialDelayMs = 2000;  // from ATD to the dial's result
    int m_GuardMs = 1000;      // silence before and after "+++"
    int m_RestartMs = 1500;    // from AT+CFUN=1,1 to "^SYSSTART"
    int m_GsmBaud = 9600;      // the call's data rate; 0: no pacing
    int m_TurnaroundUs = 0;    // the remote board's pause before it replies
    bool m_StoredEchoOff = false;  // the stored profile has echo off (as after ATE0&W)
};

enum class ExternalModemMode : uint8_t { Command, Dialling, Data, Restarting };

class SimExternalModem : public ISimLinePeer {
public:
    explicit SimExternalModem(const ExternalModemOptions& options = {});

    // Adds a number to the phone book. False with m_Message when its
    // settings file cannot be read.
    bool AddRemote(const std::string& number, const RemoteOptions& remote);

    // ---- Looking in from any thread --------------------------------------
    std::vector<std::string> Numbers();
    // The remote's system block and board, under the modem's lock. False for
    // an unknown number.
    bool WithRemote(const std::string& number, const std::function<void(SimEngine&)>& fn);
    // The requests the number's board received (all calls).
    std::vector<SimLogEntry> RequestLog(const std::string& number);
    // Calls placed to the number (every ATD of it).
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

    // Every board's settings into `folder`, one file per number (the number
    // with characters other than digits and '+' as '_', then ".dat").
    bool DumpAll(const std::string& folder, std::string& error);
    static std::string DumpFileName(const std::string& number);

    // ---- ISimLinePeer (the server's thread) ------------------------------
    void OnBytes(const uint8_t* p, std::size_t n, SimClock::time_point now,
                 std::vector<SimBurst>& out) override;
    SimClock::time_point NextTime() override;
    void OnTime(SimClock::time_point now, std::vector<SimBurst>& out) override;

    std::string m_Message;

private:
    struct Remote {
        RemoteOptions m_Options;
        std::unique_ptr<SimEngine> m_Engine;
        int m_Calls = 0;
    };
    enum class DialResult : uint8_t { None, Connect, Busy, NoCarrier, NoAnswer };

    void CommandByte(uint8_t b, SimClock::time_point now, std::vector<SimBurst>& out);
    void DataBytes(const uint8_t* p, std::size_t n, SimClock::time_point now,
                   std::vector<SimBurst>& out);
    void RunLine(const std::string& line, SimClock::time_point now, std::vector<SimBurst>& out);
    // Carries out the commands after "AT"; returns the result text ("" for none).
    std::string RunCommands(const std::string& cmds, SimClock::time_point now);
    std::string Dial(const std::string& dialString, SimClock::time_point now);
    void EnterData(SimClock::time_point now);
    void HangUp();
    void PowerUp();
    Remote* Find(const std::string& number);
    SimClock::duration GsmByteTime() const;
    static void Say(const std::string& text, SimClock::time_point at, std::vector<SimBurst>& out);

    std::mutex m_Lock;
    std::condition_variable m_Changed;
    ExternalModemOptions m_Options;
    std::map<std::string, Remote> m_Book;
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
