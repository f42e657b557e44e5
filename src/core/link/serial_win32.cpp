// The serial transport on Windows: the Win32 serial calls, synchronous, with
// the port's own time-outs (SetCommTimeouts) doing every wait.
#include <windows.h>

#include <algorithm>

#include "base/system_text.h"
#include "base/translate.h"
#include "link/transport.h"
#include "params/cp1251.h"

namespace zentavo {
namespace {

// Longer names are refused before CreateFile: the texts that carry the name
// have room for this much, and no device is called longer.
constexpr std::size_t kMaxPortName = 255;
// What ReadFile may take of the input queue when Purge drops it.
constexpr DWORD kPurgeChunk = 1064;

std::string SysText(DWORD err) {
    return std::to_string(err) + " " + Utf8ToCp1251(SystemErrorText(static_cast<int>(err)));
}

std::string Failed(const char* call, DWORD err) {
    return std::string(call) + " failed with error " + SysText(err);
}

// What CreateFile's failure means for the user: a COM port that another
// program has open answers "access denied".
PortFailure CreateFileKind(DWORD err) {
    switch (err) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return PortFailure::NoSuchDevice;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION: return PortFailure::Busy;
        default: return PortFailure::Other;
    }
}

// Port names are core texts (Windows-1251). A character that the conversion
// from the user's text could not hold arrived as '?', which no device name
// has; 0x98 is no character of Windows-1251; control characters are none.
bool PortNameUsable(const std::string& name, OpenFailure& why) {
    if (name.size() > kMaxPortName) {
        why = {PortFailure::Other, TrCp("core", "Недопустимое имя порта (длиннее 255 знаков)")};
        return false;
    }
    for (char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x98 || c == '?') {
            why = {PortFailure::Other,
                   Fill(TrCp("core", "Недопустимое имя порта (знаки вне Windows-1251): %1"), {name})};
            return false;
        }
    }
    return true;
}

std::wstring WideName(const std::string& cp1251) {
    const int len = static_cast<int>(cp1251.size());
    const int n = ::MultiByteToWideChar(1251, MB_ERR_INVALID_CHARS, cp1251.data(), len, nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(1251, MB_ERR_INVALID_CHARS, cp1251.data(), len, out.data(), n);
    return out;
}

// What a vanished device (a USB adapter pulled out) answers.
bool LostErr(DWORD err) {
    switch (err) {
        case ERROR_ACCESS_DENIED:
        case ERROR_BAD_COMMAND:
        case ERROR_DEVICE_NOT_CONNECTED:
        case ERROR_DEV_NOT_EXIST:
        case ERROR_GEN_FAILURE:
        case ERROR_INVALID_HANDLE:
        case ERROR_OPERATION_ABORTED:
        case ERROR_BROKEN_PIPE:
        case ERROR_NOT_READY:
            return true;
        default:
            return false;
    }
}

class Win32SerialTransport final : public ITransport {
public:
    ~Win32SerialTransport() override {
        if (m_Handle != INVALID_HANDLE_VALUE) ::CloseHandle(m_Handle);
    }

    bool Open(const std::string& device, const LineConfig& cfg, OpenFailure& failure) override {
        if (m_Handle != INVALID_HANDLE_VALUE) {
            ::CloseHandle(m_Handle);
            m_Handle = INVALID_HANDLE_VALUE;
        }
        if (!PortNameUsable(device, failure)) return false;
        const std::wstring wide = WideName(device);
        if (wide.empty()) {
            failure = {PortFailure::Other, Failed("CreateFile", ERROR_INVALID_NAME)};
            return false;
        }
        // Read and write, not shared, an existing device only, synchronous.
        HANDLE h = ::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD e = ::GetLastError();
            failure = {CreateFileKind(e), "CreateFile " + device + " failed with error " + SysText(e)};
            return false;
        }
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        // A handle that opened but has no line state is no serial port.
        if (!::GetCommState(h, &dcb)) {
            failure = {PortFailure::NotSerial, Failed("GetCommState", ::GetLastError())};
            ::CloseHandle(h);
            return false;
        }
        // Every other member keeps what the port had.
        dcb.fBinary = TRUE;
        dcb.BaudRate = static_cast<DWORD>(cfg.baudRate);
        dcb.ByteSize = cfg.byteSize;
        dcb.StopBits = cfg.stopBits;
        dcb.fParity = cfg.parity != 0 ? TRUE : FALSE;
        dcb.Parity = cfg.parity;
        dcb.fDtrControl = static_cast<DWORD>(cfg.dtrControl) & 3;
        dcb.fRtsControl = static_cast<DWORD>(cfg.rtsControl) & 3;
        dcb.fOutxCtsFlow = FALSE;
        dcb.fOutxDsrFlow = FALSE;
        dcb.fDsrSensitivity = FALSE;
        dcb.fNull = FALSE;
        if (!::SetCommState(h, &dcb)) {
            failure = {PortFailure::Other, Failed("SetCommState", ::GetLastError())};
            ::CloseHandle(h);
            return false;
        }
        if (!::SetCommMask(h, EV_ERR | EV_BREAK | EV_TXEMPTY)) {
            failure = {PortFailure::Other, Failed("SetCommMask", ::GetLastError())};
            ::CloseHandle(h);
            return false;
        }
        m_Handle = h;
        m_LineErrors = 0;
        m_HaveTimeouts = false;
        return true;
    }

    bool Close(int& err) override {
        if (m_Handle == INVALID_HANDLE_VALUE) {
            err = ERROR_INVALID_HANDLE;
            return false;
        }
        HANDLE h = m_Handle;
        m_Handle = INVALID_HANDLE_VALUE;
        if (!::CloseHandle(h)) {
            err = static_cast<int>(::GetLastError());
            return false;
        }
        return true;
    }

    bool IsOpen() const override { return m_Handle != INVALID_HANDLE_VALUE; }

    // A read returns when all bytes are there, `totalMs` after it began, or
    // `intervalMs` between two bytes; a write of n bytes may take n + intervalMs.
    bool SetTimeouts(int intervalMs, int totalMs, int& err) override {
        if (m_Handle == INVALID_HANDLE_VALUE) {
            err = ERROR_INVALID_HANDLE;
            return false;
        }
        COMMTIMEOUTS t{};
        t.ReadIntervalTimeout = static_cast<DWORD>(std::max(intervalMs, 0));
        t.ReadTotalTimeoutMultiplier = 0;
        t.ReadTotalTimeoutConstant = static_cast<DWORD>(std::max(totalMs, 0));
        t.WriteTotalTimeoutMultiplier = 1;
        t.WriteTotalTimeoutConstant = static_cast<DWORD>(std::max(intervalMs, 0));
        if (!::SetCommTimeouts(m_Handle, &t)) {
            err = static_cast<int>(::GetLastError());
            return false;
        }
        m_IntervalMs = intervalMs;
        m_TotalMs = totalMs;
        m_HaveTimeouts = true;
        return true;
    }

    IoStatus Write(const uint8_t* buf, std::size_t count, int, std::size_t& written,
                   int& err) override {
        written = 0;
        if (m_Handle == INVALID_HANDLE_VALUE) {
            err = ERROR_INVALID_HANDLE;
            return IoStatus::Failed;
        }
        DWORD n = 0;
        if (!::WriteFile(m_Handle, buf, static_cast<DWORD>(count), &n, nullptr)) {
            const DWORD e = ::GetLastError();
            err = static_cast<int>(e);
            return LostErr(e) ? Lost() : IoStatus::Failed;
        }
        written = n;  // fewer when the write time-out passed first
        return IoStatus::Ok;
    }

    IoStatus Read(uint8_t* buf, std::size_t count, int intervalMs, int totalMs, std::size_t& got,
                  int& err) override {
        got = 0;
        if (m_Handle == INVALID_HANDLE_VALUE) {
            err = ERROR_INVALID_HANDLE;
            return IoStatus::Failed;
        }
        if ((!m_HaveTimeouts || intervalMs != m_IntervalMs || totalMs != m_TotalMs) &&
            !SetTimeouts(intervalMs, totalMs, err))
            return LostErr(static_cast<DWORD>(err)) ? Lost() : IoStatus::Failed;
        DWORD n = 0;
        if (!::ReadFile(m_Handle, buf, static_cast<DWORD>(count), &n, nullptr)) {
            const DWORD e = ::GetLastError();
            err = static_cast<int>(e);
            return LostErr(e) ? Lost() : IoStatus::Failed;
        }
        got = n;
        // A short read is a time-out, or the device has gone: a port that
        // can no longer say its state is gone.
        if (n < count && !TakeCommErrors()) {
            err = static_cast<int>(::GetLastError());
            if (LostErr(static_cast<DWORD>(err))) return Lost();
        }
        return IoStatus::Ok;
    }

    bool Purge(std::string& failure, int& err) override {
        if (m_Handle == INVALID_HANDLE_VALUE) {
            err = ERROR_INVALID_HANDLE;
            failure = "PurgeComm";
            return false;
        }
        // What waits in the input queue is read and dropped first.
        COMSTAT stat{};
        if (TakeCommErrors(&stat) && stat.cbInQue > 0) {
            uint8_t scratch[kPurgeChunk];
            DWORD n = 0;
            (void)::ReadFile(m_Handle, scratch, std::min<DWORD>(stat.cbInQue, kPurgeChunk), &n,
                             nullptr);
        }
        TakeCommErrors();
        if (!::ClearCommBreak(m_Handle)) {
            err = static_cast<int>(::GetLastError());
            failure = "ClearCommBreak";
            return false;
        }
        if (!::PurgeComm(m_Handle, PURGE_RXCLEAR | PURGE_TXCLEAR)) {
            err = static_cast<int>(::GetLastError());
            failure = "PurgeComm";
            return false;
        }
        return true;
    }

    // CE_RXOVER 0x01, CE_OVERRUN 0x02, CE_RXPARITY 0x04, CE_FRAME 0x08,
    // CE_BREAK 0x10: the bits the frame code tests.
    uint32_t TakeLineErrors() override {
        if (m_Handle != INVALID_HANDLE_VALUE) TakeCommErrors();
        const uint32_t e = m_LineErrors;
        m_LineErrors = 0;
        return e;
    }

private:
    // ClearCommError: the line-error flags are gathered until taken.
    bool TakeCommErrors(COMSTAT* stat = nullptr) {
        DWORD errors = 0;
        COMSTAT local{};
        if (!::ClearCommError(m_Handle, &errors, stat ? stat : &local)) return false;
        m_LineErrors |= errors & (CE_RXOVER | CE_OVERRUN | CE_RXPARITY | CE_FRAME | CE_BREAK);
        return true;
    }

    IoStatus Lost() {
        ::CloseHandle(m_Handle);
        m_Handle = INVALID_HANDLE_VALUE;
        return IoStatus::Lost;
    }

    HANDLE m_Handle = INVALID_HANDLE_VALUE;
    uint32_t m_LineErrors = 0;
    bool m_HaveTimeouts = false;
    int m_IntervalMs = 0;
    int m_TotalMs = 0;
};

}  // namespace

std::unique_ptr<ITransport> MakeSerialTransport() { return std::make_unique<Win32SerialTransport>(); }

int NotOpenError() { return ERROR_INVALID_HANDLE; }

}  // namespace zentavo
