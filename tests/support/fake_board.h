#pragma once
// A scripted board on a memory line: records every request it receives and
// answers with the reply data and error code the test sets.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "link/board_frame.h"
#include "link/com_port.h"
#include "link/transport.h"
#include "support/recording_host.h"

namespace zentavo::test {

// A reply frame of the board (wrapped for the system block when `through` != 0).
std::vector<uint8_t> BoardReply(uint32_t address, uint32_t through, uint8_t code, uint8_t error,
                                const std::vector<uint8_t>& data);

// Reply data of a board that answers every command sensibly: it echoes
// connection indexes and sub-commands and reports a modem restart period of 10.
void AnswerEveryCommand(const std::vector<uint8_t>& plain, std::vector<uint8_t>& data, uint8_t&);

struct FakeBoard {
    uint32_t m_Address = 1000000001;
    uint32_t m_Through = 1111;
    uint8_t m_Error = 0;
    std::vector<uint8_t> m_Data = std::vector<uint8_t>(16, 0);
    // Optional: reply data and error per request (plain frame as sent).
    std::function<void(const std::vector<uint8_t>& plain, std::vector<uint8_t>& data,
                       uint8_t& error)>
        m_Answer;
    // Requests from this index on get no answer (-1: always answer).
    int m_SilentFrom = -1;
    // Called with each plain request before the answer (from the job's thread).
    std::function<void(const std::vector<uint8_t>& plain)> m_OnRequest;

    std::vector<std::vector<uint8_t>> m_Frames;    // as sent on the line
    std::vector<std::vector<uint8_t>> m_Requests;  // the board's request, unwrapped

    void Attach(MemoryTransport& line);
    // Puts this board on a new memory line of `port` (no wait on Close) and
    // returns the line.
    MemoryTransport* AttachTo(CComPort& port);

    std::vector<uint8_t> m_Pending;
    void OnBytes(MemoryTransport& t, const std::vector<uint8_t>& chunk);

    // Command codes of the requests received, in order.
    std::vector<int> Codes() const;
};

}  // namespace zentavo::test
