// Read all and write all of the whole settings tree (profile 0) against the
// simulated board paced at a real line speed with no turnaround: wall time
// against the time the bits need on the wire plus the fixed wait of Close,
// and the CPU time the job spends.
#include <cstdio>
#include <memory>

#include "bench_util.h"
#include "commands/settings_jobs.h"
#include "sim_server.h"

using namespace zentavo;

namespace {

constexpr double kCloseWait = 0.5;  // Close always waits this long first

struct Result {
    double wall = 0, wire = 0, jobCpu = 0, processCpu = 0;
    uint32_t bytes = 0;
    bool ok = false;
};

Result RunJob(JobRunner& runner, SettingsBoard& board, bool read, int baud) {
    Result r;
    const bench::Stopwatch clock;
    r.ok = (read ? runner.Run(ReadAllJob{board}) : runner.Run(WriteAllJob{board})) ==
               JobResult::Done &&
           board.BoardErrorCount() == 0;
    r.wall = clock.Wall();
    r.jobCpu = clock.ThreadCpu();
    r.processCpu = clock.ProcessCpu();
    // The job opens the port, which starts the byte totals afresh.
    r.bytes = runner.Port().BytesSent() + runner.Port().BytesReceived();
    r.wire = r.bytes * 10.0 / baud;  // start + 8 data + stop bits per byte
    return r;
}

}  // namespace

int main() {
    std::printf("%-6s %-8s %-9s %6s %9s %9s %15s %9s %13s\n", "job", "speed", "route", "bytes",
                "wall ms", "wire ms", "wall/(wire+.5s)", "cpu/wall", "process/wall");
    bool allOk = true;
    for (int baud : {9600, 115200}) {
        for (int direct : {1, 0}) {
            sim::SimServer server;
            if (!bench::StartPacedBoard(server, baud)) return 1;
            NullHost host;
            CComPort port(&host);
            port.SetSilent(true);
            LinkSettings link;
            link.PortName = server.SlavePath();
            link.BaudRate = baud;
            link.m_TimeOut = 500;
            link.m_NoVorta = direct;
            SettingsTree tree;
            tree.ResetForProfile(nullptr);
            JobRunner runner(port, [&link] { return link; }, host);
            SettingsBoard board(port, tree);
            for (bool read : {true, false}) {
                const Result r = RunJob(runner, board, read, baud);
                allOk = allOk && r.ok;
                std::printf("%-6s %-8d %-9s %6u %9.1f %9.1f %15.3f %8.2f%% %12.2f%%%s\n",
                            read ? "read" : "write", baud, direct ? "direct" : "through",
                            r.bytes, r.wall * 1e3, r.wire * 1e3, r.wall / (r.wire + kCloseWait),
                            100.0 * r.jobCpu / r.wall, 100.0 * r.processCpu / r.wall,
                            r.ok ? "" : "  FAILED");
            }
            server.Stop();
        }
    }
    return allOk ? 0 : 1;
}
