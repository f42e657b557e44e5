#pragma once
// What the program decides about itself at start-up: its folder, the program
// mode (command line or the mode file "files/Zentavo.ini"), and every
// configuration key of the "Zentavo" section with its default. Dialogs write
// their own keys back through the Write* calls when the user confirms them.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/call_waits.h"
#include "base/config_store.h"
#include "base/host.h"
#include "link/link_settings.h"

namespace zentavo {

enum class ProgramMode { Default, Production };

inline constexpr const char* kConfigSection = "Zentavo";
inline constexpr const char* kWindowSection = "Window size";

// The part of the configuration that is not the link.
struct ConfigValues {
    int32_t ConnectWaitAnsTime = static_cast<int32_t>(kWaitConnectMs);
    int32_t WaitAnsTime = static_cast<int32_t>(kWaitAnswerMs);
    int32_t WritePrdReadIntgrBufInFile = 0;
    uint8_t ReadIntrgBufPeriod = 3;
    int32_t ProfileType = 0;
    std::string ProfileFileName;  // default depends on the program folder
    int32_t ManyPhonesCheck = 0;
    std::string PhoneNumbersFileName;
    std::string PhoneNumber = "+79169876543";
    uint8_t LastSymbol = 0;
    // Read back what write all / write selected wrote ("Проверять запись").
    int32_t VerifyWrites = 0;
};

// The platform's separator: backslashes of stored paths become it.
#ifdef _WIN32
inline constexpr char kPathSep = '\\';
#else
inline constexpr char kPathSep = '/';
#endif

// Paths written with backslashes (mode file, "/prog:") in platform form.
std::string NativePath(std::string_view path);

// The folder of the program as the process received its path (argv[0]),
// with its trailing separator; empty when the path names no folder.
std::string ProgramFolderOf(std::string_view argv0);

// Joins the arguments after the program's name into one text, blank-separated,
// the form the mode parser reads.
std::string JoinArguments(int argc, const char* const* argv, int first = 1);

class CProgramConfig {
public:
    CProgramConfig(IConfigStore* store, IHost* host);

    // Sets ProgramFolder from argv[0] (or a folder given directly).
    void SetProgramPath(std::string_view argv0);
    void SetProgramFolder(std::string folder);

    // Start-up: folders, keys, phone number, mode. `args` is the
    // argument text after the program's name. With `forceDefault` (a
    // simulated-board run) the mode is default and the mode file is not read.
    void ReadConfiguration(std::string_view args, bool forceDefault = false);
    // Group mode as stored: only ManyPhonesCheck 1 means on.
    bool GroupModeStored() const { return m_Values.ManyPhonesCheck == 1; }

    void ReadKeys();
    bool ParseModeArguments(std::string_view args);  // true: decided
    void ReadModeFile();
    bool WriteDefaultModeFile();

    // Key writers, each the keys of one dialog, in the order of the table.
    void WritePortKeys();        // full port dialog
    void WriteProdPortKey();     // production port dialog
    void WriteControllerKeys();  // controller dialog
    void WriteProfileKeys();     // profile commands
    void WriteManyPhonesCheck();
    void WritePhoneNumber();
    void WriteWaitTimes();
    void WritePeriodicRead();
    void WriteLastSymbol();
    void WritePhoneNumbersFileName();
    void WriteVerifyWrites();

    // Fixed paths under the program folder.
    std::string FilesFolder() const;        // ProgramFolder + "files"
    // The folder of the external modem's sequence files: FilesFolder()
    // unless a run gives its own (the demonstration's).
    std::string SequenceFolder() const {
        return m_SequenceFolder.empty() ? FilesFolder() : m_SequenceFolder;
    }
    std::string LogFolder() const;          // ... "files/Log"
    std::string ModeFilePath() const;       // ... "files/Zentavo.ini"
    std::string DefaultSettingsPath() const;  // ... "files/GSMModemSettings.dat"
    std::string DefaultProfilePath() const;   // ... "Profiles/DeviceSettings.prof"
    std::string LogFileBase(std::string_view base) const;  // ... "files/Log/<base>"

    IConfigStore* Store() const { return m_Store; }
    void SetHost(IHost* host) { m_Host = host; }

    std::string m_ProgramFolder;
    std::string m_SequenceFolder;  // empty: FilesFolder()
    ProgramMode m_Mode = ProgramMode::Production;
    std::string m_ProductionSettingsPath;
    LinkSettings m_Link;
    ConfigValues m_Values;
    std::string m_Message;  // cp1251

private:
    void Show(const std::string& text);
    IConfigStore* m_Store;
    IHost* m_Host;
};

// ---- Port dialogs: fixed lists mapping positions to stored codes ---------

struct PortListEntry {
    const char* text;
    int32_t value;
};

struct PortList {
    const PortListEntry* entries;
    int count;
    int fallback;  // position shown when the stored value is not in the list
};

enum class PortField { Speed, DataBits, StopBits, Parity, Rts, Dtr };

const PortList& PortListOf(PortField field);
// Position of `value` in the field's list, or its fallback position.
int PresetPosition(PortField field, int32_t value);
// Full dialog: position ComPort-1 for 2..12, else 0.
int PortPresetFull(int32_t comPort);
// Production dialog: ComPort-1 with no bounds check; -1 (no selection)
// when outside the list.
int PortPresetProduction(int32_t comPort);
inline constexpr int kComPortCount = 12;

// Time-out field: an unsigned decimal integer 0..10000000.
bool ParseTimeOut(std::string_view text, int32_t& value);
// Controller fields: an unsigned 32-bit decimal number.
bool ParseU32(std::string_view text, uint32_t& value);

}  // namespace zentavo
