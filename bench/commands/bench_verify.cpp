// Progress and verify after write against the simulated board paced at a
// real line speed (profile 0, no turnaround):
//   - read all with a host that draws every progress step (as zentavo-cli
//     does on a terminal, here into /dev/null) against a host that draws
//     nothing: the figure wall/(wire+.5s) of both, runs interleaved, the
//     best of each compared (a loaded machine only ever adds time);
//   - write all with verify after write at 115200 bit/s: wall against the
//     wire time of the writes and the read-back together plus the wait of
//     Close.
#include <algorithm>
#include <cstdio>
#include <string>

#include "bench_util.h"
#include "commands/settings_jobs.h"
#include "sim_server.h"

using namespace zentavo;

namespace {

constexpr double kCloseWait = 0.5;  // Close always waits this long first
constexpr int kRounds = 7;

// Draws each step the way the command-line tool does, into a sink.
class DrawingHost : public NullHost {
public:
    DrawingHost() : m_Sink(std::fopen("/dev/null", "w")) {}
    ~DrawingHost() override {
        if (m_Sink) std::fclose(m_Sink);
    }
    void ProgressTitle(const std::string& name) override { m_Title = name; }
    void Progress(int pos, int max) override {
        if (m_Sink) std::fprintf(m_Sink, "\r%s: %d из %d    ", m_Title.c_str(), pos, max);
        if (m_Sink) std::fflush(m_Sink);
    }
    void ProgressDone() override {
        if (m_Sink) std::fputs("\r                                        \r", m_Sink);
    }

private:
    std::FILE* m_Sink;
    std::string m_Title;
};

struct Figure {
    double wall = 0, wire = 0;
    bool ok = false;
    double Ratio() const { return wall / (wire + kCloseWait); }
};

Figure Run(IHost& host, const std::string& device, int baud, bool verify) {
    CComPort port(&host);
    port.SetSilent(true);
    LinkSettings link;
    link.PortName = device;
    link.BaudRate = baud;
    link.m_TimeOut = 500;
    link.m_NoVorta = 1;
    SettingsTree tree;
    tree.ResetForProfile(nullptr);
    JobRunner runner(port, [&link] { return link; }, host);
    SettingsBoard board(port, tree);
    board.m_VerifyWrites = verify;
    Figure f;
    const bench::Stopwatch clock;
    const JobResult r = verify ? runner.Run(WriteAllJob{board}) : runner.Run(ReadAllJob{board});
    f.wall = clock.Wall();
    f.ok = r == JobResult::Done && board.BoardErrorCount() == 0;
    // The job's open starts the byte totals afresh: writes and read-back alike.
    f.wire = (port.BytesSent() + port.BytesReceived()) * 10.0 / baud;
    return f;
}

}  // namespace

int main() {
    bool allOk = true;
    std::printf("%-28s %-7s %9s %9s %15s\n", "job", "speed", "wall ms", "wire ms", "wall/(wire+.5s)");
    for (int baud : {9600, 115200}) {
        sim::SimServer server;
        if (!bench::StartPacedBoard(server, baud)) return 1;
        NullHost quiet;
        DrawingHost drawing;
        double bestQuiet = 1e9, bestDrawing = 1e9;
        const int rounds = baud == 9600 ? 3 : kRounds;
        for (int i = 0; i < rounds; ++i) {
            const Figure q = Run(quiet, server.SlavePath(), baud, false);
            const Figure d = Run(drawing, server.SlavePath(), baud, false);
            allOk = allOk && q.ok && d.ok;
            bestQuiet = std::min(bestQuiet, q.Ratio());
            bestDrawing = std::min(bestDrawing, d.Ratio());
            std::printf("%-28s %-7d %9.1f %9.1f %15.4f\n", "read all, no progress drawn", baud,
                        q.wall * 1e3, q.wire * 1e3, q.Ratio());
            std::printf("%-28s %-7d %9.1f %9.1f %15.4f\n", "read all, progress drawn", baud,
                        d.wall * 1e3, d.wire * 1e3, d.Ratio());
        }
        std::printf("read all at %d: best ratio %.4f without, %.4f with progress drawn (%+.2f %%)\n",
                    baud, bestQuiet, bestDrawing, 100.0 * (bestDrawing - bestQuiet) / bestQuiet);
        if (baud == 115200) {
            for (int i = 0; i < 3; ++i) {
                const Figure v = Run(quiet, server.SlavePath(), baud, true);
                allOk = allOk && v.ok;
                std::printf("%-28s %-7d %9.1f %9.1f %15.4f%s\n", "write all + verify", baud,
                            v.wall * 1e3, v.wire * 1e3, v.Ratio(), v.ok ? "" : "  FAILED");
            }
        }
        server.Stop();
    }
    return allOk ? 0 : 1;
}
