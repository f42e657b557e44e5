#pragma once
// The board's command set: one read and one write handler per block of the
// settings tree, the table that picks them by GroupId, and the four control
// commands. A handler performs one exchange over an already open port and
// moves the values between the reply/request and the SettingsImage; it never
// opens or closes the port (the board jobs do). Each returns how it ended
// (HandlerOutcome): a refusal carries its text, a failed exchange leaves
// its reason in the port's Message().
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "commands/group_line.h"
#include "link/board_frame.h"
#include "link/com_port.h"
#include "link/link_settings.h"
#include "params/settings_image.h"

namespace zentavo {

// Where the write handlers report what they do while a group of boards is
// configured. Lines are Windows-1251. The group run records them only while
// its mode is on; nothing else listens.
class IGroupLog {
public:
    virtual ~IGroupLog() = default;
    // "Запись параметра: <name>" before each write.
    virtual void ParamLine(const GroupLine& line) = 0;
    // "Ошибка: <board error text>" after a board error code; marks the board failed.
    virtual void ErrorLine(const GroupLine& line) = 0;
};

// How a handler (or Run, or Control) ended.
enum class HandlerResult : uint8_t {
    Done,            // the exchange ran; also after a board error code outside production
    ExchangeFailed,  // no valid reply after the tries (the port's Message() says why)
    Refused,         // a board error while writing in production mode, or a reply
                     // of command 89 for another connection
    NoHandler,       // the GroupId has no handler that way; a Commands row without a command
};

struct HandlerOutcome {
    HandlerResult m_Result = HandlerResult::Done;
    // Refused: what to tell (Windows-1251). Empty otherwise.
    std::string m_Message;

    // The exchange failed or was refused: a walk over the blocks ends here.
    bool Failed() const {
        return m_Result == HandlerResult::ExchangeFailed || m_Result == HandlerResult::Refused;
    }
};

class CBoardCommands;
using BoardHandler = HandlerOutcome (CBoardCommands::*)();
// Rows of the simple-command table (board_commands.cpp).
struct SimpleRead;
struct SimpleWrite;

// One row of the dispatch table: the GroupIds first..last share the handlers.
struct DispatchEntry {
    int16_t first;
    int16_t last;
    BoardHandler read;   // nullptr: no read handler
    BoardHandler write;  // nullptr: no write handler
};

// The control commands of the Commands tab, by row (1..4).
struct ControlCommand {
    int row;
    uint8_t code;
    uint8_t flags;         // byte 6 before SendRequest adds frame::kPlainRequest
    const char* name;      // UTF-8 command name for BoardErrorText; nullptr: reply not examined
};

class CBoardCommands {
public:
    CBoardCommands(CComPort& port, SettingsImage& image);

    // Routing of every request: m_Address, m_VortaThroughAddr, m_NoVorta.
    LinkSettings m_Link;
    // The GroupId the dispatch was last asked about (commands 73 and 89 read it).
    int16_t m_CurrentGroup = 0;
    // Production mode: a board error while writing is Refused.
    bool m_Production = false;
    // Set by a write handler when the board reports an error code.
    std::atomic<bool> m_BoardError{false};
    // Every board error code seen (reads, writes, control); jobs reset it.
    std::atomic<int> m_BoardErrorCount{0};
    // Asked first about a read's board error code (the command's name in
    // Windows-1251, or the index mismatch that follows it in 73): true takes
    // it, and no box of its own is shown; it is counted either way. The
    // block is m_CurrentGroup. The window's read all gathers "unknown command"
    // answers into one box with it.
    std::function<bool(uint8_t code, const std::string& name)> m_TakeReadError;
    // Optional sink of the group log lines.
    IGroupLog* m_GroupLog = nullptr;
    // Called by the identifier request (86) before it builds its request, so
    // that the tree's identifier-type text reaches image byte 808.
    std::function<void()> m_CommitIdType;

    // The handler of a GroupId, or nullptr; stores the GroupId as current group.
    BoardHandler GetHandler(int groupId, bool read);
    static bool HasHandler(int groupId, bool read);
    // GetHandler and run it; NoHandler when the GroupId has no such handler.
    HandlerOutcome Run(int groupId, bool read);

    // Control command of a Commands-tab row (1..4): Done once sent (a board
    // error code is shown, not refused), ExchangeFailed, or NoHandler for a
    // row without a command. The port must be open.
    HandlerOutcome Control(int row);
    static const ControlCommand* ControlForRow(int row);

    // The simple reads and writes: rows of the table in board_commands.cpp,
    // found by command code (and, for 65, sub-command) when the program is built.
    template <uint8_t Code, int Sub = -1> HandlerOutcome Read();
    template <uint8_t Code, int Sub = -1> HandlerOutcome Write();

    // Read handlers with more to do than a copy.
    HandlerOutcome ReadOfficePhone();         // 24
    HandlerOutcome ReadApn();                 // 32
    HandlerOutcome ReadSmsCentre();           // none: the board cannot report it
    HandlerOutcome ReadPeriodicSms();         // 37
    HandlerOutcome ReadPowerLossSms();        // 45
    HandlerOutcome ReadTcpClient();           // 39
    HandlerOutcome ReadWhitePhones();         // 42
    HandlerOutcome ReadLinkQuality();         // 87
    HandlerOutcome ReadModemId();             // 86
    HandlerOutcome ReadHostRequest();         // 65 / 1
    HandlerOutcome ReadTcpConnection();       // 89
    HandlerOutcome ReadEthernetClient();      // 73

    // Write handlers with more to do than a copy.
    HandlerOutcome WriteOfficePhone();        // 23
    HandlerOutcome WriteApn();                // 31
    HandlerOutcome WriteSmsCentre();          // 35
    HandlerOutcome WritePeriodicSms();        // 36
    HandlerOutcome WritePowerLossSms();       // 46
    HandlerOutcome WriteTcpClient();          // 38
    HandlerOutcome WriteWhitePhones();        // 41
    HandlerOutcome WriteSerialPort();         // 88
    HandlerOutcome WriteHostRequest();        // 65 / 1
    HandlerOutcome WriteTcpConnection();      // 89
    HandlerOutcome WriteEthernetClient();     // 73

    // The image the handlers fill and send.
    SettingsImage& Image() { return m_Image; }

    // Connection index of commands 89 and 73 for the current group.
    int TcpConnectionIndex() const;
    int EthernetClientIndex() const;

private:
    // Fill pattern for m blocks from byte 7, then byte 6 and the code.
    void Prepare(int m, uint8_t flags, uint8_t code);
    uint8_t* Data() { return m_Port.Request().data() + frame::kData; }
    // False: the exchange failed (the port says why).
    bool Send(int blocks);
    // The board's reply frame (inside the system block's when wrapped).
    const uint8_t* Reply() const;
    const uint8_t* ReplyData() const { return Reply() + frame::kData; }
    uint8_t ReplyError() const { return frame::ErrorCode(Reply()); }
    // Shows the board error of a read reply, if any.
    void CheckReadError(const char* name);
    // The common end of a write: board error handling and the result.
    HandlerOutcome FinishWrite(const char* name);
    void LogParam(const char* paramName);

    HandlerOutcome RunRead(const SimpleRead& row);
    HandlerOutcome RunWrite(const SimpleWrite& row);
    // A length byte and that many characters (at most maxLen) from the image.
    HandlerOutcome WriteCounted(uint8_t code, const char* param, const char* name,
                                std::size_t lenOff, std::size_t textOff, uint8_t maxLen);
    HandlerOutcome ReadClientRecord(uint8_t code, const char* name, int k);
    HandlerOutcome WriteClientRecord(uint8_t code, const char* param, const char* name, int k);

    CComPort& m_Port;
    SettingsImage& m_Image;
};

// The dispatch table, for tests and tools.
const DispatchEntry* DispatchTable(std::size_t& count);

}  // namespace zentavo
