#pragma once
// What zentavo-cli asks of the system it runs on (platform_posix.cpp,
// platform_win32.cpp).
#include <atomic>
#include <string>
#include <vector>

namespace zentavo::cli {

// Stop signals (SIGINT, SIGTERM, SIGHUP) go to one thread of their own:
// blocked in the calling thread, so every thread started after this call
// inherits the block, and taken there. Without a StopOnSignals they end the
// program the usual way. Called by main before any thread starts; a
// StopOnSignals calls it too. Nothing to do on Windows.
void TakeStopSignals();

// While one lives, SIGINT and SIGTERM store `value` into `flag`: the stop
// request of a long command (the connection passes, the group run, a
// following integral-buffer reading). A second signal of the same kind ends
// the program the usual way. The dispositions found are restored when it
// goes. On Windows Ctrl+C, Ctrl+Break and closing the console do the same.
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
// Standard output goes to a terminal: a settings file is shown there in
// UTF-8 instead of its Windows-1251 bytes.
bool StandardOutputIsTerminal();

// The process holding `device` open, as "PID (NAME)", when the system says
// (/proc on Linux); empty otherwise.
std::string PortHolder(const std::string& device);

// --port as the link takes it: a device path as given on POSIX; on Windows a
// core text (Windows-1251), where a character it cannot hold becomes '?',
// which the port refuses before opening anything.
std::string PortNameOf(const std::string& utf8);

}  // namespace zentavo::cli
