#pragma once
// The remote boards every simulated external modem can call: one book for a
// whole pool of modems, with a lock of its own. Each number has its system
// block and board (a SimEngine), its options, the calls placed to it and the
// requests its board heard. A board takes one call at a time: while a modem
// holds a call to it, another modem calling it gets "BUSY".
//
//   auto book = std::make_shared<sim::SimPhoneBook>();
//   book->AddRemote("+79169876543", remote, error);
//   sim::SimExternalModem a(options, book), b(options, book);
//   ... book->RequestLog("+79169876543") ... book->SettingsImage("+79169876543")
//
// Locking: a modem calls into the book while holding its own lock, never the
// other way round; WithRemote's function runs under the book's lock and must
// not call back into a modem or the book.
#include <cstdint>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sim_engine.h"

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
    int m_DialDelayMs = -1;        // -1: the calling modem's
    SimFaults m_Faults;            // faults of the board's replies
    CallFaultPlan m_CallFault;
    int m_ErrorOnCommand = -1;     // answer this command code with a board error ...
    uint8_t m_ErrorCode = 7;       // ... this one
    bool m_WrongIndex = false;
};

class SimPhoneBook {
public:
    SimPhoneBook() = default;
    SimPhoneBook(const SimPhoneBook&) = delete;
    SimPhoneBook& operator=(const SimPhoneBook&) = delete;

    // Adds (or replaces) a number. False with `error` when its settings file
    // cannot be read.
    bool AddRemote(const std::string& number, const RemoteOptions& remote, std::string& error);

    // ---- Looking in from any thread --------------------------------------
    std::vector<std::string> Numbers();
    // The remote's system block and board, under the book's lock. False for
    // an unknown number.
    bool WithRemote(const std::string& number, const std::function<void(SimEngine&)>& fn);
    // The requests the number's board received (all calls, every modem);
    // empty while logs are not kept.
    std::vector<SimLogEntry> RequestLog(const std::string& number);
    // How many requests the board received, kept even without the log.
    std::size_t RequestCount(const std::string& number);
    // Calls placed to the number (every ATD of it, from any modem).
    int CallCount(const std::string& number);
    // Whether a modem holds a call to the number.
    bool InCall(const std::string& number);
    void SetCallFault(const std::string& number, const CallFaultPlan& fault);
    // The board's settings record as the board holds it (SettingsImage::kSize
    // bytes); empty for an unknown number.
    std::vector<uint8_t> SettingsImage(const std::string& number);
    // A thousand boards answering a thousand writes keep a lot of frames:
    // with false, the boards keep only their request counts.
    void SetKeepRequestLogs(bool keep);
    // Waits until `pred` holds (checked under the book's lock, woken by every
    // request and call) or `timeoutMs` pass.
    bool WaitFor(const std::function<bool()>& pred, int timeoutMs);

    // Every board's settings into `folder`, one file per number (the number
    // with characters other than digits and '+' as '_', then ".dat").
    bool DumpAll(const std::string& folder, std::string& error);
    static std::string DumpFileName(const std::string& number);

    // ---- The modems' side ------------------------------------------------
    struct Dialled {
        bool m_Known = false;     // the number is in the book
        int m_Calls = 0;          // this call's count, this one included
        int m_DialDelayMs = -1;   // the number's own delay, -1: the modem's
        CallFaultPlan m_Fault;
    };
    // Counts a call to `number` and tells what it meets.
    Dialled PlaceCall(const std::string& number);
    // Takes the number's board for `caller`'s call: false when another
    // caller holds it (or the number is unknown).
    bool Engage(const std::string& number, const void* caller);
    // Ends `caller`'s hold on the number (nothing if it holds none).
    void Release(const std::string& number, const void* caller);
    // Runs `fn` on the board of a call under the book's lock and wakes the
    // waiters; false for an unknown number.
    bool Serve(const std::string& number, const std::function<void(SimEngine&)>& fn);

private:
    struct Remote {
        RemoteOptions m_Options;
        std::unique_ptr<SimEngine> m_Engine;
        int m_Calls = 0;
        std::size_t m_Requests = 0;     // heard before the log was last emptied
        const void* m_Caller = nullptr;  // the modem holding a call to it
    };
    Remote* Find(const std::string& number);

    std::mutex m_Lock;
    std::condition_variable m_Changed;
    std::map<std::string, Remote> m_Book;
    bool m_KeepLogs = true;
};

}  // namespace zentavo::sim
