#include "sim_engine.h"

namespace zentavo::sim {
namespace {

// Spends one use of a fault; true when it applies to this reply.
bool Take(int& count) {
    if (count == 0) return false;
    if (count > 0) --count;
    return true;
}

// Controller requests: the slot table (function kFnUnitInfo) and a lone
// board's check answer different sub-functions in byte 7.
constexpr uint8_t kSlotTable = 3;
constexpr uint8_t kBoardCheck = 0;
// Hardware test: the EEPROM arrays, array 4 the serial number.
constexpr uint8_t kEepromArrays = 36;

}  // namespace

SimEngine::SimEngine(uint32_t systemAddr, uint32_t boardAddr) : m_SystemAddr(systemAddr) {
    m_Board.m_Address = boardAddr;
    m_Board.m_Image.SetDefaults();  // a fresh board from the factory
}

std::vector<uint8_t> SimEngine::BoardReply(const SimRequest& req, const SimReply& reply,
                                           bool replyBit) const {
    // Header, data, CRC; at least two blocks so that the CRC never overlays
    // the error code.
    std::size_t len = frame::kData + reply.m_Data.size() + frame::kCrcSize;
    std::size_t blocks = (len + frame::kBlockSize - 1) / frame::kBlockSize;
    if (blocks < 2) blocks = 2;
    // The program reads at most this much.
    if (blocks > frame::kMaxReply / frame::kBlockSize) blocks = frame::kMaxReply / frame::kBlockSize;
    std::vector<uint8_t> f(blocks * frame::kBlockSize, 0);
    const uint8_t function = frame::FunctionOf(req.m_Frame) | (replyBit ? frame::kReplyBit : 0);
    frame::SetHeader(f.data(), frame::Address(req.m_Frame), static_cast<uint8_t>(blocks), function);
    f[frame::kFlags] = static_cast<uint8_t>(reply.m_Error & frame::kErrorMask);
    f[frame::kCommand] = req.Command();
    const std::size_t room = f.size() - frame::kData - frame::kCrcSize;
    for (std::size_t i = 0; i < reply.m_Data.size() && i < room; ++i) f[frame::kData + i] = reply.m_Data[i];
    frame::Seal(f);
    return f;
}

bool SimEngine::IsBoard(uint32_t addr) const { return BoardAt(addr) != nullptr; }

const SimBoard* SimEngine::BoardAt(uint32_t addr) const {
    // Cabled to the PC without a controller, the board also answers the
    // address a lone board has.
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
SimEngine::Heard SimEngine::Record(const uint8_t* f, std::size_t length, const uint8_t* inner,
                                   bool wrapped) {
    SimLogEntry entry;
    entry.m_Address = frame::Address(inner);
    entry.m_Wrapped = wrapped;
    entry.m_Function = inner[frame::kFunction];
    entry.m_Flags = inner[frame::kFlags];
    entry.m_Command = inner[frame::kCommand];
    entry.m_Frame.assign(f, f + length);
    m_Log.push_back(std::move(entry));
    if (m_Faults.m_CloseLine) {
        m_Faults.m_CloseLine = false;
        return Heard::CloseLine;
    }
    return Take(m_Faults.m_NoReply) ? Heard::Silent : Heard::Answer;
}

// Requests the controller answers itself: the search for a system block and
// its slot table, or, without a controller, the lone board's check.
bool SimEngine::ControllerFrame(const uint8_t* request, std::size_t length, std::vector<uint8_t>& out) {
    const uint32_t addr = frame::Address(request);
    const uint8_t function = frame::FunctionOf(request);
    const uint8_t sub = request[frame::kCommand];
    std::vector<uint8_t> f;
    IdentRequest which = IdentRequest::Search;
    if (addr == kSearchAddr && function == frame::kFnSearch) {
        // The answering unit's address from byte 7.
        f.assign(16, 0);
        frame::SetAddress(f.data(), addr);
        frame::SetAddress(f.data() + 7, m_SystemAddr != 0 ? m_SystemAddr : kLoneBoardAddr);
    } else if (m_SystemAddr != 0 && addr == m_SystemAddr && function == frame::kFnUnitInfo &&
               sub == kSlotTable) {
        // Six slot entries of 19 bytes from byte 16; a text of 19 or more
        // fills its entry without a NUL.
        which = IdentRequest::SlotTable;
        f.assign(17 * frame::kBlockSize, 0);
        frame::SetAddress(f.data(), addr);
        f[frame::kCommand] = kSlotTable;
        for (int slot = 0; slot < kSimSlots; ++slot) {
            const std::string t = SlotText(slot);
            for (std::size_t i = 0; i < t.size() && i < 19; ++i)
                f[16 + 19 * static_cast<std::size_t>(slot) + i] = static_cast<uint8_t>(t[i]);
        }
    } else if (m_SystemAddr == 0 && addr == kLoneBoardAddr && function == frame::kFnUnitInfo &&
               sub == kBoardCheck) {
        // The board's name at bytes 11 to 15.
        which = IdentRequest::BoardCheck;
        f.assign(24, 0);
        frame::SetAddress(f.data(), addr);
        const std::string t = m_Controller.m_CheckText.value_or(m_Board.m_SlotText.substr(0, 4));
        for (std::size_t i = 0; i < t.size() && 11 + i < 22; ++i) f[11 + i] = static_cast<uint8_t>(t[i]);
    } else {
        return true;  // nobody there
    }
    switch (Record(request, length, request, false)) {
        case Heard::CloseLine: return false;
        case Heard::Silent: return true;
        case Heard::Answer: break;
    }
    uint8_t identError = 0;
    if (!TakeIdentFault(m_Controller, which, identError)) return true;
    f[frame::kBlocks] = static_cast<uint8_t>(f.size() / frame::kBlockSize);
    const uint8_t replyBit = Take(m_Faults.m_NoReplyBit) ? 0 : frame::kReplyBit;
    f[frame::kFunction] = static_cast<uint8_t>(function | replyBit);
    f[frame::kFlags] = identError;
    if (Take(m_Faults.m_BoardError)) f[frame::kFlags] = m_Faults.m_ErrorCode & frame::kErrorMask;
    frame::Seal(f);
    if (Take(m_Faults.m_BadCrc)) f.back() ^= 0x5A;
    out.insert(out.end(), f.begin(), f.end());
    return true;
}

bool SimEngine::HandleFrame(const uint8_t* f, std::size_t length, std::vector<uint8_t>& out) {
    if (length < 16) return true;  // too short for a request with its CRC block
    const uint32_t addr = frame::Address(f);
    bool wrapped = false;
    const uint8_t* inner = f;
    std::size_t innerLen = length;
    const uint8_t outerFunction = frame::FunctionOf(f);
    if (addr == kSearchAddr ||
        (m_SystemAddr != 0 && addr == m_SystemAddr && outerFunction != frame::kFnTransit) ||
        (m_SystemAddr == 0 && addr == kLoneBoardAddr && outerFunction == frame::kFnUnitInfo))
        return ControllerFrame(f, length, out);
    if (m_SystemAddr != 0 && addr == m_SystemAddr) {
        // The system block forwards the embedded request to its slot.
        wrapped = true;
        inner = frame::Inner(f);
        innerLen = length - frame::kBlockSize;
        if (innerLen < 16 || !IsBoard(frame::Address(inner))) return true;
        if (frame::Length(inner) != innerLen) return true;
    } else if (!IsBoard(addr)) {
        return true;
    }

    SimRequest req{inner, innerLen};
    switch (Record(f, length, inner, wrapped)) {
        case Heard::CloseLine: return false;
        case Heard::Silent: return true;
        case Heard::Answer: break;
    }

    SimReply reply;
    SimBoard& target = *BoardAt(frame::Address(inner));
    const uint8_t function = frame::FunctionOf(inner);
    if (function == frame::kFnBoard) {
        if (const SimCommand* c = FindSimCommand(req.Command())) {
            // A board that says yes and keeps its old values: only a read-back shows it.
            if (req.IsWrite() && Take(m_Faults.m_KeepOld)) {
                const SettingsImage before = target.m_Image;
                c->m_Handler(target, req, reply);
                target.m_Image = before;
            } else {
                c->m_Handler(target, req, reply);
            }
        } else {
            reply.m_Error = 1;
        }
        if (req.IsWrite() && m_Faults.m_WriteErrorAt > 0 &&
            ++m_Faults.m_WritesSeen == m_Faults.m_WriteErrorAt)
            reply.m_Error = m_Faults.m_ErrorCode;
    } else if (function == frame::kFnHardwareTest && req.Command() == kEepromArrays && req.D(0) == 4 &&
               req.D(1) == 0) {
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

    // The board's CRC place carries the whole frame's CRC.
    auto wrap = [&](std::vector<uint8_t> board) {
        if (!wrapped) return board;
        const uint8_t transit = frame::kFnTransit | (replyBit ? frame::kReplyBit : 0);
        return frame::Wrapped(board, m_SystemAddr, transit);
    };

    std::vector<uint8_t> answer = wrap(BoardReply(req, reply, replyBit));
    if (Take(m_Faults.m_Oversize)) {
        answer[frame::kBlocks] = m_Faults.m_OversizeBlocks;
        frame::Seal(answer);  // over what is sent, not what the header claims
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
        other[frame::kCommand] = static_cast<uint8_t>((req.Command() + 1) & frame::kCommandMask);
        SimRequest otherReq{other.data(), other.size()};
        auto o = wrap(BoardReply(otherReq, SimReply{}, replyBit));
        out.insert(out.end(), o.begin(), o.end());
    }
    out.insert(out.end(), answer.begin(), answer.end());
    return true;
}

}  // namespace zentavo::sim
