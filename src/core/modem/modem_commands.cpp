/*
 * Each operation here is one request and one reply over the open port. A call starts the request
 * through Prepare, adds its parameters, and Exchange sends it with the routing in m_Link and sorts
 * the outcome. The reply stays in the port, so BoardErrorCode, ReportBoardError and ReplyData
 * speak of the last exchange and have to be called before the next one.
 */
#include "modem/modem_commands.h"

#include <algorithm>
#include <cstring>

#include "link/board_frame.h"
#include "params/cp1251.h"

namespace zentavo {
namespace {

constexpr uint8_t kAtSend = 55;
constexpr uint8_t kAtAnswer = 56;
constexpr uint8_t kRecord = 81;
constexpr uint8_t kModemBuffer = 83;

constexpr int kShortRequest = 2;   // 56, 83
constexpr int kRecordRequest = 3;  // 81
// Reply data of 81: present, direction, count (2), six unread bytes.
constexpr std::size_t kRecordHeader = 10;

uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

}  // namespace

std::string AtTooLongText(std::size_t n) {
    return Fill(TrCp("core", "АТ-команда вместе с завершающим символом длиннее 255 байт "
                             "(%1 байт) и не передана в модем"),
                {std::to_string(n)});
}

CModemCommands::CModemCommands(CComPort& port) : m_Port(port) {}

void CModemCommands::Prepare(uint8_t flags, uint8_t code) {
    frame::BeginRequest(m_Port.Request().data(), 2, flags, code);  // the two-block pattern
}

ModemExchange CModemCommands::Exchange(int blocks) {
    if (m_Port.SendRequest(blocks, m_Link.m_Address, m_Link.m_VortaThroughAddr, frame::kFnBoard,
                           m_Link.m_NoVorta) != PortResult::Ok)
        return ModemExchange::Failed;
    // The error code is read only after the port reports Ok; before that there is no valid reply
    // to take it from.
    return BoardErrorCode() == 0 ? ModemExchange::Done : ModemExchange::BoardError;
}

const uint8_t* CModemCommands::Reply() const {
    // Follows the current m_NoVorta, so the flag must keep the value the exchange was sent with
    // until its reply has been read.
    return m_Link.m_NoVorta ? m_Port.Reply().data() : frame::Inner(m_Port.Reply().data());
}

const uint8_t* CModemCommands::ReplyData(std::size_t& available) const {
    // The accepted frame passed its CRC over the blocks its header counts; a
    // board reply inside the system block's may claim more than that holds.
    const std::size_t outer = frame::Length(m_Port.Reply().data());
    const std::size_t offset = m_Link.m_NoVorta ? 0 : frame::kBlockSize;
    // The comparison keeps the unsigned subtraction from wrapping when the outer frame is no
    // longer than the offset. The smaller length then wins: an inner frame claiming 64 bytes where
    // the outer one leaves 40 counts as 40.
    std::size_t length = outer > offset ? outer - offset : 0;
    length = std::min(length, frame::Length(Reply()));
    constexpr std::size_t kFraming = frame::kData + frame::kCrcSize;  // header and CRC
    available = length > kFraming ? length - kFraming : 0;
    return Reply() + frame::kData;
}

uint8_t CModemCommands::BoardErrorCode() const { return frame::ErrorCode(Reply()); }

std::string CModemCommands::ReportBoardError(const std::string& name) {
    return m_Port.BoardErrorText(BoardErrorCode(), name);
}

ModemExchange CModemCommands::SendAt(std::string_view bytes) {
    m_Message.clear();
    // Tested before the request is touched: 255 still fits the length byte, while 256 would be
    // stored there as 0.
    if (bytes.size() > kMaxAtBytes) {
        m_Message = AtTooLongText(bytes.size());
        return ModemExchange::Refused;
    }
    Prepare(frame::kWriteFlag, kAtSend);
    uint8_t* d = m_Port.Request().data() + frame::kData;
    d[0] = static_cast<uint8_t>(bytes.size());
    std::memcpy(d + 1, bytes.data(), bytes.size());
    return Exchange(AtBlockCount(bytes.size()));
}

ModemExchange CModemCommands::ReadCounted(uint8_t code, std::size_t countBytes,
                                          std::vector<uint8_t>& data) {
    data.clear();
    Prepare(0, code);
    const ModemExchange r = Exchange(kShortRequest);
    if (r != ModemExchange::Done) return r;
    std::size_t available = 0;
    const uint8_t* d = ReplyData(available);
    // A reply too short for its own count is still Done, with empty data.
    if (available < countBytes) return r;
    const std::size_t count = countBytes == 1 ? d[0] : Be16(d);
    // A one-byte count of 20 with 11 bytes available yields 10 bytes, as the count itself takes
    // one.
    const std::size_t n = std::min(count, available - countBytes);
    data.assign(d + countBytes, d + countBytes + n);
    return r;
}

ModemExchange CModemCommands::FetchAnswer(std::vector<uint8_t>& answer) {
    return ReadCounted(kAtAnswer, 1, answer);
}

ModemExchange CModemCommands::ReadRecord(uint16_t requested, IntegralRecord& record) {
    record = IntegralRecord{};
    Prepare(0, kRecord);
    uint8_t* d = m_Port.Request().data() + frame::kData;
    // Low byte first, the reverse of the count in the reply: 300 goes out as 0x2C, 0x01.
    d[2] = static_cast<uint8_t>(requested & 0xFF);
    d[3] = static_cast<uint8_t>(requested >> 8);
    const ModemExchange r = Exchange(kRecordRequest);
    if (r != ModemExchange::Done) return r;
    std::size_t available = 0;
    const uint8_t* a = ReplyData(available);
    record.present = available >= 1 && a[0] != 0;
    if (!record.present) return r;
    record.direction = available >= 2 ? a[1] : 0;
    record.count = available >= 4 ? Be16(a + 2) : 0;
    const std::size_t arrived = available > kRecordHeader ? available - kRecordHeader : 0;
    // Only the bytes are cut; record.count stays as reported. A count of 300 with 262 bytes
    // available gives 252 bytes here, and the caller can tell that 48 remain.
    const std::size_t shown =
        std::min({static_cast<std::size_t>(record.count), std::size_t{kMaxRecordPiece}, arrived});
    record.bytes.assign(a + kRecordHeader, a + kRecordHeader + shown);
    return r;
}

ModemExchange CModemCommands::ReadModemBuffer(std::vector<uint8_t>& data) {
    return ReadCounted(kModemBuffer, 2, data);
}

}  // namespace zentavo
