/*
 * Plays the board's side of a memory line. Attach hooks OnBytes to the line; OnBytes gathers the
 * chunks in m_Pending, cuts whole frames from them, records each as sent and unwrapped, and feeds
 * back what BoardReply builds. Tests steer the answers through m_Data, m_Error, m_Answer and
 * m_SilentFrom. The line's responder holds a pointer to the board, so the board must outlive any
 * use of the line.
 */
#include "support/fake_board.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "link/board_frame.h"

namespace zentavo::test {

std::vector<uint8_t> BoardReply(uint32_t address, uint32_t through, uint8_t code, uint8_t error,
                                const std::vector<uint8_t>& data) {
    using namespace frame;
    // Rounds header, data and checksum up to whole blocks; the bytes left over stay zero.
    const std::size_t n = (kData + data.size() + kCrcSize + kBlockSize - 1) / kBlockSize;
    std::vector<uint8_t> f(kBlockSize * n, 0);
    SetHeader(f.data(), address, static_cast<uint8_t>(n), kFnBoard | kReplyBit);
    f[kFlags] = error;
    f[kCommand] = code;
    std::copy(data.begin(), data.end(), f.begin() + kData);
    if (through != 0) return Wrapped(f, through, kFnTransit | kReplyBit);
    Seal(f);
    return f;
}

void AnswerEveryCommand(const std::vector<uint8_t>& plain, std::vector<uint8_t>& data, uint8_t&) {
    data.assign(300, 0);
    const uint8_t code = plain[frame::kCommand];
    if (code == 89 || code == 73 || code == 65) {
        data[0] = plain[frame::kData];
        data[1] = plain[frame::kData + 1];
    }
    if (code == 2) data[1] = 10;
}

void FakeBoard::Attach(MemoryTransport& line) {
    line.m_Responder = [this](MemoryTransport& t, const std::vector<uint8_t>& chunk) {
        OnBytes(t, chunk);
    };
}

MemoryTransport* FakeBoard::AttachTo(CComPort& port) {
    auto line = std::make_unique<MemoryTransport>();
    // Taken before the move, which hands ownership to the port; the pointer is good only as long
    // as the port keeps this line.
    MemoryTransport* raw = line.get();
    Attach(*raw);
    port.SetTransport(std::move(line));
    port.SetCloseDelayMs(0);
    return raw;
}

void FakeBoard::OnBytes(MemoryTransport& t, const std::vector<uint8_t>& chunk) {
    m_Pending.insert(m_Pending.end(), chunk.begin(), chunk.end());
    // A whole block must be there before Length may read the header; a frame split over several
    // chunks waits here for its rest.
    while (m_Pending.size() >= frame::kBlockSize &&
           m_Pending.size() >= frame::Length(m_Pending.data())) {
        const std::size_t len = frame::Length(m_Pending.data());
        // A zero length would erase nothing and loop forever, so the gathered bytes are dropped.
        if (len == 0) {
            m_Pending.clear();
            return;
        }
        std::vector<uint8_t> whole(m_Pending.begin(), m_Pending.begin() + static_cast<long>(len));
        m_Pending.erase(m_Pending.begin(), m_Pending.begin() + static_cast<long>(len));
        const bool wrapped = whole[frame::kFunction] == frame::kFnTransit;
        std::vector<uint8_t> plain =
            wrapped ? std::vector<uint8_t>(whole.begin() + frame::kBlockSize, whole.end()) : whole;
        m_Frames.push_back(whole);
        m_Requests.push_back(plain);
        if (m_OnRequest) m_OnRequest(plain);
        // The request is already recorded and counted here: with m_SilentFrom at 2, requests 0 and
        // 1 are answered and the third, making the size 3, is not.
        if (m_SilentFrom >= 0 && static_cast<int>(m_Requests.size()) > m_SilentFrom) continue;
        std::vector<uint8_t> data = m_Data;
        uint8_t error = m_Error;
        if (plain[frame::kCommand] == 65) {  // the board repeats the sub-command
            if (data.size() < 2) data.resize(2, 0);
            data[0] = plain[frame::kData];
            data[1] = plain[frame::kData + 1];
        }
        // Works on copies and runs last, so it can override the echo above, and its changes hold
        // for this reply only.
        if (m_Answer) m_Answer(plain, data, error);
        t.Feed(BoardReply(m_Address, wrapped ? m_Through : 0, plain[frame::kCommand], error, data));
    }
}

std::vector<int> FakeBoard::Codes() const {
    std::vector<int> c;
    for (const auto& r : m_Requests) c.push_back(r[frame::kCommand]);
    return c;
}

}  // namespace zentavo::test
