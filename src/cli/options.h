#pragma once
// zentavo-cli's command line as parsed: the command and every option's value.
// The command files take it; the command table (command_table.h) fills it.
#include <cstdint>
#include <string>
#include <vector>

#include "base/call_waits.h"
#include "base/host.h"
#include "link/link_settings.h"
#include "link/transport.h"
#include "params/settings_tree.h"
#include "storage/profile.h"

namespace zentavo::cli {

enum class Command {
    None, Help, Version, ReadAll, WriteAll, Read, Write, Control, Produce, Connect, Hangup,
    Abort, Group, At, AtAnswer, ModemBuffer, IntegralBuffer, Diff, Fleet, List
};

// fleet's subcommands (a fleet run over a pool of external modems).
enum class FleetAction : uint8_t { None, Start, Resume, Stop, Status, History, Restore, Export, Work };

struct Options {
    Command m_Command = Command::None;
    std::string m_Port;             // device path
    int32_t m_Baud = 115200;
    int32_t m_TimeOut = 500;
    uint32_t m_Address = 1000000001;
    uint32_t m_Through = 1111;
    bool m_Direct = false;
    int m_Profile = 0;
    std::string m_ProfileFile;
    bool m_Simulate = false;
    std::string m_SimKind;          // --sim-kind: gsm, ethernet, wifi, universal
    std::string m_SimSettings;      // --sim-settings: the simulated board starts with this file
    std::string m_SimDump;          // --sim-dump: what the simulated board holds at the end
    std::string m_Output;           // -o FILE; empty: standard output
    std::string m_File;             // settings file to write to the board
    int m_GroupId = 0;
    int m_ControlRow = 0;           // 1..4
    std::string m_Log;              // --log FILE: produce's log (empty: the program's folder),
                                    // integral-buffer --follow's record lines
    std::string m_ProgramFolder;    // where the program lies, with its separator
    // The external modem's commands (connect, hangup, abort).
    std::string m_FilesDir;         // --files: the sequence files; empty: ProgramFolder + "files"
    uint32_t m_WaitAnswer = kWaitAnswerMs;   // --wait-answer MS (WaitAnsTime)
    uint32_t m_WaitConnect = kWaitConnectMs; // --wait-connect MS (ConnectWaitAnsTime)
    bool m_WaitAnswerGiven = false; // given on the line: fleet resume overrides the run's own
    bool m_WaitConnectGiven = false;
    std::string m_Phone;            // --phone (UTF-8): connect dials only a number given
    std::string m_HelpTopic;        // help CMD, CMD --help: that command's help alone
    // The group run.
    std::string m_PhoneFile;        // the phone list
    int m_MaxPasses = 0;            // --max-passes N; 0: until the list is empty or a stop
    std::string m_Remaining;        // --remaining FILE: the numbers left
    std::string m_Report;           // --report FILE: one CSV row per number
    // The board's modem (cli_modem.cpp).
    std::string m_AtText;           // at: the command as given (UTF-8)
    uint8_t m_LastSymbol = 0;       // at --end: 0 cr, 1 ctrl-z, 2 esc, 3 crlf
    int m_FetchAfterMs = 500;       // at --fetch-after
    bool m_Follow = false;          // integral-buffer --follow
    int m_PeriodSeconds = 3;        // integral-buffer --period
    bool m_Quiet = false;           // --quiet: no progress line
    bool m_Verify = false;          // write-all / write --verify: read back what was written
    // diff
    bool m_DiffBoard = false;       // --board: the board against m_File
    std::string m_DiffOther;        // diff A B: B (A is m_File)
    bool m_ShowSecrets = false;     // --show-passwords
    // fleet (the run's phone list and settings file are m_PhoneFile and m_File).
    FleetAction m_FleetAction = FleetAction::None;
    std::string m_RunName;          // start --name; resume, stop, status, export: the run
    std::string m_FleetPhone;       // history, restore: the board's number
    std::string m_Ports;            // --ports P1,P2,...
    std::string m_Store;            // --store FILE or a server; empty: files/fleet.db in the program's folder
    std::string m_Station;          // --station NAME; empty: the host name
    int m_MaxAttempts = 0;          // --max-attempts N; 0: the run's own (3 for a new one)
    bool m_NoSnapshot = false;      // --no-snapshot
    int m_Canary = 0;               // --canary K
    int m_MaxFailures = -1;         // --max-failures P (percent); -1: not given
    int m_LeaseSeconds = 0;         // --lease S; 0: 60
    bool m_Json = false;            // status, history, export --json
    bool m_Csv = false;             // export --csv
    std::string m_BeforeRun;        // restore --run NAME
};

// --profile auto: the profile is the identified board's (profile_auto.cpp).
inline constexpr int kAutoProfile = -1;
enum class AutoProfile { Found, NotFound, OpenFailed };
// Identifies the board on `link` as production does; Found with the
// built-in profile of its kind in `type`. `failure`: the kind of its port's
// last failure (what OpenFailed's hint is chosen by).
AutoProfile IdentifyProfile(const LinkSettings& link, IHost& host, int& type,
                            PortFailure& failure);

// --ports as a list; false with `error` (UTF-8) for an empty item or a port
// named twice.
bool SplitPorts(const std::string& text, std::vector<std::string>& ports, std::string& error);

// The folder of the sequence files for these options.
std::string FilesFolder(const Options& o);
// The link settings of the options, on `port`.
LinkSettings LinkOf(const Options& o, const std::string& port);
// The options' profile; false (told on `host`) when the profile file
// cannot be read.
bool LoadProfile(const Options& o, IHost& host, Profile& profile);
// The settings tree of the options' profile; false as LoadProfile.
bool LoadProfileTree(const Options& o, IHost& host, SettingsTree& tree);

}  // namespace zentavo::cli
