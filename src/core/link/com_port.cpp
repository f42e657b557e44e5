#include "link/com_port.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "base/system_text.h"
#include "base/translate.h"
#include "link/board_frame.h"
#include "link/serial_names.h"
#include "params/cp1251.h"

namespace zentavo {
namespace {

// Texts for the user, translated and converted to Windows-1251 where they
// are used.
constexpr const char* kBoardErrors[] = {
    ZENTAVO_TR_NOOP("core", "Неизвестная/запрещенная команда"),
    ZENTAVO_TR_NOOP("core", "Недопустимый параметр команды"),
    ZENTAVO_TR_NOOP("core", "Слишком большая длина запроса (пока не реализована)"),
    ZENTAVO_TR_NOOP("core", "Слишком большая длина запрошенного ответа"),
    ZENTAVO_TR_NOOP("core", "Слишком большая длина запроса - не помещается в буфер назначения"),
    ZENTAVO_TR_NOOP("core", "Реализовано (количество данных при зап./чт.) менее чем запрошено"),
    ZENTAVO_TR_NOOP("core", "Ошибка выполнения команды"),
};  // board error codes 1..7

constexpr int kTries = 5;
constexpr int kHeaderReads = 25;
// The command whose replies also repeat a sub-command (data byte 1).
constexpr uint8_t kCommandSub = 65;
constexpr std::size_t kSubCommand = frame::kData + 1;
// Replies to another command are dropped without a new send; bounded so that
// a chattering line cannot hold a try forever.
constexpr int kMaxDropped = 24;

// The code and the system's words for it, as the failure texts end.
std::string SysText(int err) { return std::to_string(err) + " " + Utf8ToCp1251(SystemErrorText(err)); }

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
    if (!m_Silent && m_Host) m_Host->ShowMessage(m_Message, MsgIcon::Error);
}

void CComPort::Fail(PortFailure kind, std::string text) {
    m_Failure = kind;
    m_Message = std::move(text);
}

bool CComPort::Open(const LinkSettings& s) {
    return Open(DevicePath(s), s.BaudRate, s.ByteSize, s.StopBits, s.Parity, s.RTSControl,
                s.DTRControl, s.m_TimeOut, s.m_TimeOut);
}

bool CComPort::Open(const std::string& device, int32_t baudRate, uint8_t byteSize,
                    uint8_t stopBits, uint8_t parity, int32_t rtsControl, int32_t dtrControl,
                    int32_t intervalTimeout, int32_t totalTimeout) {
    m_Message.clear();
    m_Failure = PortFailure::None;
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
    OpenFailure failure;
    if (!m_Transport->Open(device, cfg, failure)) {
        Fail(failure.m_Kind, std::move(failure.m_Text));
        ShowError();
        return false;
    }
    int err = 0;
    if (!m_Transport->SetTimeouts(intervalTimeout, totalTimeout, err)) {
        Fail(PortFailure::Other, "SetCommTimeouts failed with error " + SysText(err));
        int ignored = 0;
        m_Transport->Close(ignored);
        ShowError();
        return false;
    }
    m_IntervalTimeout = intervalTimeout;
    m_TotalTimeout = totalTimeout;
    m_Device = device;
    m_Message = Fill(TrCp("core", "COM порт %1 открыт, скорость обмена %2"),
                     {device, std::to_string(baudRate)});
    m_BytesSent = 0;
    m_BytesReceived = 0;
    Notify();
    return true;
}

PortResult CComPort::Close() {
    std::this_thread::sleep_for(std::chrono::milliseconds(m_CloseDelayMs));
    int err = 0;
    const bool wasOpen = m_Transport->IsOpen();
    if (m_Transport->Close(err)) {
        m_Message = TrCp("core", "COM порт закрыт");
        return PortResult::Ok;
    }
    m_Message = "CloseHandle failed with error " + SysText(err);
    // A port that the line already took away has been reported where it
    // was lost; closing it again is no news for the user.
    if (!wasOpen) return PortResult::Failed;
    m_Failure = PortFailure::Other;
    ShowError();
    return PortResult::Failed;
}

bool CComPort::SetTimeouts(int32_t intervalTimeout, int32_t totalTimeout) {
    int err = m_Transport->IsOpen() ? 0 : NotOpenError();
    if (err != 0 || !m_Transport->SetTimeouts(intervalTimeout, totalTimeout, err)) {
        Fail(PortFailure::Other, "SetCommTimeouts failed with error " + SysText(err));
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
        Fail(PortFailure::Other, "Can't write " + std::to_string(count) +
                                     " bytes in com-port with error " + SysText(err));
        return false;
    }
    if (written != count) {
        Fail(PortFailure::Other, "NumberOfBytesWritten (" + std::to_string(written) +
                                     ") != wr_count (" + std::to_string(count) + ")");
        return false;
    }
    m_BytesSent += count;
    Notify();
    return true;
}

bool CComPort::Read(uint8_t* buf, uint16_t count, uint16_t& got) {
    got = 0;
    std::size_t n = 0;
    int err = 0;
    IoStatus st = m_Transport->Read(buf, count, m_IntervalTimeout, m_TotalTimeout, n, err);
    if (st != IoStatus::Ok) {
        Fail(PortFailure::Other, "ReadFile failed with error " + SysText(err));
        return false;
    }
    m_Transport->TakeLineErrors();
    got = static_cast<uint16_t>(n);
    m_BytesReceived += got;
    Notify();
    return true;
}

bool CComPort::Purge() {
    std::string step;
    int err = 0;
    if (!m_Transport->Purge(step, err)) {
        Fail(PortFailure::Other, step + " failed with error " + SysText(err));
        return false;
    }
    m_Transport->TakeLineErrors();
    return true;
}

bool CComPort::ReadBlock(uint8_t* dst, std::size_t count, std::size_t& got, uint32_t& lineErrors) {
    int err = 0;
    IoStatus st = m_Transport->Read(dst, count, m_IntervalTimeout, m_TotalTimeout, got, err);
    if (st != IoStatus::Ok) {
        Fail(PortFailure::Other, "ReadFile failed with error " + SysText(err));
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
            Fail(PortFailure::NoReply, "Too few bytes read");
            return false;
        }
        if (frame::Address(buf) == m_ExpectedAddr && (!m_NeedReply || frame::IsReply(buf))) {
            header = true;
            break;
        }
    }
    if (!header) {
        Fail(PortFailure::Other, "Bad answer");
        return false;
    }
    std::size_t total = frame::kBlockSize;
    const std::size_t frameLen = frame::Length(buf);
    if (frameLen <= frame::kMaxReply && frameLen > frame::kBlockSize) {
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
    m_BytesReceived += static_cast<uint32_t>(total);
    Notify();
    if (lineErrors != 0) {
        Fail(PortFailure::Other, "dwTotalErrCode error");
        return false;
    }
    return true;
}

PortResult CComPort::SendRequest(int blocks, uint32_t address, uint32_t throughAddr, uint8_t function,
                          int32_t direct) {
    // A plain request that cannot be wrapped (or even held) is never sent.
    const int limit = direct ? kMaxBlocks : kMaxBlocks - 1;
    if (blocks < 1 || blocks > limit) {
        Fail(PortFailure::Other, "Bad request length " + std::to_string(blocks));
        ShowError();
        return PortResult::Failed;
    }
    frame::SetHeader(m_Request, address, static_cast<uint8_t>(blocks), function);
    m_Request[frame::kFlags] |= frame::kPlainRequest;
    m_ExpectedAddr = address;
    if (direct == 0) {
        frame::Wrap(m_Request, throughAddr);
        m_ExpectedAddr = throughAddr;
    } else {
        frame::Seal(m_Request);
    }
    const uint16_t frameLen = static_cast<uint16_t>(frame::Length(m_Request));

    // A try that a later one makes good is no failure of the request's.
    const PortFailure before = m_Failure;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (!Write(m_Request, frameLen)) {
            if (!m_Transport->IsOpen()) break;  // lost while writing
            continue;
        }
        bool accepted = false;
        for (int dropped = 0; dropped <= kMaxDropped; ++dropped) {
            uint16_t length = 0;
            if (!ReadAnswer(m_Answer, length)) break;
            if (!frame::Check(m_Answer, length)) {
                Fail(PortFailure::Other, "Bad CRC");
                break;
            }
            // A direct reply to another command; through the system block
            // the outer header's function is not the board's.
            if (frame::FunctionOf(m_Answer) == frame::kFnBoard &&
                m_Answer[frame::kCommand] != (m_Request[frame::kCommand] & frame::kCommandMask)) {
                if (dropped == kMaxDropped) Fail(PortFailure::Other, "Bad answer");
                continue;
            }
            // Command 65's replies are told apart by their sub-command. Other
            // functions carry other data there (the search reply an address).
            if (frame::FunctionOf(m_Answer) == frame::kFnBoard &&
                m_Answer[frame::kCommand] == kCommandSub &&
                m_Answer[kSubCommand] != m_Request[kSubCommand]) {
                if (dropped == kMaxDropped) Fail(PortFailure::Other, "Bad answer");
                continue;
            }
            accepted = true;
            break;
        }
        if (accepted) {
            m_Failure = before;
            return PortResult::Ok;
        }
        // The device went away: more tries would only bury why.
        if (!m_Transport->IsOpen()) break;
    }
    // An adapter opened by its stable name that went away was pulled out.
    if (!m_Transport->IsOpen() && IsStableName(m_Device)) m_Message += "\n" + AdapterGoneHint();
    ShowError();
    return PortResult::Failed;
}

namespace {
// The board error's text, in the window's language or in Russian (the
// group log's file).
std::string ErrorText(uint8_t code, const std::string& commandName,
                      std::string (*words)(const char* context, const char* source)) {
    const int c = code & frame::kErrorMask;
    const char* error = c >= 1 && c <= 7 ? kBoardErrors[c - 1]
                                         : ZENTAVO_TR_NOOP("core", "Неизвестная ошибка выполнения команды");
    return Fill(words("core", ZENTAVO_TR_NOOP("core", "При выполнении команды: \n%1 \nвозникла ошибка: \n%2")),
                {commandName, words("core", error)});
}

std::string Russian(const char*, const char* source) { return Utf8ToCp1251(source); }
}  // namespace

std::string CComPort::BoardErrorText(uint8_t code, const std::string& commandName) {
    std::string text = ErrorText(code, commandName, TrCp);
    if (!m_Silent && m_Host) m_Host->ShowMessage(text, MsgIcon::None);
    return text;
}

std::string CComPort::BoardErrorSource(uint8_t code, const std::string& commandName) {
    return ErrorText(code, commandName, Russian);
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

}  // namespace zentavo
