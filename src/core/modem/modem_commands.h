#pragma once
// The board commands of the board's GSM modem, over an already open port:
//   55 pass an AT command to the modem (write request; the reply's error
//      code is all that is read),
//   56 get the modem's last answer,
//   81 read one integral-buffer record (or the next piece of a long one),
//   83 read the modem buffer of the board's main loop.
// Replies are read only as far as they arrived: a count larger than the
// bytes the frame holds yields the bytes that are there.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/translate.h"
#include "link/com_port.h"
#include "link/link_settings.h"

namespace zentavo {

// Command names for BoardErrorText (UTF-8, shown through TrCp("core", …)).
inline constexpr const char* kAtSendName = ZENTAVO_TR_NOOP(
    "core", "(55) передача AT-команды в модем после закрытия активного GSM-соединения");
inline constexpr const char* kAtAnswerName =
    ZENTAVO_TR_NOOP("core", "(56) получение последнего ответа от модема на AT-команду");
inline constexpr const char* kIntegralBufferName = ZENTAVO_TR_NOOP(
    "core", "(81) получение буфера-интегратора входящих в модем и исходящих из модема данных");
inline constexpr const char* kModemBufferName =
    ZENTAVO_TR_NOOP("core", "(83) получение буфера обмена с модемом в главном цикле");

enum class ModemExchange {
    Done,
    Failed,      // no valid reply after the link's tries (the link has reported)
    BoardError,  // the reply carries an error code (see BoardErrorCode)
    Refused,     // not sent: the AT command does not fit (m_Message says why)
};

struct IntegralRecord {
    bool present = false;     // reply byte 0 not 0
    uint8_t direction = 0;    // 0 towards the modem
    uint16_t count = 0;       // the record's length as the board reports it
    std::vector<uint8_t> bytes;  // at most 252, and only those that arrived
};

// The refusal of an AT command of n bytes (with its terminator) that the
// one-byte length cannot carry (Windows-1251).
std::string AtTooLongText(std::size_t n);

class CModemCommands {
public:
    explicit CModemCommands(CComPort& port);

    // Routing: m_Address, m_VortaThroughAddr, m_NoVorta.
    LinkSettings m_Link;
    // Refusal text (Windows-1251).
    std::string m_Message;

    static constexpr std::size_t kMaxAtBytes = 255;     // the length byte's reach
    static constexpr uint16_t kMaxRecordPiece = 252;    // record bytes per reply of 81

    // Blocks of a command-55 request with n text bytes: ceil((n + 11) / 8).
    static int AtBlockCount(std::size_t n) { return static_cast<int>((n + 11 + 7) / 8); }

    // 55: `bytes` is the command text with its terminator. Longer than 255
    // bytes: Refused, nothing sent.
    ModemExchange SendAt(std::string_view bytes);
    // 56: the answer bytes that arrived, at most the count of reply byte 0.
    ModemExchange FetchAnswer(std::vector<uint8_t>& answer);
    // 81 asking for `requested` bytes (low byte first in the request).
    ModemExchange ReadRecord(uint16_t requested, IntegralRecord& record);
    // 83: the data bytes that arrived, at most the reply's count.
    ModemExchange ReadModemBuffer(std::vector<uint8_t>& data);

    // Error code of the last reply (low five bits of byte 6).
    uint8_t BoardErrorCode() const;
    // BoardErrorText for the last reply's code, naming `name` (Windows-1251).
    std::string ReportBoardError(const std::string& name);

    // The board's reply data of the last exchange and how many of its bytes
    // arrived before the CRC (0 for a reply too short to hold any).
    const uint8_t* ReplyData(std::size_t& available) const;

private:
    // Fill pattern, flags and code of a request.
    void Prepare(uint8_t flags, uint8_t code);
    ModemExchange Exchange(int blocks);
    // A two-block read whose reply is a count (1 byte, or 2 high byte
    // first) and that many bytes.
    ModemExchange ReadCounted(uint8_t code, std::size_t countBytes, std::vector<uint8_t>& data);
    const uint8_t* Reply() const;

    CComPort& m_Port;
};

}  // namespace zentavo
