#pragma once
// The line's far end without the line: the system block and the board.
// Takes whole request frames, gives back the bytes to send, with the faults
// asked for applied.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "sim_board.h"
#include "sim_controller.h"

namespace zentavo::sim {

// Fault knobs. Each count says how many of the next replies it spoils;
// -1 spoils every reply until changed, 0 is off.
struct SimFaults {
    int m_NoReply = 0;            // swallow the request
    int m_BadCrc = 0;             // reply with a broken CRC
    int m_Stray = 0;              // noise blocks before the reply ...
    int m_StrayBlocks = 1;        // ... this many
    int m_CutShort = 0;           // reply stops early ...
    int m_CutKeep = 5;            // ... after this many bytes
    int m_OtherCommand = 0;       // a reply to another command first, then the real one
    int m_BoardError = 0;         // reply with a board error code ...
    uint8_t m_ErrorCode = 7;      // ... this one
    int m_NoReplyBit = 0;         // reply without the reply bit
    int m_Oversize = 0;           // reply header announces ...
    uint8_t m_OversizeBlocks = 65;  // ... this many blocks
    bool m_CloseLine = false;     // hang up the line at the next request
    int m_WriteErrorAt = 0;       // the n-th write request from now gets m_ErrorCode
    int m_WritesSeen = 0;         // ... counted here
    int m_KeepOld = 0;            // write requests acknowledged while the settings stay as they were
};

struct SimLogEntry {
    uint32_t m_Address = 0;       // the board's address in the request
    bool m_Wrapped = false;       // came through the system block
    uint8_t m_Function = 0;
    uint8_t m_Flags = 0;
    uint8_t m_Command = 0;
    std::vector<uint8_t> m_Frame;  // the request as received (outermost)
};

class SimEngine {
public:
    // systemAddr 0: the board is cabled to the PC without a controller.
    SimEngine(uint32_t systemAddr, uint32_t boardAddr);

    // Addresses of the controller's identification requests.
    static constexpr uint32_t kSearchAddr = 64636261;     // "any system block"
    static constexpr uint32_t kLoneBoardAddr = 1000000007; // a board without a controller
    static constexpr uint32_t kFirstSlotAddr = 1000000001; // slot 0

    // Whether a frame may start with this address.
    bool Knows(uint32_t addr) const;

    // One whole, CRC-checked frame from the line. Appends the reply bytes to
    // `out`; returns false when the line is to be closed.
    bool HandleFrame(const uint8_t* f, std::size_t length, std::vector<uint8_t>& out);

    uint32_t m_SystemAddr;
    SimBoard m_Board;             // the board at its own address (slot or lone)
    SimController m_Controller;   // the slot table, further boards, identification faults
    SimFaults m_Faults;
    std::vector<SimLogEntry> m_Log;

    // The board that answers at `addr`, or null.
    SimBoard* BoardAt(uint32_t addr) {
        return const_cast<SimBoard*>(std::as_const(*this).BoardAt(addr));
    }
    const SimBoard* BoardAt(uint32_t addr) const;

private:
    bool IsBoard(uint32_t addr) const;
    std::string SlotText(int slot) const;
    bool ControllerFrame(const uint8_t* request, std::size_t length, std::vector<uint8_t>& out);
    enum class Heard { Answer, Silent, CloseLine };
    Heard Record(const uint8_t* f, std::size_t length, const uint8_t* inner, bool wrapped);
    std::vector<uint8_t> BoardReply(const SimRequest& req, const SimReply& reply, bool replyBit) const;
};

}  // namespace zentavo::sim
