#include "sim_engine.h"

#include "link/crc16.h"

namespace zentavo::sim {
namespace {

// Spends one use of a fault; true when it applies to this reply.
bool Take(int& count) {
    if (count == 0) return false;
    if (count > 0) --count;
    return true;
}

void PutAddr(std::vector<uint8_t>& f, uint32_t a) {
    for (int i = 0; i < 4; ++i) f[static_cast<std::size_t>(i)] = static_cast<uint8_t>(a >> (8 * i));
}

}  // namespace

uint32_t FrameAddr(const uint8_t* f) {
    return static_cast<uint32_t>(f[0]) | (static_cast<uint32_t>(f[1]) << 8) |
           (static_cast<uint32_t>(f[2]) << 16) | (static_cast<uint32_t>(f[3]) << 24);
}

void SealFrame(std::vector<uint8_t>& f) {
    if (f.size() < 8) return;
    const uint16_t crc = Crc16Kermit(f.data(), f.size() - 2);
    f[f.size() - 2] = static_cast<uint8_t>(crc & 0xFF);
    f[f.size() - 1] = static_cast<uint8_t>(crc >> 8);
}

bool FrameCrcOk(const uint8_t* f, std::size_t length) {
    if (length < 8 || length % 8 != 0) return false;
    const uint16_t crc = Crc16Kermit(f, length - 2);
    return f[length - 2] == (crc & 0xFF) && f[length - 1] == (crc >> 8);
}

SimEngine::SimEngine(uint32_t systemAddr, uint32_t boardAddr) : m_SystemAddr(systemAddr) {
    m_Board.m_Address = boardAddr;
    m_Board.m_Image.SetDefaults();  // a fresh board from the factory
}

std::vector<uint8_t> SimEngine::BoardReply(const SimRequest& req, const SimReply& reply,
                                           bool replyBit) const {
    // Header, data, CRC; at least two blocks so that the CRC never overlays
    // the error code.
    std::size_t len = 8 + reply.m_Data.size() + 2;
    std::size_t blocks = (len + 7) / 8;
    if (blocks < 2) blocks = 2;
    if (blocks > 64) blocks = 64;  // the program reads at most 512 bytes
    std::vector<uint8_t> f(blocks * 8, 0);
    PutAddr(f, FrameAddr(req.m_Frame));
    f[4] = static_cast<uint8_t>(blocks);
    f[5] = static_cast<uint8_t>((req.m_Frame[5] & 0x7F) | (replyBit ? 0x80 : 0));
    f[6] = static_cast<uint8_t>(reply.m_Error & 0x1F);
    f[7] = req.Command();
    for (std::size_t i = 0; i < reply.m_Data.size() && 8 + i < f.size() - 2; ++i) f[8 + i] = reply.m_Data[i];
    SealFrame(f);
    return f;
}

bool SimEngine::IsBoard(uint32_t addr) const {
    // Cabled to the PC without a controller, the board also answers the
    // address a lone board has.
    if (addr == m_Board.m_Address || (m_SystemAddr == 0 && addr == kLoneBoardAddr)) return true;
    if (m_SystemAddr == 0) return false;
    for (const auto& b : m_Controller.m_Others)
        if (b.m_Address == addr) return true;
    return false;
}

SimBoard* SimEngine::BoardAt(uint32_t addr) {
    if (addr == m_Board.m_Address || (m_SystemAddr == 0 && addr == kLoneBoardAddr)) return &m_Board;
    if (m_SystemAddr == 0) return nullptr;
    for (auto& b : m_Controller.m_Others)
        if (b.m_Address == addr) return &b;
    return nullptr;
}

std::string SimEngine::SlotText(int slot) const {
    if (const auto& set = m_Controller.m_SlotText[static_cast<std::size_t>(slot)]) return *set;
    const uint32_t addr = kFirstSlotAddr + static_cast<uint32_t>(slot);
    if (m_Board.m_Address == addr) return m_Board.m_SlotText;
    for (const auto& b : m_Controller.m_Others)
        if (b.m_Address == addr) return b.m_SlotText;
    return {};
}

bool SimEngine::Knows(uint32_t addr) const {
    return IsBoard(addr) || addr == kSearchAddr || (m_SystemAddr != 0 && addr == m_SystemAddr);
}

// Logs a request (the whole frame as sent; `inner` is the request the unit
// addressed sees) and applies the faults that decide whether it is answered.
SimEngine::Heard SimEngine::Record(const uint8_t* frame, std::size_t length, const uint8_t* inner,
                                   bool wrapped) {
    SimLogEntry entry;
    entry.m_Address = FrameAddr(inner);
    entry.m_Wrapped = wrapped;
    entry.m_Function = inner[5];
    entry.m_Flags = inner[6];
    entry.m_Command = inner[7];
    entry.m_Frame.assign(frame, frame + length);
    m_Log.push_back(std::move(entry));
    if (m_Faults.m_CloseLine) {
        m_Faults.m_CloseLine = false;
        return Heard::CloseLine;
    }
    return Take(m_Faults.m_NoReply) ? Heard::Silent : Heard::Answer;
}

// Requests the controller answers itself: the search for a system block and
// its slot table, or, without a controller, the lone board's check.
bool SimEngine::ControllerFrame(const uint8_t* frame, std::size_t length, std::vector<uint8_t>& out) {
    const uint32_t addr = FrameAddr(frame);
    const uint8_t function = frame[5] & 0x7F;
    std::vector<uint8_t> f;
    IdentRequest which = IdentRequest::Search;
    if (addr == kSearchAddr && function == 0) {
        f.assign(16, 0);
        PutAddr(f, addr);
        const uint32_t unit = m_SystemAddr != 0 ? m_SystemAddr : kLoneBoardAddr;
        for (int i = 0; i < 4; ++i) f[7 + static_cast<std::size_t>(i)] = static_cast<uint8_t>(unit >> (8 * i));
    } else if (m_SystemAddr != 0 && addr == m_SystemAddr && function == 1 && frame[7] == 3) {
        // Six slot entries of 19 bytes from byte 16; a text of 19 or more
        // fills its entry without a NUL.
        which = IdentRequest::SlotTable;
        f.assign(17 * 8, 0);
        PutAddr(f, addr);
        f[7] = 3;
        for (int slot = 0; slot < kSimSlots; ++slot) {
            const std::string t = SlotText(slot);
            for (std::size_t i = 0; i < t.size() && i < 19; ++i)
                f[16 + 19 * static_cast<std::size_t>(slot) + i] = static_cast<uint8_t>(t[i]);
        }
    } else if (m_SystemAddr == 0 && addr == kLoneBoardAddr && function == 1 && frame[7] == 0) {
        which = IdentRequest::BoardCheck;
        f.assign(24, 0);
        PutAddr(f, addr);
        const std::string t = m_Controller.m_CheckText.value_or(m_Board.m_SlotText.substr(0, 4));
        for (std::size_t i = 0; i < t.size() && 11 + i < 22; ++i) f[11 + i] = static_cast<uint8_t>(t[i]);
    } else {
        return true;  // nobody there
    }
    switch (Record(frame, length, frame, false)) {
        case Heard::CloseLine: return false;
        case Heard::Silent: return true;
        case Heard::Answer: break;
    }
    uint8_t identError = 0;
    if (!TakeIdentFault(m_Controller, which, identError)) return true;
    f[4] = static_cast<uint8_t>(f.size() / 8);
    f[5] = static_cast<uint8_t>(function | (Take(m_Faults.m_NoReplyBit) ? 0 : 0x80));
    f[6] = identError;
    if (Take(m_Faults.m_BoardError)) f[6] = m_Faults.m_ErrorCode & 0x1F;
    SealFrame(f);
    if (Take(m_Faults.m_BadCrc)) f.back() ^= 0x5A;
    out.insert(out.end(), f.begin(), f.end());
    return true;
}

bool SimEngine::HandleFrame(const uint8_t* frame, std::size_t length, std::vector<uint8_t>& out) {
    if (length < 16) return true;  // too short for a request with its CRC block
    const uint32_t addr = FrameAddr(frame);
    bool wrapped = false;
    const uint8_t* inner = frame;
    std::size_t innerLen = length;
    const uint8_t outerFunction = frame[5] & 0x7F;
    if (addr == kSearchAddr || (m_SystemAddr != 0 && addr == m_SystemAddr && outerFunction != 0x40) ||
        (m_SystemAddr == 0 && addr == kLoneBoardAddr && outerFunction == 1))
        return ControllerFrame(frame, length, out);
    if (m_SystemAddr != 0 && addr == m_SystemAddr) {
        // The system block forwards the embedded request to its slot.
        wrapped = true;
        inner = frame + 8;
        innerLen = length - 8;
        if (innerLen < 16 || !IsBoard(FrameAddr(inner))) return true;
        std::size_t n = static_cast<std::size_t>(inner[4]) * 8;
        if (n != innerLen) return true;
    } else if (!IsBoard(addr)) {
        return true;
    }

    SimRequest req{inner, innerLen};
    switch (Record(frame, length, inner, wrapped)) {
        case Heard::CloseLine: return false;
        case Heard::Silent: return true;
        case Heard::Answer: break;
    }

    SimReply reply;
    SimBoard& target = *BoardAt(FrameAddr(inner));
    const uint8_t function = inner[5] & 0x7F;
    if (function == 0x55) {
        if (const SimCommand* c = FindSimCommand(req.Command())) {
            c->m_Handler(target, req, reply);
        } else {
            reply.m_Error = 1;
        }
        if (req.IsWrite() && m_Faults.m_WriteErrorAt > 0 &&
            ++m_Faults.m_WritesSeen == m_Faults.m_WriteErrorAt)
            reply.m_Error = m_Faults.m_ErrorCode;
    } else if (function == kTestFunction && req.Command() == 36 && req.D(0) == 4 && req.D(1) == 0) {
        // Hardware test, EEPROM array 4: the serial number.
        uint8_t identError = 0;
        if (!TakeIdentFault(m_Controller, IdentRequest::Serial, identError)) return true;
        reply.m_Error = identError;
        reply.U8(4);
        reply.U8(0);
        for (int i = 0; i < 4; ++i) reply.U8(static_cast<uint8_t>(target.m_Serial >> (8 * i)));
    } else {
        reply.m_Error = 1;
    }
    if (reply.m_NoAnswer) return true;
    if (Take(m_Faults.m_BoardError)) reply.m_Error = m_Faults.m_ErrorCode;
    const bool replyBit = !Take(m_Faults.m_NoReplyBit);

    auto wrap = [&](std::vector<uint8_t> board) {
        if (!wrapped) return board;
        std::vector<uint8_t> f(board.size() + 8, 0);
        PutAddr(f, m_SystemAddr);
        f[4] = static_cast<uint8_t>(f.size() / 8);
        f[5] = static_cast<uint8_t>(0x40 | (replyBit ? 0x80 : 0));
        std::copy(board.begin(), board.end(), f.begin() + 8);
        SealFrame(f);  // the board's CRC place carries the whole frame's CRC
        return f;
    };

    std::vector<uint8_t> answer = wrap(BoardReply(req, reply, replyBit));
    if (Take(m_Faults.m_Oversize)) {
        answer[4] = m_Faults.m_OversizeBlocks;
        SealFrame(answer);
    }
    if (Take(m_Faults.m_BadCrc)) answer.back() ^= 0x5A;
    if (Take(m_Faults.m_CutShort) && m_Faults.m_CutKeep >= 0 &&
        static_cast<std::size_t>(m_Faults.m_CutKeep) < answer.size())
        answer.resize(static_cast<std::size_t>(m_Faults.m_CutKeep));

    if (Take(m_Faults.m_Stray))
        for (int i = 0; i < m_Faults.m_StrayBlocks; ++i)
            for (int k = 0; k < 8; ++k) out.push_back(static_cast<uint8_t>(0xE0 + (i + k) % 16));
    if (Take(m_Faults.m_OtherCommand)) {
        std::vector<uint8_t> other(req.m_Frame, req.m_Frame + req.m_Length);
        other[7] = static_cast<uint8_t>((req.Command() + 1) & 0x7F);
        SimRequest otherReq{other.data(), other.size()};
        auto o = wrap(BoardReply(otherReq, SimReply{}, replyBit));
        out.insert(out.end(), o.begin(), o.end());
    }
    out.insert(out.end(), answer.begin(), answer.end());
    return true;
}

}  // namespace zentavo::sim
