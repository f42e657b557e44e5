// The command-line tool's Windows side: the console's Ctrl+C as the stop
// request, and the arguments in UTF-8 from the wide command line.
#include <windows.h>
#include <shellapi.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform.h"
#include "params/cp1251.h"

namespace zentavo::cli {

namespace {

std::atomic<bool>* g_StopFlag = nullptr;
bool g_StopValue = true;
std::atomic<bool> g_Stopped{false};

BOOL WINAPI OnConsoleControl(DWORD) {
    // The second request takes the usual course and ends the program.
    if (g_Stopped.exchange(true) || !g_StopFlag) return FALSE;
    g_StopFlag->store(g_StopValue);
    return TRUE;
}

std::string Utf8Of(const wchar_t* w) {
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, w, -1, out.data(), n, nullptr, nullptr);
    out.pop_back();  // the terminating zero
    return out;
}

}  // namespace

// The console's control events come on a thread of their own already.
void TakeStopSignals() {}

StopOnSignals::StopOnSignals(std::atomic<bool>& flag, bool value) {
    g_StopFlag = &flag;
    g_StopValue = value;
    g_Stopped = false;
    ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

StopOnSignals::~StopOnSignals() {
    ::SetConsoleCtrlHandler(OnConsoleControl, FALSE);
    g_StopFlag = nullptr;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int n = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &n);
    if (!wide) return std::vector<std::string>(argv + 1, argv + argc);
    std::vector<std::string> out;
    for (int i = 1; i < n; ++i) out.push_back(Utf8Of(wide[i]));
    ::LocalFree(wide);
    return out;
}

void PrepareStandardStreams() {
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    ::SetConsoleOutputCP(CP_UTF8);
}

bool StandardErrorIsTerminal() { return ::_isatty(::_fileno(stderr)) != 0; }

bool StandardOutputIsTerminal() { return ::_isatty(::_fileno(stdout)) != 0; }

std::string PortHolder(const std::string&) { return {}; }

std::string PortNameOf(const std::string& utf8) { return Utf8ToCp1251(utf8); }

}  // namespace zentavo::cli
