// The serial transport on Linux: termios in raw mode, VMIN = VTIME = 0 and
// every wait done with poll on the monotonic clock.
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "link/device_access.h"
#include "link/serial_names.h"
#include "link/serial_speed_posix.h"
#include "link/transport.h"

namespace zentavo {
namespace {

using Clock = std::chrono::steady_clock;

std::string ErrText(const std::string& call, int err) {
    return call + " failed with error " + std::to_string(err) + " " + std::strerror(err);
}

// What a step of opening that failed with `err` means for the user.
PortFailure OpenKind(int err) {
    switch (err) {
        case ENOENT: return PortFailure::NoSuchDevice;
        case EBUSY: return PortFailure::Busy;
        case ENOTTY: return PortFailure::NotSerial;
        default: return PortFailure::Other;
    }
}

OpenFailure OpenError(const std::string& call, int err) { return {OpenKind(err), ErrText(call, err)}; }

// Calls a pseudo-terminal or a plain UART driver may not know.
bool Unsupported(int err) { return err == ENOTTY || err == EINVAL || err == EOPNOTSUPP; }

int MsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
    if (left <= 0) return 0;
    return static_cast<int>((left + 999) / 1000);
}

// Unix98 pseudo-terminal slaves: majors 136 to 143. They carry whole bytes
// and keep no character framing, so the kernel resets CSIZE and PARENB.
bool IsPseudoTerminal(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    const unsigned m = major(st.st_rdev);
    return m >= 136 && m <= 143;
}

bool LostErr(int err) { return err == EIO || err == ENODEV || err == ENXIO; }

class SerialTransport final : public ITransport {
public:
    ~SerialTransport() override {
        if (m_Fd >= 0) ::close(m_Fd);
    }

    bool Open(const std::string& device, const LineConfig& cfg, OpenFailure& failure) override {
        if (m_Fd >= 0) {
            ::close(m_Fd);
            m_Fd = -1;
        }
        int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            int e = errno;
            failure = OpenError("CreateFile " + device, e);
            if (e == EACCES) {
                failure.m_Text.push_back('\n');
                failure.m_Text += PermissionHint(device);
            }
            if (e == ENOENT && IsStableName(device)) {
                failure.m_Text.push_back('\n');
                failure.m_Text += AdapterGoneHint();
            }
            return false;
        }
        // The lock holds for root too, which TIOCEXCL does not stop; take it
        // before touching the line so a second program cannot disturb it.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            int e = errno == EWOULDBLOCK ? EBUSY : errno;
            failure = OpenError("CreateFile " + device, e);
            ::close(fd);
            return false;
        }
        if (!Configure(fd, cfg, failure)) {
            ::close(fd);
            return false;
        }
        if (::ioctl(fd, TIOCEXCL) != 0 && !Unsupported(errno)) {
            int e = errno;
            failure = OpenError("CreateFile " + device, e);
            ::close(fd);
            return false;
        }
        m_Fd = fd;
        m_HaveTio = ::tcgetattr(fd, &m_Tio) == 0;
        m_HaveCounts = ReadCounts(m_Counts);
        return true;
    }

    bool Close(int& err) override {
        if (m_Fd < 0) {
            err = EBADF;
            return false;
        }
        // close() on a tty waits for the output to drain; with flow control
        // stuck that could be long, so drop what is still queued.
        int queued = 0;
        if (::ioctl(m_Fd, TIOCOUTQ, &queued) == 0 && queued > 0) ::tcflush(m_Fd, TCOFLUSH);
        int fd = m_Fd;
        m_Fd = -1;
        if (::close(fd) != 0 && errno != EINTR) {
            err = errno;
            return false;
        }
        return true;
    }

    bool IsOpen() const override { return m_Fd >= 0; }

    IoStatus Write(const uint8_t* buf, std::size_t count, int timeoutMs, std::size_t& written,
                   int& err) override {
        written = 0;
        if (m_Fd < 0) {
            err = EBADF;
            return IoStatus::Failed;
        }
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
        while (written < count) {
            ssize_t n = ::write(m_Fd, buf + written, count - written);
            if (n > 0) {
                written += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno != EAGAIN) {
                err = errno;
                return LostErr(err) ? Lost() : IoStatus::Failed;
            }
            int left = MsLeft(deadline);
            if (left == 0) return IoStatus::Ok;  // the caller sees the short count
            pollfd p{m_Fd, POLLOUT, 0};
            int r = ::poll(&p, 1, left);
            if (r < 0) {
                if (errno == EINTR) continue;
                err = errno;
                return IoStatus::Failed;
            }
            if (r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(p.revents & POLLOUT)) {
                err = EIO;
                return Lost();
            }
        }
        return IoStatus::Ok;
    }

    IoStatus Read(uint8_t* buf, std::size_t count, int intervalMs, int totalMs, std::size_t& got,
                  int& err) override {
        got = 0;
        if (m_Fd < 0) {
            err = EBADF;
            return IoStatus::Failed;
        }
        const auto start = Clock::now();
        const auto total = start + std::chrono::milliseconds(totalMs > 0 ? totalMs : 0);
        Clock::time_point interval = total;
        while (got < count) {
            ssize_t n = ::read(m_Fd, buf + got, count - got);
            if (n > 0) {
                got += static_cast<std::size_t>(n);
                if (intervalMs > 0) interval = Clock::now() + std::chrono::milliseconds(intervalMs);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno != EAGAIN) {
                err = errno;
                return LostErr(err) ? Lost() : IoStatus::Failed;
            }
            // With VMIN = VTIME = 0 a read of 0 only means "nothing yet",
            // unless poll has reported the hang-up.
            if (m_SawHangUp) {
                err = EIO;
                return Lost();
            }
            int left = MsLeft(std::min(total, interval));
            if (left == 0) return IoStatus::Ok;
            // When the gap rule cannot end the read before the total does
            // (the usual case: both are m_TimeOut), let the line discipline
            // wake us only once the whole rest is there instead of for every
            // byte. Reads stay non-blocking; VTIME stays 0.
            WakeAfter(intervalMs <= 0 || intervalMs >= totalMs ? count - got : 1);
            pollfd p{m_Fd, POLLIN, 0};
            int r = ::poll(&p, 1, left);
            if (r < 0) {
                if (errno == EINTR) continue;
                err = errno;
                return IoStatus::Failed;
            }
            if (r == 0) continue;  // the deadlines are checked against the clock above
            if (p.revents & POLLNVAL) {
                err = EBADF;
                return IoStatus::Failed;
            }
            // A vanished device reports hang-up and reads 0: that is the end
            // of the line, not "no data yet". Drain what is left first.
            if (p.revents & (POLLHUP | POLLERR)) m_SawHangUp = true;
        }
        return IoStatus::Ok;
    }

    bool Purge(std::string& failure, int& err) override {
        if (m_Fd < 0) {
            err = EBADF;
            failure = "PurgeComm";
            return false;
        }
        if (::ioctl(m_Fd, TIOCCBRK) != 0 && !Unsupported(errno)) {
            err = errno;
            failure = "ClearCommBreak";
            return false;
        }
        if (::tcflush(m_Fd, TCIOFLUSH) != 0) {
            err = errno;
            failure = "PurgeComm";
            return false;
        }
        return true;
    }

    uint32_t TakeLineErrors() override {
        if (m_Fd < 0 || !m_HaveCounts) return 0;
        serial_icounter_struct now{};
        if (!ReadCounts(now)) return 0;
        uint32_t e = 0;
        if (now.frame != m_Counts.frame) e |= 0x08;      // framing
        if (now.overrun != m_Counts.overrun) e |= 0x02;  // overrun
        if (now.parity != m_Counts.parity) e |= 0x04;    // parity
        if (now.brk != m_Counts.brk) e |= 0x10;          // break
        if (now.buf_overrun != m_Counts.buf_overrun) e |= 0x01;
        m_Counts = now;
        return e;
    }

private:
    bool ReadCounts(serial_icounter_struct& c) const {
        return ::ioctl(m_Fd, TIOCGICOUNT, &c) == 0;
    }

    IoStatus Lost() {
        ::close(m_Fd);
        m_Fd = -1;
        m_SawHangUp = false;
        return IoStatus::Lost;
    }

    static bool Refused(OpenFailure& why, int err, const std::string& setting) {
        why = OpenError("SetCommState", err);
        why.m_Text += " (" + setting + ")";
        return false;
    }

    static bool Configure(int fd, const LineConfig& cfg, OpenFailure& why) {
        termios t{};
        if (::tcgetattr(fd, &t) != 0) {
            why = OpenError("GetCommState", errno);
            return false;
        }
        // Raw binary line: no echo, no CR/LF mapping, no signals, no flow control.
        t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                            ICRNL | IXON | IXOFF | IXANY | INPCK | IGNPAR);
        t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
        t.c_cflag |= CLOCAL | CREAD;
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;

        switch (cfg.byteSize) {
            case 5: t.c_cflag |= CS5; break;
            case 6: t.c_cflag |= CS6; break;
            case 7: t.c_cflag |= CS7; break;
            case 8: t.c_cflag |= CS8; break;
            default: return Refused(why, EINVAL, "ByteSize " + std::to_string(cfg.byteSize));
        }
        switch (cfg.parity) {
            case 0: break;
            case 1: t.c_cflag |= PARENB | PARODD; break;
            case 2: t.c_cflag |= PARENB; break;
            case 3: t.c_cflag |= PARENB | PARODD | CMSPAR; break;
            case 4: t.c_cflag |= PARENB | CMSPAR; break;
            default: return Refused(why, EINVAL, "Parity " + std::to_string(cfg.parity));
        }
        if (cfg.parity != 0) t.c_iflag |= INPCK;
        switch (cfg.stopBits) {
            case 0: break;
            case 1:  // one and a half: the UART gives 1.5 for 5 data bits with CSTOPB
            case 2: t.c_cflag |= CSTOPB; break;
            default: return Refused(why, EINVAL, "StopBits " + std::to_string(cfg.stopBits));
        }
        const int rts = cfg.rtsControl & 3;
        const int dtr = cfg.dtrControl & 3;
        if (rts == 2) t.c_cflag |= CRTSCTS;
        if (::tcsetattr(fd, TCSANOW, &t) != 0) return Refused(why, errno, "line settings");

        // tcsetattr succeeds when any of it applied: check what the port took.
        termios back{};
        if (::tcgetattr(fd, &back) != 0) {
            why = OpenError("GetCommState", errno);
            return false;
        }
        const tcflag_t mask = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB;
        const bool framed = !IsPseudoTerminal(fd);
        if (framed && (back.c_cflag & CSIZE) != (t.c_cflag & CSIZE))
            return Refused(why, EINVAL, "ByteSize " + std::to_string(cfg.byteSize));
        if (framed && (back.c_cflag & (PARENB | PARODD | CMSPAR)) != (t.c_cflag & (PARENB | PARODD | CMSPAR)))
            return Refused(why, EINVAL, "Parity " + std::to_string(cfg.parity));
        if (framed && (back.c_cflag & mask) != (t.c_cflag & mask))
            return Refused(why, EINVAL, "StopBits " + std::to_string(cfg.stopBits));

        if (cfg.baudRate <= 0) return Refused(why, EINVAL, "BaudRate " + std::to_string(cfg.baudRate));
        int actual = 0;
        if (int e = SetLineSpeed(fd, cfg.baudRate, actual); e != 0)
            return Refused(why, e, "BaudRate " + std::to_string(cfg.baudRate));
        // A UART divisor rarely hits the rate exactly; more than 3 % off is refused.
        const long diff = static_cast<long>(actual) - cfg.baudRate;
        if (actual <= 0 || (diff < 0 ? -diff : diff) * 100 > 3L * cfg.baudRate)
            return Refused(why, EINVAL, "BaudRate " + std::to_string(cfg.baudRate));

        // Modem-control lines; a pseudo-terminal has none and says so.
        if (rts == 0 || rts == 1) {
            int bit = TIOCM_RTS;
            if (::ioctl(fd, rts == 1 ? TIOCMBIS : TIOCMBIC, &bit) != 0 && !Unsupported(errno))
                return Refused(why, errno, "RTSControl " + std::to_string(cfg.rtsControl));
        } else if (rts == 3) {
            serial_rs485 rs{};
            rs.flags = SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
            if (::ioctl(fd, TIOCSRS485, &rs) != 0 && !Unsupported(errno))
                return Refused(why, errno, "RTSControl " + std::to_string(cfg.rtsControl));
        }
        {
            // DTR handshake has no Linux form: DTR is raised as for "enable".
            int bit = TIOCM_DTR;
            if (::ioctl(fd, dtr == 0 ? TIOCMBIC : TIOCMBIS, &bit) != 0 && !Unsupported(errno))
                return Refused(why, errno, "DTRControl " + std::to_string(cfg.dtrControl));
        }
        ::tcflush(fd, TCIOFLUSH);
        return true;
    }

    // The poll threshold: n_tty reports input to poll only once VMIN bytes
    // wait when VTIME is 0. Changed only when a read needs another value.
    void WakeAfter(std::size_t n) {
        const cc_t want = static_cast<cc_t>(n > 255 ? 255 : (n == 0 ? 1 : n));
        if (!m_HaveTio || m_Tio.c_cc[VMIN] == want) return;
        termios t = m_Tio;
        t.c_cc[VMIN] = want;
        t.c_cc[VTIME] = 0;
        if (::tcsetattr(m_Fd, TCSANOW, &t) == 0) {
            m_Tio = t;
        } else {
            m_HaveTio = false;  // the driver refuses: wake for every byte
        }
    }

    int m_Fd = -1;
    termios m_Tio{};
    bool m_HaveTio = false;
    bool m_SawHangUp = false;
    bool m_HaveCounts = false;
    serial_icounter_struct m_Counts{};
};

}  // namespace

std::unique_ptr<ITransport> MakeSerialTransport() { return std::make_unique<SerialTransport>(); }

int NotOpenError() { return EBADF; }

}  // namespace zentavo
