// Link exchanges against the simulator paced at a real line speed:
// wall time against the time the bits need on the wire, and how much CPU
// the waiting costs.
#include <algorithm>
#include <chrono>
#include <iterator>
#include <cstdio>
#include <cstring>

#include "bench_util.h"
#include "link/board_frame.h"
#include "link/com_port.h"
#include "sim_server.h"

using namespace zentavo;

namespace {

// Times request exchanges between a CComPort and a simulated board, and sets the wall time against
// the time the moved bytes need at the line's speed. For each pair of speed and route, main starts
// a fresh server, opens a port on its slave path, warms the link up and has Run fill a Result for
// 1 and for 100 exchanges. Run needs a port that is already open. A last part times one request on
// a line that stays dead.
struct Result {
    double wall = 0, wire = 0, threadCpu = 0, processCpu = 0;
    int failures = 0;
};

Result Run(CComPort& port, int exchanges, int direct, int baud) {
    Result r;
    const bench::Stopwatch clock;
    // The port's counters run on from earlier calls, the warm-up included, so only their growth
    // since here belongs to this run.
    const uint32_t s0 = port.BytesSent(), g0 = port.BytesReceived();
    for (int i = 0; i < exchanges; ++i) {
        // SendRequest is given no frame: the request is built in the port's own buffer, anew for
        // each exchange. A failed exchange is counted and the loop goes on, so its waiting stays
        // in the times.
        frame::BeginRequest(port.Request().data(), 2, 0, 2);
        if (port.SendRequest(2, 1000000001, 1111, frame::kFnBoard, direct) != PortResult::Ok) ++r.failures;
    }
    r.wall = clock.Wall();
    r.threadCpu = clock.ThreadCpu();
    r.processCpu = clock.ProcessCpu();
    const double bytes = (port.BytesSent() - s0) + (port.BytesReceived() - g0);
    // Ten bits on the line for each byte, start and stop bits included: 960 bytes at 9600 take 1
    // s.
    r.wire = bytes * 10.0 / baud;
    return r;
}

}  // namespace

int main() {
    std::printf("%-8s %-8s %6s %10s %10s %10s %12s %13s\n", "speed", "route", "count", "wall ms",
                "wire ms", "wall/wire", "cpu/wall", "process/wall");
    for (int baud : {9600, 115200}) {
        for (int direct : {1, 0}) {
            sim::SimServer server;
            if (!bench::StartPacedBoard(server, baud)) return 1;
            CComPort port;
            port.SetSilent(true);
            port.SetCloseDelayMs(0);
            LinkSettings s;
            s.PortName = server.SlavePath();
            s.BaudRate = baud;
            s.m_TimeOut = 500;
            if (!port.Open(s)) {
                std::fprintf(stderr, "open: %s\n", port.Message().c_str());
                return 1;
            }
            Run(port, 3, direct, baud);  // warm up
            for (int count : {1, 100}) {
                // The median of three runs: the machine may be busy with others.
                Result runs[3];
                for (auto& x : runs) x = Run(port, count, direct, baud);
                // Ordered by wall/wire, so ratios of 1.30, 1.02 and 1.05 leave 1.05 in runs[1];
                // every figure of the row then comes from that same run.
                std::sort(std::begin(runs), std::end(runs),
                          [](const Result& a, const Result& b) { return a.wall / a.wire < b.wall / b.wire; });
                const Result& r = runs[1];
                std::printf("%-8d %-8s %6d %10.2f %10.2f %10.4f %11.2f%% %12.2f%%%s\n", baud,
                            direct ? "direct" : "wrapped", count, r.wall * 1e3, r.wire * 1e3,
                            r.wall / r.wire, 100.0 * r.threadCpu / r.wall, 100.0 * r.processCpu / r.wall,
                            r.failures ? "  FAILURES" : "");
            }
            port.Close();
            server.Stop();
        }
    }

    // A dead line: one request must give up within its bound.
    {
        sim::SimServer server;
        if (!server.Start()) return 1;
        sim::SimFaults f;
        f.m_NoReply = -1;
        server.SetFaults(f);
        CComPort port;
        port.SetSilent(true);
        port.SetCloseDelayMs(0);
        LinkSettings s;
        s.PortName = server.SlavePath();
        s.m_TimeOut = 100;
        if (!port.Open(s)) return 1;
        const bench::Stopwatch clock;
        frame::BeginRequest(port.Request().data(), 2, 0, 2);
        const int rc = port.SendRequest(2, 1000000001, 1111, frame::kFnBoard, 0) == PortResult::Ok ? 0 : 1;
        const double wall = clock.Wall();
        const double cpu = clock.ThreadCpu();
        // The bound printed beside the measured time is 5 * 25 * 100 = 12500 ms; result 1 stands
        // for any answer but Ok.
        std::printf("dead line, m_TimeOut 100 ms: result %d after %.0f ms (bound %d ms), cpu/wall %.2f%%\n", rc,
                    wall * 1e3, 5 * 25 * 100, 100.0 * cpu / wall);
        port.Close();
        server.Stop();
    }
    return 0;
}
