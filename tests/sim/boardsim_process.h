#pragma once
// zentavo-boardsim as its own process: started with arguments, its first
// line (the slave path) read, stopped with SIGTERM.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace zentavo::test {

class BoardSimProcess {
public:
    ~BoardSimProcess() { Stop(); }

    // Starts `exe` with `args` and returns the first line it prints (empty
    // when it printed none within 5 s).
    std::string Start(const std::string& exe, std::vector<std::string> args) {
        args.insert(args.begin(), exe);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0) return {};
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        const int failed = posix_spawn(&m_Pid, exe.c_str(), &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        close(out[1]);
        if (failed != 0) m_Pid = 0;
        const std::string line = m_Pid ? FirstLine(out[0], 5000) : std::string();
        close(out[0]);
        return line;
    }

    // SIGTERM, then its exit status (-1 when it had to be killed or never ran).
    int Stop() {
        if (m_Pid == 0) return -1;
        kill(m_Pid, SIGTERM);
        int status = 0;
        pid_t done = 0;
        for (int i = 0; i < 50 && done == 0; ++i) {
            done = waitpid(m_Pid, &status, WNOHANG);
            if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (done == 0) {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, &status, 0);
            m_Pid = 0;
            return -1;
        }
        m_Pid = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    static std::string FirstLine(int fd, int ms) {
        std::string line;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char b[256];
            const ssize_t n = read(fd, b, sizeof b);
            if (n <= 0) break;
            line.append(b, static_cast<std::size_t>(n));
        }
        return line.substr(0, line.find('\n'));
    }

    pid_t m_Pid = 0;
};

}  // namespace zentavo::test
