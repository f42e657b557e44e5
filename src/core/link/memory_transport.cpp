/*
 * Plays a serial line in memory: Write appends to m_Written, and Read takes bytes from the front
 * of m_Incoming. Write also calls m_Responder, when set, before returning, so any reply it queues
 * is ready for the next Read. Nothing waits, and the time-out arguments are ignored.
 */
#include <algorithm>
#include <cerrno>

#include "link/transport.h"

namespace zentavo {

bool MemoryTransport::Open(const std::string& device, const LineConfig&, OpenFailure& failure) {
    if (m_FailOpen) {
        failure = {PortFailure::NoSuchDevice,
                   "CreateFile " + device + " failed with error 2 No such file or directory"};
        return false;
    }
    // Neither Open nor Close clears m_Incoming, so unread bytes survive a reopen.
    m_Open = true;
    ++m_Opens;
    return true;
}

bool MemoryTransport::Close(int& err) {
    if (!m_Open) {
        err = EBADF;
        return false;
    }
    m_Open = false;
    return true;
}

IoStatus MemoryTransport::Write(const uint8_t* buf, std::size_t count, int, std::size_t& written,
                                int& err) {
    written = 0;
    if (!m_Open) {
        err = EBADF;
        return IoStatus::Failed;
    }
    std::vector<uint8_t> chunk(buf, buf + count);
    m_Written.insert(m_Written.end(), chunk.begin(), chunk.end());
    written = count;
    if (m_Responder) m_Responder(*this, chunk);
    return IoStatus::Ok;
}

IoStatus MemoryTransport::Read(uint8_t* buf, std::size_t count, int, int, std::size_t& got,
                               int& err) {
    got = 0;
    if (!m_Open) {
        err = EBADF;
        return IoStatus::Failed;
    }
    // Queued bytes come before the hang-up: with 3 waiting, a Read of 8 gives 3 and Ok, and the
    // next closes the port and returns Lost.
    if (m_Incoming.empty() && count > 0 && m_HangUpWhenEmpty) {
        m_Open = false;
        err = EIO;
        return IoStatus::Lost;
    }
    got = std::min(count, m_Incoming.size());
    std::copy_n(m_Incoming.begin(), got, buf);
    m_Incoming.erase(m_Incoming.begin(), m_Incoming.begin() + static_cast<std::ptrdiff_t>(got));
    return IoStatus::Ok;
}

bool MemoryTransport::Purge(std::string&, int& err) {
    if (!m_Open) {
        err = EBADF;
        return false;
    }
    m_Incoming.clear();
    return true;
}

uint32_t MemoryTransport::TakeLineErrors() {
    // Taking the flags clears them, so a second call gives 0 until new ones are set.
    uint32_t e = m_LineErrors;
    m_LineErrors = 0;
    return e;
}

}  // namespace zentavo
