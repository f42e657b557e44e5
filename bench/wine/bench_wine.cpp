// bench_wine LINUX_CLI WINDOWS_CLI_EXE: read all of the whole settings tree
// at 115200 bit/s against the paced simulator, by zentavo-cli on Linux and
// by zentavo-cli.exe under Wine (WINEPREFIX must be a made prefix; a second
// simulator, started alike, becomes its COM3: Wine cannot read back a line
// speed that Linux set with its own call). Wall time against the time the bits need on
// the wire plus the fixed wait of Close; Wine's own start is measured apart
// (zentavo-cli.exe --help) and the whole cost of Wine is shown against the
// Linux CLI.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_util.h"
#include "commands/settings_jobs.h"
#include "sim_server.h"
#include "support/temp_folder.h"

extern char** environ;

using namespace zentavo;

namespace {

constexpr int kBaud = 115200;
constexpr double kCloseWait = 0.5;
constexpr int kRuns = 3;

// Runs argv with standard output and error gone; the exit status, -1 when
// it could not start.
int Run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int e = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (e != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The best of kRuns wall times of argv, or a negative number when a run failed.
double BestWall(const std::vector<std::string>& args) {
    double best = 1e9;
    for (int i = 0; i < kRuns; ++i) {
        const bench::Stopwatch clock;
        if (Run(args) != 0) return -1;
        best = std::min(best, clock.Wall());
    }
    return best;
}

void Row(const char* what, double wall, double wire) {
    if (wall < 0) {
        std::printf("%-34s FAILED\n", what);
        return;
    }
    std::printf("%-34s %9.1f %9.1f %15.3f\n", what, wall * 1e3, wire * 1e3,
                wall / (wire + kCloseWait));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_wine LINUX_CLI WINDOWS_CLI_EXE\n");
        return 2;
    }
    const char* prefix = std::getenv("WINEPREFIX");
    const char* wineEnv = std::getenv("WINE");
    const std::string wine = wineEnv ? wineEnv : "/usr/lib/wine/wine64";
    if (!prefix) {
        std::fprintf(stderr, "bench_wine: WINEPREFIX is not set\n");
        return 2;
    }
    sim::SimServer server, wineServer;
    if (!bench::StartPacedBoard(server, kBaud) || !bench::StartPacedBoard(wineServer, kBaud))
        return 1;
    const std::filesystem::path com = std::filesystem::path(prefix) / "dosdevices" / "com3";
    std::error_code ec;
    std::filesystem::remove(com, ec);
    std::filesystem::create_symlink(wineServer.SlavePath(), com, ec);
    if (ec) {
        std::fprintf(stderr, "bench_wine: %s: %s\n", com.c_str(), ec.message().c_str());
        return 1;
    }

    // The bytes of one read all, and the in-process figure.
    NullHost host;
    CComPort port(&host);
    port.SetSilent(true);
    LinkSettings link;
    link.PortName = server.SlavePath();
    link.BaudRate = kBaud;
    SettingsTree tree;
    tree.ResetForProfile(nullptr);
    JobRunner runner(port, [&link] { return link; }, host);
    SettingsBoard board(port, tree);
    const bench::Stopwatch clock;
    const bool ok = runner.Run(ReadAllJob{board}) == JobResult::Done;
    const double inProcess = ok ? clock.Wall() : -1;
    const uint32_t bytes = port.BytesSent() + port.BytesReceived();
    const double wire = bytes * 10.0 / kBaud;

    const test::TempFolder dir("bench-wine");
    const std::string out = dir.File("read-all.dat");
    const double linuxCli = BestWall({argv[1], "--port", server.SlavePath(), "read-all", "-o", out});
    const double wineStart = BestWall({wine, argv[2], "--help"});
    const double wineCli = BestWall({wine, argv[2], "--port", "COM3", "read-all", "-o", out});
    std::filesystem::remove(com, ec);
    server.Stop();
    wineServer.Stop();

    std::printf("read all, %d bit/s, %u bytes, best of %d\n", kBaud, bytes, kRuns);
    std::printf("%-34s %9s %9s %15s\n", "", "wall ms", "wire ms", "wall/(wire+.5s)");
    Row("in process (Linux)", inProcess, wire);
    Row("zentavo-cli (Linux)", linuxCli, wire);
    Row("zentavo-cli.exe (Wine)", wineCli, wire);
    std::printf("%-34s %9.1f\n", "Wine start (--help)", wineStart * 1e3);
    if (wineCli >= 0 && linuxCli >= 0)
        std::printf("%-34s %9.1f\n", "Wine's cost over the Linux CLI", (wineCli - linuxCli) * 1e3);
    return ok && linuxCli >= 0 && wineCli >= 0 ? 0 : 1;
}
