#pragma once
// The link object: one serial port and the board's frame protocol over it.
// Texts in m_Message are Windows-1251.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "base/host.h"
#include "link/board_frame.h"
#include "link/link_settings.h"
#include "link/transport.h"

namespace zentavo {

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
    int Close();  // 0 ok, 1 failure; waits 500 ms first
    bool SetTimeouts(int32_t intervalTimeout, int32_t totalTimeout);
    bool Write(const uint8_t* buf, uint16_t count);
    bool Read(uint8_t* buf, uint16_t count, uint16_t& got);
    bool Purge();
    bool IsOpen() const;

    // 0 when a matching reply is in m_Answer, 1 on failure.
    int SendRequest(int blocks, uint32_t address, uint32_t throughAddr, uint8_t function,
                    int32_t direct);
    bool ReadAnswer(uint8_t* buf, uint16_t& length);
    std::string BoardErrorText(uint8_t code, const std::string& commandName);

    static uint16_t BlockCount(uint16_t n);
    static bool SwapBytes(uint8_t* buf, int count, int size);
    static uint32_t BytesSent();
    static uint32_t BytesReceived();

    std::atomic<int> m_Silent{0};
    std::string m_Message;  // cp1251
    uint8_t m_Answer[frame::kMaxLength] = {};
    uint8_t m_Request[frame::kMaxLength] = {};
    uint32_t m_ExpectedAddr = 0;
    int m_NeedReplyFlag = 0;

    static constexpr int kMaxBlocks = frame::kMaxBlocks;
    static constexpr int kBufSize = static_cast<int>(frame::kMaxLength);

private:
    void Notify();
    void ShowError();
    bool ReadBlock(uint8_t* dst, std::size_t count, std::size_t& got, uint32_t& lineErrors);

    IHost* m_Host = nullptr;
    std::unique_ptr<ITransport> m_Transport;
    int32_t m_IntervalTimeout = 500;
    int32_t m_TotalTimeout = 500;
    int m_CloseDelayMs = 500;
};

}  // namespace zentavo
