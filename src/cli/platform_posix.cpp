// The command-line tool's POSIX side: signals as the stop request.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "base/stop_signals.h"
#include "platform.h"

namespace zentavo::cli {

namespace {

// One thread takes the stop signals (sigwait); every other thread has them
// blocked, so none can be parked on a worker asleep in a system call.
sigset_t TakenSignals() { return StopSignalSet(); }

// The running command's StopOnSignals, under g_Lock.
std::mutex g_Lock;
std::atomic<bool>* g_StopFlag = nullptr;
bool g_StopValue = true;
bool g_IntTaken = false;   // the first SIGINT was the stop request
bool g_TermTaken = false;  // the first SIGTERM was
struct sigaction g_OldInt {};
struct sigaction g_OldTerm {};

// Never runs (the signals are blocked everywhere); stands in for an ignored
// disposition, which would drop the signal before the taker could see it.
extern "C" void NoStopHandler(int) {}

// The signal's default action, which ends the program.
[[noreturn]] void EndTheUsualWay(int sig) {
    ::signal(sig, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    ::raise(sig);
    ::_exit(128 + sig);  // not reached
}

void TakeSignals() {
    const sigset_t set = TakenSignals();
    for (;;) {
        int sig = 0;
        if (::sigwait(&set, &sig) != 0) continue;
        {
            std::lock_guard<std::mutex> g(g_Lock);
            bool* taken = sig == SIGINT ? &g_IntTaken : sig == SIGTERM ? &g_TermTaken : nullptr;
            if (g_StopFlag && taken && !*taken) {
                *taken = true;
                g_StopFlag->store(g_StopValue);
                continue;
            }
        }
        EndTheUsualWay(sig);
    }
}

}  // namespace

void TakeStopSignals() {
    static std::once_flag once;
    std::call_once(once, [] {
        const sigset_t set = TakenSignals();
        ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
        std::thread(TakeSignals).detach();
    });
}

StopOnSignals::StopOnSignals(std::atomic<bool>& flag, bool value) {
    TakeStopSignals();
    std::lock_guard<std::mutex> g(g_Lock);
    g_StopFlag = &flag;
    g_StopValue = value;
    g_IntTaken = g_TermTaken = false;
    struct sigaction sa {};
    sa.sa_handler = NoStopHandler;
    sigaction(SIGINT, &sa, &g_OldInt);
    sigaction(SIGTERM, &sa, &g_OldTerm);
}

StopOnSignals::~StopOnSignals() {
    std::lock_guard<std::mutex> g(g_Lock);
    sigaction(SIGINT, &g_OldInt, nullptr);
    sigaction(SIGTERM, &g_OldTerm, nullptr);
    g_StopFlag = nullptr;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

void PrepareStandardStreams() {}

bool StandardErrorIsTerminal() { return ::isatty(2) == 1; }

bool StandardOutputIsTerminal() { return ::isatty(1) == 1; }

namespace {

// The process holding a lock on the file (/proc/locks names the file by its
// device and inode); 0 when none does.
long LockHolder(const std::string& device) {
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0) return 0;
    char file[64];
    std::snprintf(file, sizeof file, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        // "1: FLOCK  ADVISORY  WRITE 4358 00:05:12 0 EOF"
        std::istringstream fields(line);
        std::string number, kind, mode, access, where;
        long pid = 0;
        if (fields >> number >> kind >> mode >> access >> pid >> where && where == file) return pid;
    }
    return 0;
}

std::string CommandOf(const std::string& pid) {
    std::ifstream comm("/proc/" + pid + "/comm");
    std::string name;
    std::getline(comm, name);
    return pid + (name.empty() ? "" : " (" + name + ")");
}

}  // namespace

std::string PortHolder(const std::string& device) {
    if (const long pid = LockHolder(device); pid > 0) return CommandOf(std::to_string(pid));
    // Else the open descriptors of every process we may look at: a few hundred
    // links, read once after a refused open. Processes come and go meanwhile,
    // so every step takes its error instead of throwing.
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target = fs::canonical(device, ec);
    if (ec) return {};
    const std::string self = std::to_string(::getpid());
    for (fs::directory_iterator proc("/proc", ec), end; !ec && proc != end; proc.increment(ec)) {
        const std::string pid = proc->path().filename().string();
        if (pid.empty() || pid == self || pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code fdEc;
        for (fs::directory_iterator fd(proc->path() / "fd", fdEc); !fdEc && fd != end;
             fd.increment(fdEc)) {
            std::error_code linkEc;
            const fs::path link = fs::read_symlink(fd->path(), linkEc);
            if (linkEc || link != target) continue;
            return CommandOf(pid);
        }
    }
    return {};
}

std::string PortNameOf(const std::string& utf8) { return utf8; }

}  // namespace zentavo::cli
