#pragma once
// The byte transport under CComPort: a real serial device (termios + poll
// on Linux, the Win32 serial calls on Windows) or a memory line for unit
// tests and fuzzing. It knows nothing of frames.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zentavo {

struct LineConfig {
    int32_t baudRate = 115200;
    uint8_t byteSize = 8;
    uint8_t stopBits = 0;   // 0 one, 1 one and a half, 2 two
    uint8_t parity = 0;     // 0 none, 1 odd, 2 even, 3 mark, 4 space
    int32_t rtsControl = 1; // 0 disable, 1 enable, 2 handshake, 3 toggle
    int32_t dtrControl = 1; // 0 disable, 1 enable, 2 handshake
};

// The kind of a port's failure, beside its text: what the command line's
// advice after it is chosen by.
enum class PortFailure : uint8_t {
    None,          // no failure since the port was last opened
    NoSuchDevice,  // opening: there is no such device
    Busy,          // opening: another program holds the port
    NotSerial,     // opening: the device is no serial line
    NoReply,       // a request: the header's bytes did not all come (the board is silent)
    Other,         // any other failure
};

// Why an open failed: the whole text for the user (names the step, the
// system's code and its words) and its kind.
struct OpenFailure {
    PortFailure m_Kind = PortFailure::Other;
    std::string m_Text;
};

enum class IoStatus {
    Ok,      // done, or timed out with what arrived
    Failed,  // the system call failed; `err` holds errno (GetLastError on Windows)
    Lost,    // the device went away (hang-up); the transport has closed itself
};

class ITransport {
public:
    virtual ~ITransport() = default;

    // On failure `failure` says why and the transport stays closed.
    virtual bool Open(const std::string& device, const LineConfig& cfg, OpenFailure& failure) = 0;
    virtual bool Close(int& err) = 0;
    virtual bool IsOpen() const = 0;

    // Writes all `count` bytes unless `timeoutMs` passes first; `written`
    // tells how many went out.
    virtual IoStatus Write(const uint8_t* buf, std::size_t count, int timeoutMs,
                           std::size_t& written, int& err) = 0;
    // Reads up to `count` bytes; returns when all arrived, `totalMs` after the
    // call began, or `intervalMs` after the last byte, whichever is first.
    virtual IoStatus Read(uint8_t* buf, std::size_t count, int intervalMs, int totalMs,
                          std::size_t& got, int& err) = 0;
    // The time-outs of later transfers, for a system that holds them on the
    // port (Windows: SetCommTimeouts); elsewhere each Read and Write gets them.
    virtual bool SetTimeouts(int intervalMs, int totalMs, int& err) {
        (void)intervalMs;
        (void)totalMs;
        err = 0;
        return true;
    }
    // Drops everything pending in both directions. On failure `failure` holds
    // the name of the failed step.
    virtual bool Purge(std::string& failure, int& err) = 0;
    // Line errors (parity, framing, overrun, break) seen since the last call.
    virtual uint32_t TakeLineErrors() = 0;
};

// The platform's serial port: termios + poll on a device node (Linux,
// serial_posix.cpp), the Win32 serial calls (Windows, serial_win32.cpp).
std::unique_ptr<ITransport> MakeSerialTransport();

// The platform's code for "the port is not open" (EBADF, ERROR_INVALID_HANDLE).
int NotOpenError();

// A line in memory: what the peer "sends" is queued with Feed (or produced by
// the responder from each written chunk); reads never wait, a read that finds
// too few bytes behaves as a timed-out read.
class MemoryTransport : public ITransport {
public:
    // Called with every chunk written while open; may Feed a reply.
    std::function<void(MemoryTransport&, const std::vector<uint8_t>&)> m_Responder;
    std::deque<uint8_t> m_Incoming;
    std::vector<uint8_t> m_Written;
    uint32_t m_LineErrors = 0;
    bool m_FailOpen = false;
    bool m_Open = false;
    bool m_HangUpWhenEmpty = false;  // a read of an empty line reports the device lost
    int m_Opens = 0;

    void Feed(const uint8_t* p, std::size_t n) { m_Incoming.insert(m_Incoming.end(), p, p + n); }
    void Feed(const std::vector<uint8_t>& v) { Feed(v.data(), v.size()); }

    bool Open(const std::string& device, const LineConfig& cfg, OpenFailure& failure) override;
    bool Close(int& err) override;
    bool IsOpen() const override { return m_Open; }
    IoStatus Write(const uint8_t* buf, std::size_t count, int timeoutMs, std::size_t& written,
                   int& err) override;
    IoStatus Read(uint8_t* buf, std::size_t count, int intervalMs, int totalMs, std::size_t& got,
                  int& err) override;
    bool Purge(std::string& failure, int& err) override;
    uint32_t TakeLineErrors() override;
};

}  // namespace zentavo
