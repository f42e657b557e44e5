#pragma once
// The board's command set: one read and one write handler per block of the
// settings tree, the table that picks them by GroupId, and the four control
// commands. A handler performs one exchange over an already open port and
// moves the values between the reply/request and the SettingsImage; it never
// opens or closes the port (the board jobs do).
//
// Handler results: 0 done (also after a board error code), 1 the exchange
// failed, 2 a board error while writing in production mode, or a reply of
// command 89 for another connection (m_Message then holds the text).
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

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
    virtual void ParamLine(const std::string& line) = 0;
    // "Ошибка: <board error text>" after a board error code; marks the board failed.
    virtual void ErrorLine(const std::string& line) = 0;
};

class CBoardCommands;
using BoardHandler = int (CBoardCommands::*)();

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
    uint8_t flags;         // byte 6 before SendRequest adds 0x40
    const char* name;      // UTF-8 command name for BoardErrorText; nullptr: reply not examined
};

class CBoardCommands {
public:
    CBoardCommands(CComPort& port, SettingsImage& image);

    // Routing of every request: m_Address, m_VortaThroughAddr, m_NoVorta.
    LinkSettings m_Link;
    // The GroupId the dispatch was last asked about (commands 73 and 89 read it).
    int16_t m_CurrentGroup = 0;
    // Production mode: a board error while writing returns 2.
    bool m_Production = false;
    // Set by a write handler when the board reports an error code.
    std::atomic<bool> m_BoardError{false};
    // Every board error code seen (reads, writes, control); jobs reset it.
    std::atomic<int> m_BoardErrorCount{0};
    // Optional sink of the group log lines.
    IGroupLog* m_GroupLog = nullptr;
    // Called by the identifier request (86) before it builds its request, so
    // that the tree's identifier-type text reaches image byte 808.
    std::function<void()> m_CommitIdType;
    // Text of the last 89 index mismatch (also left in the port's m_Message).
    std::string m_Message;

    // The handler of a GroupId, or nullptr; stores the GroupId as current group.
    BoardHandler GetHandler(int groupId, bool read);
    static bool HasHandler(int groupId, bool read);
    // GetHandler and run it. -1 when the GroupId has no such handler.
    int Run(int groupId, bool read);

    // Control command of a Commands-tab row (1..4): 0 sent, 1 the exchange
    // failed, -1 a row without a command. The port must be open.
    int Control(int row);
    static const ControlCommand* ControlForRow(int row);

    // Read handlers.
    int ReadModemRestart();        // 2
    int ReadGsmInactivity();       // 4
    int ReadTcpMode();             // 22
    int ReadOfficePhone();         // 24
    int ReadTcpServerRestart();    // 28
    int ReadTcpInactivity();       // 30
    int ReadApn();                 // 32
    int ReadCurrentIp();           // 25
    int ReadServerPort();          // 34
    int ReadSmsCentre();           // none: the board cannot report it
    int ReadAtMode();              // 54
    int ReadTimeoutsMode();        // 60
    int ReadStdTimeouts();         // 62
    int ReadTcpTimeouts();         // 64
    int ReadPeriodicSms();         // 37
    int ReadPowerLossSms();        // 45
    int ReadTcpClient();           // 39
    int ReadConnState();           // 82
    int ReadWhitePhones();         // 42
    int ReadWhiteIps();            // 44
    int ReadLinkQuality();         // 87
    int ReadModemId();             // 86
    int ReadProtocolType();        // 67
    int ReadSerialPort();          // 88
    int ReadEthernet();            // 68
    int ReadHostRequest();         // 65 / 1
    int ReadNodeFlags();           // 65 / 0
    int ReadImmediateMasks();      // 65 / 3
    int ReadDiscreteMasks();       // 65 / 2
    int ReadAlarmSms();            // 47
    int ReadWifi();                // 69
    int ReadWifiStation();         // 70
    int ReadWifiSoftAp();          // 71
    int ReadTcpConnection();       // 89
    int ReadEthernetNoClient();    // 72
    int ReadEthernetClient();      // 73

    // Write handlers.
    int WriteModemRestart();       // 1
    int WriteGsmInactivity();      // 3
    int WriteTcpMode();            // 21
    int WriteOfficePhone();        // 23
    int WriteTcpServerRestart();   // 27
    int WriteTcpInactivity();      // 29
    int WriteApn();                // 31
    int WriteServerPort();         // 33
    int WriteSmsCentre();          // 35
    int WriteAtMode();             // 53
    int WriteTimeoutsMode();       // 59
    int WriteStdTimeouts();        // 61
    int WriteTcpTimeouts();        // 63
    int WritePeriodicSms();        // 36
    int WritePowerLossSms();       // 46
    int WriteTcpClient();          // 38
    int WriteWhitePhones();        // 41
    int WriteWhiteIps();           // 43
    int WriteProtocolType();       // 66
    int WriteSerialPort();         // 88
    int WriteEthernet();           // 68
    int WriteHostRequest();        // 65 / 1
    int WriteNodeFlags();          // 65 / 0
    int WriteImmediateMasks();     // 65 / 3
    int WriteDiscreteMasks();      // 65 / 2
    int WriteAlarmSms();           // 47
    int WriteWifi();               // 69
    int WriteWifiStation();        // 70
    int WriteWifiSoftAp();         // 71
    int WriteTcpConnection();      // 89
    int WriteEthernetNoClient();   // 72
    int WriteEthernetClient();     // 73

    // Connection index of commands 89 and 73 for the current group.
    int TcpConnectionIndex() const;
    int EthernetClientIndex() const;

private:
    // Fill pattern for m blocks from byte 7, then byte 6 and the code.
    void Prepare(int m, uint8_t flags, uint8_t code);
    uint8_t* Data() { return m_Port.m_Request + 8; }
    int Send(int blocks);
    // The board's reply frame (inside the system block's when wrapped).
    const uint8_t* Reply() const;
    const uint8_t* ReplyData() const { return Reply() + 8; }
    uint8_t ReplyError() const { return static_cast<uint8_t>(Reply()[6] & 0x1F); }
    // Shows the board error of a read reply, if any.
    void CheckReadError(const char* name);
    // The common end of a write: board error handling and the result.
    int FinishWrite(const char* name);
    void LogParam(const char* paramName);

    // Read of one command whose reply fields are copied without interpretation.
    int ReadCopy(uint8_t code, int m, const char* name, std::size_t dataOff, std::size_t imageOff,
                 std::size_t size);
    // Read of a command with 16-bit high-byte-first fields at the given
    // data/image offsets (count fields of 2 bytes each).
    int ReadU16(uint8_t code, const char* name, std::size_t imageOff, int count);
    // Write of a command whose data is a plain copy of image bytes.
    int WriteCopy(uint8_t code, int m, uint16_t n, const char* param, const char* name,
                  std::size_t imageOff, std::size_t size);
    int WriteCounted(uint8_t code, const char* param, const char* name, std::size_t lenOff,
                     std::size_t textOff, uint8_t maxLen);
    int ReadSub65(uint8_t sub, const char* name, std::size_t imageOff, std::size_t size);
    int WriteSub65(uint8_t sub, uint16_t n, const char* param, const char* name,
                   std::size_t imageOff, std::size_t size);
    int ReadClientRecord(uint8_t code, const char* name, int k);
    int WriteClientRecord(uint8_t code, const char* param, const char* name, int k);

    CComPort& m_Port;
    SettingsImage& m_Image;
};

// The dispatch table, for tests and tools.
const DispatchEntry* DispatchTable(std::size_t& count);

}  // namespace zentavo
