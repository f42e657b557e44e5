#pragma once
// Production setting: one press finds a fresh board (through the
// controller's system block or cabled directly), tells a GSM board from an
// Ethernet board, reads its serial number, writes every block of the
// matching profile from the loaded settings and appends one line to the
// production log.
//
// The identification requests go out silenced (the port's Silent()), so a
// board that is not there costs no message boxes; the writes that follow
// show their failures as every write does.
//
// The press itself, with the port opened and closed around Write, is
// ProductionJob (commands/production_job.h).
//
// CProduction works on an open port through the handlers of a
// CBoardCommands: its routing (m_Link) is what the identification
// overwrites, and stays so for the rest of the run; nothing here stores it.
// The profile passed in is switched to 1 (GSM) or 4 (Ethernet) when a
// controller's slot table names the board. Neither may be touched by
// another thread while a production write runs.
#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "commands/board_commands.h"
#include "commands/write_check.h"
#include "base/host.h"
#include "link/board_frame.h"
#include "link/com_port.h"
#include "link/link_settings.h"
#include "storage/profile.h"

namespace zentavo {

// Addresses and layout of the identification requests and replies.
inline constexpr uint32_t kSystemBlockSearchAddr = 64636261;  // any system block answers
inline constexpr uint32_t kLoneBoardAddr = 1000000007;        // a board without a controller
inline constexpr uint32_t kFirstSlotAddr = 1000000001;        // the board in slot 0
inline constexpr int kSlotCount = 6;
inline constexpr std::size_t kSlotEntryOffset = 16;  // in the slot-table reply
inline constexpr std::size_t kSlotEntrySize = 19;
inline constexpr uint8_t kSearchFunction = frame::kFnSearch;
inline constexpr uint8_t kControllerFunction = frame::kFnUnitInfo;  // slot table (byte 7 = 3), board check (0)
inline constexpr uint8_t kSlotTableRequest = 3;
inline constexpr uint8_t kHardwareTestFunction = frame::kFnHardwareTest;
inline constexpr uint8_t kEepromArrayRequest = 36;  // d0 = 4: the serial number
inline constexpr int32_t kProductionBaud = 115200;
inline constexpr int32_t kGsmProfile = 1;
inline constexpr int32_t kEthernetProfile = 4;

// The production log, in the program's folder.
inline constexpr const char* kProductionLogName = "ProdSettingLog.txt";

// Production mode's rules for the link: a reply must carry the reply bit,
// and a board error code on a write ends the write (handler result 2). The
// line speed is fixed at kProductionBaud where the port is opened.
void ApplyProductionRules(CComPort& port, CBoardCommands& commands);

// ---- Replies, read only within what arrived (`length` bytes of frame) ----

// System block search: the address of the unit that answered (bytes 7-10).
bool SearchReplyUnit(const uint8_t* frame, std::size_t length, uint32_t& unit);
// Slot table: the profile type the text of entry `slot` names (GSM 1,
// Ethernet 4), or 0 when it names neither. The text is searched, not
// compared, and ends at its NUL, the end of its 19 bytes or of the frame.
int32_t SlotEntryProfile(const uint8_t* frame, std::size_t length, int slot);
// Board check: bytes 11-15 are "GSMM" and a NUL.
bool BoardCheckPasses(const uint8_t* frame, std::size_t length);
// Serial number: board reply bytes 10-13, low byte first.
bool SerialReplyValue(const uint8_t* boardReply, std::size_t length, uint32_t& serial);

// The routing fields (m_Address, m_VortaThroughAddr, m_NoVorta) of `from` into `to`.
void CopyRouting(const LinkSettings& from, LinkSettings& to);

// One line of the production log (Windows-1251, CR LF):
// "%H:%M:%S %d-%m-%Y", a tab, the serial as ten digits, a tab, the result.
std::string ProductionLogLine(const std::tm& when, bool success, uint32_t serial);

enum class ProductionResult {
    Done,            // every block written; the success line is in the log
    OpenFailed,      // the port could not be opened
    NotFound,        // no board answered the identification
    ExchangeFailed,  // a write's exchange failed
    BoardError,      // the board answered a write with an error code
    Stopped,         // a stop request left the walk before its end
    VerifyFailed,    // m_Verify: the read-back differs from what was written
};

class CProduction {
public:
    // `programFolder` ends with its separator (or is empty: the current folder).
    CProduction(CComPort& port, CBoardCommands& commands, Profile& profile, IHost& host,
                std::string programFolder);

    // The board's serial number, set by Identify (0 until read or when it
    // could not be read).
    uint32_t m_Serial = 0;
    // Asked after each block of the walk; true leaves it.
    std::function<bool()> m_StopRequested;
    // Local time for the log lines (tests pin it).
    std::function<std::tm()> m_Clock;
    // The production log: kProductionLogName in the program's folder unless
    // a script names another file.
    std::string m_LogPath;
    // Verify after write: the written blocks are read back before the
    // board counts as set up (commands/write_check.h); what differed.
    bool m_Verify = false;
    std::vector<WriteDifference> m_Differences;

    // The identification requests; each 0 when a reply without error code
    // came, 1 otherwise.
    int SearchSystemBlock(uint32_t& unit);
    int RequestSlotTable();  // the reply stays in the port's Reply()
    int CheckLoneBoard(bool& passed);
    int RequestSerial(uint32_t& serial);

    // Finds the board: 0 found (routing, profile and m_Serial set), 1 not.
    int Identify();

    // The production write on an open port: progress range from the profile
    // in force now, identification, the walk of the profile's list after
    // it (entries without a write handler are passed over, repeats are
    // written again), the log line. Shows "Плата расширения "GSM модем" не
    // найдена" when no board is found.
    ProductionResult Write();

    // Appends one line to the production log. A log that cannot be opened
    // is reported only when the folder "files" cannot be created; false
    // when the line was dropped.
    bool LogProduction(bool success, uint32_t serial);

    std::string m_Message;  // why the last log line was dropped (cp1251)

    // The handlers, whose routing (m_Link) the identification overwrites.
    CBoardCommands& Commands() { return m_Commands; }

private:
    // The read-back of the blocks written (m_Verify): Done, VerifyFailed
    // (the box shown) or ExchangeFailed.
    ProductionResult CheckWrite(const std::vector<int32_t>& written);
    // A two-block request with the fill pattern, byte 6 = 0 and byte 7 = `byte7`.
    void Prepare(uint8_t byte7);
    // The reply frame as far as it arrived (its block count, within the buffer).
    std::size_t AnswerLength() const;

    CComPort& m_Port;
    CBoardCommands& m_Commands;
    Profile& m_Profile;
    IHost& m_Host;
    std::string m_ProgramFolder;
};

}  // namespace zentavo
