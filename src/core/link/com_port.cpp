#include "link/com_port.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

#include "link/crc16.h"

namespace zentavo {
namespace {

std::atomic<uint32_t> g_BytesSent{0};
std::atomic<uint32_t> g_BytesReceived{0};

// Windows-1251 texts.
constexpr const char kPortOpened[] =
    "COM \xEF\xEE\xF0\xF2 %s \xEE\xF2\xEA\xF0\xFB\xF2, \xF1\xEA\xEE\xF0\xEE\xF1\xF2\xFC "
    "\xEE\xE1\xEC\xE5\xED\xE0 %d";
constexpr const char kPortClosed[] = "COM \xEF\xEE\xF0\xF2 \xE7\xE0\xEA\xF0\xFB\xF2";
constexpr const char kDuringCommand[] =
    "\xCF\xF0\xE8 \xE2\xFB\xEF\xEE\xEB\xED\xE5\xED\xE8\xE8 \xEA\xEE\xEC\xE0\xED\xE4\xFB: \n";
constexpr const char kErrorOccurred[] = "\xE2\xEE\xE7\xED\xE8\xEA\xEB\xE0 \xEE\xF8\xE8\xE1\xEA\xE0: \n";
constexpr const char kUnknownError[] =
    "\xCD\xE5\xE8\xE7\xE2\xE5\xF1\xF2\xED\xE0\xFF \xEE\xF8\xE8\xE1\xEA\xE0 "
    "\xE2\xFB\xEF\xEE\xEB\xED\xE5\xED\xE8\xFF \xEA\xEE\xEC\xE0\xED\xE4\xFB";

// Board error codes 1..7.
constexpr const char* kBoardErrors[] = {
    "\xCD\xE5\xE8\xE7\xE2\xE5\xF1\xF2\xED\xE0\xFF/\xE7\xE0\xEF\xF0\xE5\xF9\xE5\xED\xED\xE0\xFF "
    "\xEA\xEE\xEC\xE0\xED\xE4\xE0",
    "\xCD\xE5\xE4\xEE\xEF\xF3\xF1\xF2\xE8\xEC\xFB\xE9 \xEF\xE0\xF0\xE0\xEC\xE5\xF2\xF0 "
    "\xEA\xEE\xEC\xE0\xED\xE4\xFB",
    "\xD1\xEB\xE8\xF8\xEA\xEE\xEC \xE1\xEE\xEB\xFC\xF8\xE0\xFF \xE4\xEB\xE8\xED\xE0 "
    "\xE7\xE0\xEF\xF0\xEE\xF1\xE0 (\xEF\xEE\xEA\xE0 \xED\xE5 \xF0\xE5\xE0\xEB\xE8\xE7\xEE\xE2\xE0"
    "\xED\xE0)",
    "\xD1\xEB\xE8\xF8\xEA\xEE\xEC \xE1\xEE\xEB\xFC\xF8\xE0\xFF \xE4\xEB\xE8\xED\xE0 "
    "\xE7\xE0\xEF\xF0\xEE\xF8\xE5\xED\xED\xEE\xE3\xEE \xEE\xF2\xE2\xE5\xF2\xE0",
    "\xD1\xEB\xE8\xF8\xEA\xEE\xEC \xE1\xEE\xEB\xFC\xF8\xE0\xFF \xE4\xEB\xE8\xED\xE0 "
    "\xE7\xE0\xEF\xF0\xEE\xF1\xE0 - \xED\xE5 \xEF\xEE\xEC\xE5\xF9\xE0\xE5\xF2\xF1\xFF \xE2 "
    "\xE1\xF3\xF4\xE5\xF0 \xED\xE0\xE7\xED\xE0\xF7\xE5\xED\xE8\xFF",
    "\xD0\xE5\xE0\xEB\xE8\xE7\xEE\xE2\xE0\xED\xEE (\xEA\xEE\xEB\xE8\xF7\xE5\xF1\xF2\xE2\xEE "
    "\xE4\xE0\xED\xED\xFB\xF5 \xEF\xF0\xE8 \xE7\xE0\xEF./\xF7\xF2.) \xEC\xE5\xED\xE5\xE5 "
    "\xF7\xE5\xEC \xE7\xE0\xEF\xF0\xEE\xF8\xE5\xED\xEE",
    "\xCE\xF8\xE8\xE1\xEA\xE0 \xE2\xFB\xEF\xEE\xEB\xED\xE5\xED\xE8\xFF \xEA\xEE\xEC\xE0\xED\xE4\xFB",
};

constexpr int kTries = 5;
constexpr int kHeaderReads = 25;
constexpr int kMaxAnswer = 512;
// Replies to another command are dropped without a new send; bounded so that
// a chattering line cannot hold a try forever.
constexpr int kMaxDropped = 24;

std::string SysText(int err) { return std::to_string(err) + " " + std::strerror(err); }

uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void PutLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Seals a frame whose block count is in byte 4; 0 or more than 133 blocks is
// left as it is.
void Seal(uint8_t* f) {
    const int n = f[4];
    if (n == 0 || n > CComPort::kMaxBlocks) return;
    const std::size_t len = static_cast<std::size_t>(n) * 8;
    const uint16_t crc = Crc16Kermit(f, len - 2);
    f[len - 2] = static_cast<uint8_t>(crc & 0xFF);
    f[len - 1] = static_cast<uint8_t>(crc >> 8);
}

bool CrcMatches(const uint8_t* f, uint16_t length) {
    const int n = f[4];
    if (n == 0 || n > CComPort::kMaxBlocks) return false;
    const std::size_t len = static_cast<std::size_t>(n) * 8;
    if (length < len) return false;  // cut short: the tail is stale buffer
    const uint16_t crc = Crc16Kermit(f, len - 2);
    return f[len - 2] == (crc & 0xFF) && f[len - 1] == (crc >> 8);
}

}  // namespace

CComPort::CComPort(IHost* host) : m_Host(host), m_Transport(MakeSerialTransport()) {}

CComPort::~CComPort() {
    if (m_Transport && m_Transport->IsOpen()) {
        int err = 0;
        m_Transport->Close(err);
    }
}

void CComPort::SetHost(IHost* host) { m_Host = host; }

void CComPort::SetTransport(std::unique_ptr<ITransport> transport) {
    if (m_Transport && m_Transport->IsOpen()) {
        int err = 0;
        m_Transport->Close(err);
    }
    m_Transport = transport ? std::move(transport) : MakeSerialTransport();
}

void CComPort::Notify() {
    if (m_Host) m_Host->BytesMoved();
}

void CComPort::ShowError() {
    if (m_Silent == 0 && m_Host) m_Host->ShowMessage(m_Message, MsgIcon::Error);
}

bool CComPort::Open(const LinkSettings& s) {
    return Open(DevicePath(s), s.BaudRate, s.ByteSize, s.StopBits, s.Parity, s.RTSControl,
                s.DTRControl, s.m_TimeOut, s.m_TimeOut);
}

bool CComPort::Open(const std::string& device, int32_t baudRate, uint8_t byteSize,
                    uint8_t stopBits, uint8_t parity, int32_t rtsControl, int32_t dtrControl,
                    int32_t intervalTimeout, int32_t totalTimeout) {
    m_Message.clear();
    if (m_Transport->IsOpen()) {  // a second open replaces the first, never leaks it
        int err = 0;
        m_Transport->Close(err);
    }
    LineConfig cfg;
    cfg.baudRate = baudRate;
    cfg.byteSize = byteSize;
    cfg.stopBits = stopBits;
    cfg.parity = parity;
    cfg.rtsControl = rtsControl;
    cfg.dtrControl = dtrControl;
    std::string failure;
    if (!m_Transport->Open(device, cfg, failure)) {
        m_Message = failure;
        ShowError();
        return false;
    }
    m_IntervalTimeout = intervalTimeout;
    m_TotalTimeout = totalTimeout;
    char buf[512];
    std::snprintf(buf, sizeof buf, kPortOpened, device.c_str(), static_cast<int>(baudRate));
    m_Message = buf;
    g_BytesSent = 0;
    g_BytesReceived = 0;
    Notify();
    return true;
}

int CComPort::Close() {
    std::this_thread::sleep_for(std::chrono::milliseconds(m_CloseDelayMs));
    int err = 0;
    const bool wasOpen = m_Transport->IsOpen();
    if (m_Transport->Close(err)) {
        m_Message = kPortClosed;
        return 0;
    }
    m_Message = "CloseHandle failed with error " + SysText(err);
    // A port that the line already took away has been reported where it
    // was lost; closing it again is no news for the user.
    if (wasOpen) ShowError();
    return 1;
}

bool CComPort::SetTimeouts(int32_t intervalTimeout, int32_t totalTimeout) {
    if (!m_Transport->IsOpen()) {
        m_Message = "SetCommTimeouts failed with error " + SysText(EBADF);
        return false;
    }
    m_IntervalTimeout = intervalTimeout;
    m_TotalTimeout = totalTimeout;
    return true;
}

bool CComPort::IsOpen() const { return m_Transport->IsOpen(); }

bool CComPort::Write(const uint8_t* buf, uint16_t count) {
    if (count == 0 && m_Transport->IsOpen()) return true;
    std::size_t written = 0;
    int err = 0;
    // Windows' write total: 1 ms a byte plus the interval constant.
    const int timeout = static_cast<int>(count) + (m_IntervalTimeout > 0 ? m_IntervalTimeout : 0);
    IoStatus st = m_Transport->Write(buf, count, timeout, written, err);
    if (st != IoStatus::Ok) {
        m_Message = "Can't write " + std::to_string(count) + " bytes in com-port with error " +
                    SysText(err);
        return false;
    }
    if (written != count) {
        m_Message = "NumberOfBytesWritten (" + std::to_string(written) + ") != wr_count (" +
                    std::to_string(count) + ")";
        return false;
    }
    g_BytesSent += count;
    Notify();
    return true;
}

bool CComPort::Read(uint8_t* buf, uint16_t count, uint16_t& got) {
    got = 0;
    std::size_t n = 0;
    int err = 0;
    IoStatus st = m_Transport->Read(buf, count, m_IntervalTimeout, m_TotalTimeout, n, err);
    if (st != IoStatus::Ok) {
        m_Message = "ReadFile failed with error " + SysText(err);
        return false;
    }
    m_Transport->TakeLineErrors();
    got = static_cast<uint16_t>(n);
    g_BytesReceived += got;
    Notify();
    return true;
}

bool CComPort::Purge() {
    std::string step;
    int err = 0;
    if (!m_Transport->Purge(step, err)) {
        m_Message = step + " failed with error " + SysText(err);
        return false;
    }
    m_Transport->TakeLineErrors();
    return true;
}

bool CComPort::ReadBlock(uint8_t* dst, std::size_t count, std::size_t& got, uint32_t& lineErrors) {
    int err = 0;
    IoStatus st = m_Transport->Read(dst, count, m_IntervalTimeout, m_TotalTimeout, got, err);
    if (st != IoStatus::Ok) {
        m_Message = "ReadFile failed with error " + SysText(err);
        return false;
    }
    lineErrors |= m_Transport->TakeLineErrors();
    return true;
}

bool CComPort::ReadAnswer(uint8_t* buf, uint16_t& length) {
    length = 0;
    uint32_t lineErrors = 0;
    bool header = false;
    for (int i = 0; i < kHeaderReads; ++i) {
        std::size_t got = 0;
        if (!ReadBlock(buf, 8, got, lineErrors)) return false;
        // Only the frame that is found counts as received: noise, dropped
        // blocks and a header cut short leave the totals as they were.
        if (got < 8) {
            m_Message = "Too few bytes read";
            return false;
        }
        if (Le32(buf) == m_ExpectedAddr && (m_NeedReplyFlag != 1 || (buf[5] & 0x80))) {
            header = true;
            break;
        }
    }
    if (!header) {
        m_Message = "Bad answer";
        return false;
    }
    std::size_t total = 8;
    const std::size_t frameLen = static_cast<std::size_t>(buf[4]) * 8;
    if (frameLen <= kMaxAnswer && frameLen > 8) {
        while (total < frameLen) {
            std::size_t got = 0;
            if (!ReadBlock(buf + total, frameLen - total, got, lineErrors)) {
                length = static_cast<uint16_t>(total);
                return false;
            }
            total += got;
            if (got == 0) break;
        }
    }
    length = static_cast<uint16_t>(total);
    g_BytesReceived += static_cast<uint32_t>(total);
    Notify();
    if (lineErrors != 0) {
        m_Message = "dwTotalErrCode error";
        return false;
    }
    return true;
}

int CComPort::SendRequest(int blocks, uint32_t address, uint32_t throughAddr, uint8_t function,
                          int32_t direct) {
    // A plain request that cannot be wrapped (or even held) is never sent.
    const int limit = direct ? kMaxBlocks : kMaxBlocks - 1;
    if (blocks < 1 || blocks > limit) {
        m_Message = "Bad request length " + std::to_string(blocks);
        ShowError();
        return 1;
    }
    PutLe32(m_Request, address);
    m_ExpectedAddr = address;
    m_Request[4] = static_cast<uint8_t>(blocks);
    m_Request[5] = function;
    m_Request[6] |= 0x40;
    if (direct == 0) {
        std::memmove(m_Request + 8, m_Request, static_cast<std::size_t>(blocks) * 8);
        std::memset(m_Request, 0, 8);
        m_Request[4] = static_cast<uint8_t>(blocks + 1);
        PutLe32(m_Request, throughAddr);
        m_ExpectedAddr = throughAddr;
        m_Request[5] = 0x40;
    }
    Seal(m_Request);
    const uint16_t frameLen = static_cast<uint16_t>(m_Request[4] * 8);

    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (!Write(m_Request, frameLen)) {
            if (!m_Transport->IsOpen()) break;  // lost while writing
            continue;
        }
        bool accepted = false;
        for (int dropped = 0; dropped <= kMaxDropped; ++dropped) {
            uint16_t length = 0;
            if (!ReadAnswer(m_Answer, length)) break;
            if (!CrcMatches(m_Answer, length)) {
                m_Message = "Bad CRC";
                break;
            }
            if ((m_Answer[5] & 0x7F) == 0x55 && m_Answer[7] != (m_Request[7] & 0x7F)) {
                if (dropped == kMaxDropped) m_Message = "Bad answer";
                continue;
            }
            // Command 65's replies are told apart by their sub-command. Other
            // functions carry other data there (the search reply an address).
            if ((m_Answer[5] & 0x7F) == 0x55 && m_Answer[7] == 0x41 &&
                m_Answer[9] != m_Request[9]) {
                if (dropped == kMaxDropped) m_Message = "Bad answer";
                continue;
            }
            accepted = true;
            break;
        }
        if (accepted) return 0;
        // The device went away: more tries would only bury why.
        if (!m_Transport->IsOpen()) break;
    }
    ShowError();
    return 1;
}

std::string CComPort::BoardErrorText(uint8_t code, const std::string& commandName) {
    const int c = code & 0x1F;
    std::string text = kDuringCommand;
    text += commandName;
    text += " \n";
    text += kErrorOccurred;
    text += (c >= 1 && c <= 7) ? kBoardErrors[c - 1] : kUnknownError;
    if (m_Silent == 0 && m_Host) m_Host->ShowMessage(text, MsgIcon::None);
    return text;
}

uint16_t CComPort::BlockCount(uint16_t n) { return static_cast<uint16_t>((n + 7u) / 8u); }

bool CComPort::SwapBytes(uint8_t* buf, int count, int size) {
    if (size != 2 && size != 4) return false;
    if (!buf || count <= 0) return true;
    for (int i = 0; i < count; ++i) {
        uint8_t* e = buf + static_cast<std::ptrdiff_t>(i) * size;
        for (int a = 0, b = size - 1; a < b; ++a, --b) std::swap(e[a], e[b]);
    }
    return true;
}

uint32_t CComPort::BytesSent() { return g_BytesSent; }
uint32_t CComPort::BytesReceived() { return g_BytesReceived; }

}  // namespace zentavo
