// The command-line tool's POSIX side: signals as the stop request.
#include <signal.h>
#include <unistd.h>

#include "cli.h"

namespace zentavo::cli {

namespace {

// The flag the running command's StopOnSignals stands for.
std::atomic<bool>* g_StopFlag = nullptr;
bool g_StopValue = true;
static_assert(std::atomic<bool>::is_always_lock_free);
struct sigaction g_OldInt {};
struct sigaction g_OldTerm {};

extern "C" void OnStopSignal(int) {
    if (g_StopFlag) g_StopFlag->store(g_StopValue);
}

}  // namespace

StopOnSignals::StopOnSignals(std::atomic<bool>& flag, bool value) {
    g_StopFlag = &flag;
    g_StopValue = value;
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sa.sa_flags = SA_RESETHAND;  // the second signal takes its usual course
    sigaction(SIGINT, &sa, &g_OldInt);
    sigaction(SIGTERM, &sa, &g_OldTerm);
}

StopOnSignals::~StopOnSignals() {
    sigaction(SIGINT, &g_OldInt, nullptr);
    sigaction(SIGTERM, &g_OldTerm, nullptr);
    g_StopFlag = nullptr;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

void PrepareStandardStreams() {}

bool StandardErrorIsTerminal() { return ::isatty(2) == 1; }

std::string PortNameOf(const std::string& utf8) { return utf8; }

}  // namespace zentavo::cli
