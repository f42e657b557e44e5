#include "base/stop_signals.h"
#include "sim_server.h"

#include "sim_frame_scan.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zentavo::sim {
namespace {

// A partial frame older than this is line noise: start afresh.
constexpr auto kFrameGap = std::chrono::milliseconds(200);

std::string Err(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

void SetNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

SimServer::~SimServer() { Stop(); }

bool SimServer::Start(const SimOptions& options) {
    Stop();
    // Another simulator's live link is left alone: taking it over would cut
    // that simulator's program off and delete the link when this one stops.
    // A link to nothing (a simulator that was killed) is ours to replace.
    if (!options.m_LinkPath.empty() && !options.m_Force) {
        struct stat st {};
        struct stat target {};
        const char* link = options.m_LinkPath.c_str();
        if (::lstat(link, &st) == 0 && (!S_ISLNK(st.st_mode) || ::stat(link, &target) == 0)) {
            m_Message = options.m_LinkPath + " already exists; --force takes it over";
            return false;
        }
    }
    m_Options = options;
    m_Baud = options.m_Baud;
    m_TurnaroundUs = options.m_TurnaroundUs;
    {
        std::lock_guard<std::mutex> g(m_Lock);
        m_Engine.m_SystemAddr = options.m_SystemAddr;
        m_Engine.m_Board.m_Address = options.m_BoardAddr;
    }
    m_Master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_Master < 0) {
        m_Message = Err("posix_openpt");
        return false;
    }
    char name[128] = {};
    if (::grantpt(m_Master) != 0 || ::unlockpt(m_Master) != 0 ||
        ::ptsname_r(m_Master, name, sizeof name) != 0) {
        m_Message = Err("pseudo-terminal");
        CloseLine();
        return false;
    }
    m_SlavePath = name;
    m_Slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_Slave < 0) {
        m_Message = Err("open slave");
        CloseLine();
        return false;
    }
    // Raw from the start, before any client: a pty begins in cooked mode.
    termios t{};
    if (::tcgetattr(m_Slave, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(m_Slave, TCSANOW, &t);
    }
    SetNonBlocking(m_Master);
    if (::pipe2(m_Wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_Message = Err("pipe");
        CloseLine();
        return false;
    }
    if (!options.m_LinkPath.empty()) {
        struct stat st {};
        // Replace an old link of ours, never a real file.
        if (::lstat(options.m_LinkPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            ::unlink(options.m_LinkPath.c_str());
        if (::symlink(name, options.m_LinkPath.c_str()) != 0) {
            m_Message = Err(("symlink " + options.m_LinkPath).c_str());
            m_Options.m_LinkPath.clear();  // not ours: Stop must leave it
            CloseLine();
            ::close(m_Wake[0]);
            ::close(m_Wake[1]);
            m_Wake[0] = m_Wake[1] = -1;
            return false;
        }
    }
    m_Rx.clear();
    m_Tx.clear();
    m_TxHead = 0;
    m_RxFree = m_TxFree = m_RxLast = Clock::now();
    {
        std::lock_guard<std::mutex> g(m_Lock);
        m_Running = true;
    }
    // The serving thread never takes a stop signal: a program's stop
    // request must not be parked on a thread asleep in ppoll. It starts
    // with them blocked (a thread inherits its creator's mask).
    const sigset_t stops = StopSignalSet();
    sigset_t old;
    ::pthread_sigmask(SIG_BLOCK, &stops, &old);
    m_Thread = std::thread([this] { Run(); });
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return true;
}

void SimServer::Stop() {
    const std::string slave = m_SlavePath;
    if (m_Thread.joinable()) {
        if (m_Wake[1] >= 0) {
            const char c = 'x';
            [[maybe_unused]] auto r = ::write(m_Wake[1], &c, 1);
        }
        m_Thread.join();
    }
    CloseLine();
    for (int& fd : m_Wake) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    if (!m_Options.m_LinkPath.empty()) {
        // Only a link that still points at our line: one taken over with
        // --force belongs to the simulator that took it.
        char to[256] = {};
        const ssize_t n = ::readlink(m_Options.m_LinkPath.c_str(), to, sizeof to - 1);
        if (n > 0 && std::string(to, static_cast<std::size_t>(n)) == slave) ::unlink(m_Options.m_LinkPath.c_str());
        m_Options.m_LinkPath.clear();
    }
    std::lock_guard<std::mutex> g(m_Lock);
    m_Running = false;
}

bool SimServer::Running() const {
    std::lock_guard<std::mutex> g(m_Lock);
    return m_Running;
}

void SimServer::CloseLine() {
    if (m_Master >= 0) ::close(m_Master);
    if (m_Slave >= 0) ::close(m_Slave);
    m_Master = m_Slave = -1;
}

void SimServer::WithBoard(const std::function<void(SimBoard&)>& fn) {
    std::lock_guard<std::mutex> g(m_Lock);
    fn(m_Engine.m_Board);
}

void SimServer::WithEngine(const std::function<void(SimEngine&)>& fn) {
    std::lock_guard<std::mutex> g(m_Lock);
    fn(m_Engine);
}

SimBoard SimServer::Board() {
    std::lock_guard<std::mutex> g(m_Lock);
    return m_Engine.m_Board;
}

void SimServer::SetFaults(const SimFaults& faults) {
    std::lock_guard<std::mutex> g(m_Lock);
    m_Engine.m_Faults = faults;
}

SimFaults SimServer::Faults() {
    std::lock_guard<std::mutex> g(m_Lock);
    return m_Engine.m_Faults;
}

void SimServer::SetPacing(int baud, int turnaroundUs) {
    m_Baud = baud;
    m_TurnaroundUs = turnaroundUs;
}

void SimServer::SetLineFilter(LineFilter filter) {
    std::lock_guard<std::mutex> g(m_Lock);
    m_Filter = std::move(filter);
}

std::vector<SimLogEntry> SimServer::RequestLog() {
    std::lock_guard<std::mutex> g(m_Lock);
    return m_Engine.m_Log;
}

std::size_t SimServer::RequestCount() {
    std::lock_guard<std::mutex> g(m_Lock);
    return m_Engine.m_Log.size();
}

void SimServer::ClearLog() {
    std::lock_guard<std::mutex> g(m_Lock);
    m_Engine.m_Log.clear();
}

bool SimServer::WaitForRequests(std::size_t n, int timeoutMs) {
    std::unique_lock<std::mutex> g(m_Lock);
    return m_Logged.wait_for(g, std::chrono::milliseconds(timeoutMs),
                             [&] { return m_Engine.m_Log.size() >= n; });
}

SimServer::Clock::duration SimServer::ByteTime() const {
    // Ten bits a byte: start, eight data, stop.
    const int baud = m_Baud;
    if (baud <= 0) return Clock::duration::zero();
    return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(10'000'000'000LL / baud));
}

void SimServer::Schedule(const std::vector<uint8_t>& bytes, Clock::time_point start,
                         Clock::duration pace) {
    const auto byteTime = std::max(ByteTime(), pace);
    if (m_TxFree < start) m_TxFree = start;
    // Like a UART's receive FIFO, hand bytes over in groups of up to eight,
    // each group when its last byte has crossed the wire; groups never span
    // more than about a millisecond. No byte arrives before its time.
    std::size_t group = 1;
    if (byteTime.count() > 0)
        group = std::clamp<std::size_t>(static_cast<std::size_t>(std::chrono::milliseconds(1) / byteTime), 1, 8);
    for (std::size_t i = 0; i < bytes.size(); i += group) {
        const std::size_t n = std::min(group, bytes.size() - i);
        m_TxFree += byteTime * static_cast<long>(n);
        for (std::size_t k = 0; k < n; ++k) m_Tx.push_back({bytes[i + k], m_TxFree});
    }
}

void SimServer::SchedulePeer(std::vector<SimBurst>& bursts) {
    for (const SimBurst& b : bursts) Schedule(b.m_Bytes, b.m_Start, b.m_ByteTime);
    bursts.clear();
}

// Writes every byte that is due; false when the line is gone.
bool SimServer::Flush(Clock::time_point now) {
    uint8_t buf[kSimMaxFrame];
    while (m_TxHead < m_Tx.size()) {
        std::size_t n = 0;
        while (m_TxHead + n < m_Tx.size() && n < sizeof buf && m_Tx[m_TxHead + n].m_Due <= now) {
            buf[n] = m_Tx[m_TxHead + n].m_Byte;
            ++n;
        }
        if (n == 0) break;
        ssize_t w = ::write(m_Master, buf, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) break;  // nobody reads: wait for room
            return false;
        }
        m_TxHead += static_cast<std::size_t>(w);
    }
    if (m_TxHead == m_Tx.size()) {
        m_Tx.clear();
        m_TxHead = 0;
    }
    return true;
}

void SimServer::OnBytes(const uint8_t* p, std::size_t n, Clock::time_point now) {
    const auto byteTime = ByteTime();
    if (now - m_RxLast > kFrameGap) m_Rx.clear();
    m_RxLast = now;
    if (m_RxFree < now) m_RxFree = now;
    m_RxFree += byteTime * static_cast<long>(n);
    if (m_Peer) {
        std::vector<SimBurst> out;
        m_Peer->OnBytes(p, n, m_RxFree, out);
        SchedulePeer(out);
        return;
    }
    m_Rx.insert(m_Rx.end(), p, p + n);

    {
        std::vector<uint8_t> answer;
        std::size_t taken = 0;
        {
            std::lock_guard<std::mutex> g(m_Lock);
            if (m_Filter) taken = std::min(m_Filter(m_Rx.data(), m_Rx.size(), answer), m_Rx.size());
        }
        m_Rx.erase(m_Rx.begin(), m_Rx.begin() + static_cast<std::ptrdiff_t>(taken));
        if (!answer.empty()) Schedule(answer, m_RxFree);
    }

    bool keep;
    const Clock::duration turnaround = std::chrono::microseconds(m_TurnaroundUs.load());
    {
        std::lock_guard<std::mutex> g(m_Lock);
        keep = ServeFrames(m_Engine, m_Rx, [&](const std::vector<uint8_t>& out, std::size_t after) {
            // The reply starts when the request has left the emulated wire.
            const auto unread = byteTime * static_cast<long>(after);
            Schedule(out, m_RxFree - unread + turnaround);
        });
    }
    m_Logged.notify_all();
    if (!keep) CloseLine();
}

void SimServer::Run() {
    // Pacing wants byte-time precision (87 us at 115200): no timer slack.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    uint8_t buf[4096];
    std::vector<SimBurst> bursts;
    while (m_Master >= 0) {
        auto now = Clock::now();
        // The peer's timers go before the input that follows them.
        if (m_Peer && m_Peer->NextTime() <= now) {
            m_Peer->OnTime(now, bursts);
            SchedulePeer(bursts);
        }
        if (!Flush(now)) break;
        pollfd fds[2] = {{m_Master, POLLIN, 0}, {m_Wake[0], POLLIN, 0}};
        timespec ts{};
        const timespec* timeout = nullptr;
        auto due = Clock::time_point::max();
        if (m_TxHead < m_Tx.size()) {
            due = m_Tx[m_TxHead].m_Due;
            if (due <= now) {
                // Due but the pty is full: wait until it takes more.
                fds[0].events |= POLLOUT;
                due = now + std::chrono::milliseconds(50);
            }
        }
        if (m_Peer) due = std::min(due, m_Peer->NextTime());
        if (due != Clock::time_point::max()) {
            const auto wait = std::max(due - now, Clock::duration::zero());
            auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
            ts.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
            ts.tv_nsec = static_cast<long>(ns % 1'000'000'000);
            timeout = &ts;
        }
        int r = ::ppoll(fds, 2, timeout, nullptr);
        if (r < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[1].revents) break;
        // We hold a slave end ourselves, so a hang-up means the line is gone.
        if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) && !(fds[0].revents & POLLIN)) break;
        if (fds[0].revents & POLLIN) {
            ssize_t n = ::read(m_Master, buf, sizeof buf);
            if (n > 0) {
                OnBytes(buf, static_cast<std::size_t>(n), Clock::now());
            } else if (n < 0 && errno != EAGAIN && errno != EINTR && errno != EIO) {
                break;
            }
        }
    }
    std::lock_guard<std::mutex> g(m_Lock);
    m_Running = false;
}

}  // namespace zentavo::sim
