#pragma once
// Programs of ours started as children, as a user or a tester starts them.
// POSIX only. Every wait has a roomy bound (see wait.h) and ends as soon as
// the child has done what was waited for.
#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

namespace zentavo::test {

// zentavo-boardsim as its own process: started with arguments, its first
// line (the slave path or link it serves on) read, stopped with a signal.
class BoardSimProcess {
public:
    BoardSimProcess() = default;
    ~BoardSimProcess() { Stop(); }
    BoardSimProcess(const BoardSimProcess&) = delete;
    BoardSimProcess& operator=(const BoardSimProcess&) = delete;

    // Starts `exe` with `args` and returns the first line it prints (empty
    // when it could not start or printed none within the bound).
    std::string Start(const std::string& exe, std::vector<std::string> args);

    // Sends `signal`, then waits for the end: its exit status, or -1 when it
    // never ran, ended by a signal, or had to be killed after the bound.
    int Stop(int signal = SIGTERM);

private:
    pid_t m_Pid = 0;
};

// One whole run of a program to its end.
struct ProgramRun {
    std::vector<std::string> args;  // args[0]: the program's path
    std::vector<std::string> env;   // its whole environment; empty: this process's
    std::string out;                // standard output to this file; empty: ours
    std::string err;                // standard error to this file; empty: ours
};

// The exit status; 128 + the signal when a signal ended it; -1 when it could
// not start or was killed after `bound`.
int RunProgram(const ProgramRun& run, std::chrono::seconds bound = std::chrono::seconds(60));

}  // namespace zentavo::test
