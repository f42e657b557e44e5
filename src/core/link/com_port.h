#pragma once
// The link object: one serial port and the board's frame protocol over it.
// The text of the last failure (Message()) is Windows-1251; its kind
// (LastFailure()) is recorded with it.
//
// A request is built in place and its reply read in place:
//   frame::BeginRequest(port.Request().data(), 2, flags, code);
//   port.Request()[frame::kData] = ...;
//   if (port.SendRequest(2, addr, through, frame::kFnBoard, direct) == PortResult::Ok)
//       ... port.Reply() ...   // valid until the next request
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "base/host.h"
#include "link/board_frame.h"
#include "link/link_settings.h"
#include "link/transport.h"

namespace zentavo {

// How a request or a close ended; Message() says why it failed.
enum class PortResult : uint8_t { Ok, Failed };

class CComPort {
public:
    explicit CComPort(IHost* host = nullptr);
    virtual ~CComPort();
    CComPort(const CComPort&) = delete;
    CComPort& operator=(const CComPort&) = delete;

    void SetHost(IHost* host);
    // Replaces the byte transport (a memory line in tests); closes the old one.
    void SetTransport(std::unique_ptr<ITransport> transport);
    ITransport* Transport() { return m_Transport.get(); }
    // The wait of Close, 500 ms unless a test shortens it.
    void SetCloseDelayMs(int ms) { m_CloseDelayMs = ms; }

    // DevicePath(s), every line field, m_TimeOut as both time-outs.
    bool Open(const LinkSettings& s);
    bool Open(const std::string& device, int32_t baudRate, uint8_t byteSize, uint8_t stopBits,
              uint8_t parity, int32_t rtsControl, int32_t dtrControl, int32_t intervalTimeout,
              int32_t totalTimeout);
    PortResult Close();  // waits 500 ms first
    bool SetTimeouts(int32_t intervalTimeout, int32_t totalTimeout);
    bool Write(const uint8_t* buf, uint16_t count);
    bool Read(uint8_t* buf, uint16_t count, uint16_t& got);
    bool Purge();
    bool IsOpen() const;

    // The request frame, filled by the caller from byte 7 on before SendRequest.
    std::span<uint8_t, frame::kMaxLength> Request() { return m_Request; }
    // Ok when a matching reply is in Reply().
    PortResult SendRequest(int blocks, uint32_t address, uint32_t throughAddr, uint8_t function,
                           int32_t direct);
    // The last reply accepted, as far as the buffer goes: valid until the next request.
    std::span<const uint8_t, frame::kMaxLength> Reply() const { return m_Answer; }
    // The address a reply must come from: set by each request (tests and the
    // fuzzer set it to read a reply alone).
    uint32_t ExpectedAddress() const { return m_ExpectedAddr; }
    void SetExpectedAddress(uint32_t address) { m_ExpectedAddr = address; }
    bool ReadAnswer(uint8_t* buf, uint16_t& length);
    // The board error `code` of command `commandName` (Windows-1251, in the
    // window's language), shown unless silent, and returned.
    std::string BoardErrorText(uint8_t code, const std::string& commandName);
    // The same text in Russian, not shown: for files that keep Russian words.
    static std::string BoardErrorSource(uint8_t code, const std::string& commandName);

    // The text of the last failure or of the last open or close (cp1251).
    const std::string& Message() const { return m_Message; }
    // Replaces the text only (a caller's own words for what failed).
    void SetMessage(std::string text) { m_Message = std::move(text); }
    // The kind of the last failure reported to a caller since the last open
    // began: None when there was none. The failed tries of a request that a
    // later try made good do not count, nor does closing a port the line
    // already took away; a close that succeeds replaces the text, not this.
    PortFailure LastFailure() const { return m_Failure; }
    // Silent: failures are not shown (the caller says them its own way).
    // Shared with the interface thread, hence atomic.
    bool Silent() const { return m_Silent.load(); }
    void SetSilent(bool on) { m_Silent = on; }
    bool ExchangeSilent(bool on) { return m_Silent.exchange(on); }
    // A header counts only with the reply flag set (production's rule).
    bool NeedReply() const { return m_NeedReply; }
    void SetNeedReply(bool on) { m_NeedReply = on; }

    // This port's traffic since its last open (the status bar's figures).
    uint32_t BytesSent() const { return m_BytesSent.load(); }
    uint32_t BytesReceived() const { return m_BytesReceived.load(); }

    static uint16_t BlockCount(uint16_t n);
    static bool SwapBytes(uint8_t* buf, int count, int size);

    static constexpr int kMaxBlocks = frame::kMaxBlocks;
    static constexpr int kBufSize = static_cast<int>(frame::kMaxLength);

private:
    void Notify();
    void ShowError();
    // Records a failure: its text and its kind.
    void Fail(PortFailure kind, std::string text);
    bool ReadBlock(uint8_t* dst, std::size_t count, std::size_t& got, uint32_t& lineErrors);

    IHost* m_Host = nullptr;
    std::unique_ptr<ITransport> m_Transport;
    int32_t m_IntervalTimeout = 500;
    int32_t m_TotalTimeout = 500;
    int m_CloseDelayMs = 500;
    std::atomic<bool> m_Silent{false};
    bool m_NeedReply = false;
    std::string m_Message;  // cp1251
    PortFailure m_Failure = PortFailure::None;
    std::string m_Device;   // the device of the last open that succeeded
    uint8_t m_Answer[frame::kMaxLength] = {};
    uint8_t m_Request[frame::kMaxLength] = {};
    uint32_t m_ExpectedAddr = 0;
    std::atomic<uint32_t> m_BytesSent{0};
    std::atomic<uint32_t> m_BytesReceived{0};
};

}  // namespace zentavo
