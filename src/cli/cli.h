#pragma once
// zentavo-cli: the board jobs without a window.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "button_enable.h"
#include "commands/job_runner.h"
#include "base/host.h"
#include "base/parse_number.h"
#include "link/com_port.h"
#include "link/link_settings.h"
#include "params/settings_tree.h"
#include "storage/profile.h"

namespace zentavo::cli {

// Exit statuses (also listed by --help).
enum Exit : int {
    kExitOk = 0,
    kExitFile = 1,        // a settings or profile file could not be read or written
    kExitUsage = 2,       // bad command line
    kExitOpen = 3,        // the port could not be opened
    kExitExchange = 4,    // an exchange failed (no reply, bad frames, index mismatch)
    kExitBoardError = 5,  // the board answered with an error code
    kExitNotFound = 6,    // produce: no board answered the identification
    kExitVerify = 7,      // --verify: the board holds other values than were written
    kExitDiffer = 8,      // diff: the settings differ
};

enum class Command {
    None, Help, ReadAll, WriteAll, Read, Write, Control, Produce, Connect, Hangup, Abort,
    Group, At, AtAnswer, ModemBuffer, IntegralBuffer, Diff
};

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
    uint32_t m_WaitAnswer = 2000;   // --wait-answer MS (WaitAnsTime)
    uint32_t m_WaitConnect = 50000; // --wait-connect MS (ConnectWaitAnsTime)
    std::string m_Phone = "+79169876543";  // --phone (UTF-8)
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
    // Options that belong to one command, with it, to check once the command is known.
    std::vector<std::pair<std::string, Command>> m_CommandOptions;
};

// The folder of the sequence files for these options.
std::string FilesFolder(const Options& o);
// The link settings of the options, on `port`.
LinkSettings LinkOf(const Options& o, const std::string& port);
// The options' profile; false (told on `host`) when the profile file
// cannot be read.
bool LoadProfile(const Options& o, IHost& host, Profile& profile);
// The settings tree of the options' profile; false as LoadProfile.
bool LoadProfileTree(const Options& o, IHost& host, SettingsTree& tree);

// While one lives, SIGINT and SIGTERM store `value` into `flag`: the stop
// request of a long command (the connection passes, the group run, a
// following integral-buffer reading). A second signal ends the program the
// usual way. The dispositions found are restored when it goes. On Windows
// Ctrl+C, Ctrl+Break and closing the console do the same.
class StopOnSignals {
public:
    StopOnSignals(std::atomic<bool>& flag, bool value);
    ~StopOnSignals();
    StopOnSignals(const StopOnSignals&) = delete;
    StopOnSignals& operator=(const StopOnSignals&) = delete;
};

// The program's arguments after its name, as UTF-8 (Windows hands them over
// in the wide form; elsewhere they are argv as given).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Standard output and error carry bytes as written: settings files keep
// their CR LF as they are (Windows would add a CR of its own), and a
// console shows the UTF-8 texts as such.
void PrepareStandardStreams();

// Standard error goes to a terminal (progress is drawn only there).
bool StandardErrorIsTerminal();

// --port as the link takes it: a device path as given on POSIX; on Windows a
// core text (Windows-1251), where a character it cannot hold becomes '?',
// which the port refuses before opening anything.
std::string PortNameOf(const std::string& utf8);

// Parses argv; on a usage error returns false with the reason (UTF-8).
bool ParseArgs(const std::vector<std::string>& args, Options& o, std::string& error);
const char* HelpText();

// A simulated board served on a private pseudo-terminal for --simulate
// (simulate_posix.cpp; on Windows --simulate is refused).
class ISimulatedBoard {
public:
    virtual ~ISimulatedBoard() = default;
    virtual std::string DevicePath() const = 0;
    // Writes the board's settings to --sim-dump, if asked; false with `error`.
    virtual bool Finish(std::string& error) = 0;
};
// Starts one; null with `error` (UTF-8) and the exit status on failure.
std::unique_ptr<ISimulatedBoard> StartSimulatedBoard(const Options& o, std::string& error,
                                                     int& status);

int Run(const Options& o);
// produce: production mode from a script (src/cli/produce.cpp).
int RunProduce(const Options& o);

// The line of a board job: the port given or a simulated board, the port
// object and the runner over it.
//   BoardLine line(host);
//   if (int failed = kExitOpen; !line.Open(o, failed)) return failed;
//   ... line.m_Runner.Run(job) ...
//   line.Finish(status);
class BoardLine {
public:
    explicit BoardLine(IHost& host)
        : m_Port(&host), m_Runner(m_Port, [this] { return m_Link; }, m_Enable, host) {}
    // The link settings from the options; with --simulate the simulated
    // board is started first. False with the exit status when it did not start.
    bool Open(const Options& o, int& status);
    // Ends the simulated board (its --sim-dump, if asked): a failure is said
    // and turns a success into kExitFile.
    void Finish(int& status);

    std::unique_ptr<ISimulatedBoard> m_Sim;  // the last to go
    LinkSettings m_Link;
    CComPort m_Port;
    ButtonEnable m_Enable;
    JobRunner m_Runner;
};

// ---- the board's modem (cli_modem.cpp) ----
// An option of the modem's commands at args[i]: 0 not one of them, 1 taken
// (i on its value), -1 bad (error says why).
int ParseModemOption(const std::vector<std::string>& args, std::size_t& i, Options& o,
                     std::string& error);
// The modem's command words: 0 not one of them, 1 taken, -1 bad.
int ParseModemCommand(const std::vector<std::string>& positional, Options& o, std::string& error);
bool IsModemCommand(Command c);
int RunModem(const Options& o);

// Prints what a window would show, in UTF-8 on standard error; with
// m_ShowProgress also a progress line, rewritten in place.
class StderrHost : public IHost {
public:
    StderrHost() = default;
    // Progress only when standard error is a terminal and --quiet is not given.
    explicit StderrHost(const Options& o);
    MsgResult ShowMessage(const std::string& text, MsgIcon, MsgButtons buttons) override;
    void LogLine(const std::string& line) override;
    void ProgressTitle(const std::string& name) override;
    void Progress(int pos, int max) override;
    void ProgressDone() override;

    bool m_ShowProgress = false;

protected:
    // Takes the progress line away before other text goes out.
    void ClearProgressLine();

private:
    std::string m_ProgressTitle;  // UTF-8
    std::size_t m_LineColumns = 0;  // of the progress line on the terminal; 0: none
};
// The exit status of a settings job's result.
int SettingsExit(JobResult r, int boardErrors);
// diff (cli_diff.cpp).
int RunDiff(const Options& o);
// The group command (group_command.cpp).
int RunGroup(const Options& o);

}  // namespace zentavo::cli
