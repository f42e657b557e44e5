/*
 * Starts programs with posix_spawn and collects their exit status within a time bound.
 * BoardSimProcess keeps one child running between Start, which reads its first output line through
 * a pipe, and Stop, which signals it; RunProgram sees a child through from start to end. Both end
 * in Reap, which kills a child that outlasts its bound, so that none is left running or unreaped.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "support/wait.h"

extern char** environ;

namespace zentavo::test {

namespace {

using Clock = std::chrono::steady_clock;

// The result points into `strings`, which must outlive it and stay unchanged; the closing null
// marks the end of the list for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (auto& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// The first line written to `fd` within `bound` (without its newline).
std::string FirstLine(int fd, std::chrono::milliseconds bound) {
    std::string line;
    const auto until = Clock::now() + bound;
    while (line.find('\n') == std::string::npos && Clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        // Polls in slices of 100 ms so that the bound is checked again even when the child stays
        // silent.
        if (poll(&p, 1, 100) <= 0) continue;
        char b[256];
        const ssize_t n = read(fd, b, sizeof b);
        if (n <= 0) break;
        line.append(b, static_cast<std::size_t>(n));
    }
    return line.substr(0, line.find('\n'));
}

// Waits for `pid` to end within `bound`; kills it after. False when killed.
bool Reap(pid_t pid, int& status, std::chrono::milliseconds bound) {
    pid_t done = 0;
    WaitUntil([&] { return (done = waitpid(pid, &status, WNOHANG)) != 0; }, bound,
              std::chrono::milliseconds(10));
    // `done` is still 0 when the bound ran out, and -1 when waitpid failed; only the first leaves
    // a child to kill.
    if (done == pid) return true;
    if (done == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    return false;
}

}  // namespace

std::string BoardSimProcess::Start(const std::string& exe, std::vector<std::string> args) {
    args.insert(args.begin(), exe);
    std::vector<char*> argv = Pointers(args);
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    const int failed = posix_spawn(&m_Pid, exe.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // Our copy of the write end must go before reading: with it open, a child that ends without a
    // line would never show as end of file.
    close(out[1]);
    if (failed != 0) m_Pid = 0;
    const std::string line = m_Pid ? FirstLine(out[0], kRoomyBound) : std::string();
    close(out[0]);
    return line;
}

int BoardSimProcess::Stop(int signal) {
    if (m_Pid == 0) return -1;
    kill(m_Pid, signal);
    int status = 0;
    const bool ended = Reap(m_Pid, status, kRoomyBound);
    // Forgetting the pid makes a second Stop, such as the destructor's, return -1 instead of
    // signalling a number the system may have given to another process.
    m_Pid = 0;
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunProgram(const ProgramRun& run, std::chrono::seconds bound) {
    std::vector<std::string> args = run.args, env = run.env;
    std::vector<char*> argv = Pointers(args), envp = Pointers(env);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (!run.out.empty())
        posix_spawn_file_actions_addopen(&fa, 1, run.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!run.err.empty())
        posix_spawn_file_actions_addopen(&fa, 2, run.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int failed = args.empty() ? -1
                       : posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(),
                                     env.empty() ? environ : envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (failed != 0) return -1;
    int status = 0;
    if (!Reap(pid, status, bound)) return -1;
    // A child ended by SIGSEGV (11) gives 139.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace zentavo::test
