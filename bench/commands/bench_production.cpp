// One production run (one press of the production button) against the
// simulated world paced at 115200 bit/s with no turnaround: a GSM board
// behind the controller (profile 1) and a lone board. Wall time against
// the time the bits need on the wire plus the fixed wait of Close, the CPU
// the run spends, and the operator's time from the press to the final
// message.
#include <cstdio>
#include <string>

#include "bench_util.h"
#include "commands/production_job.h"
#include "sim_commands_settings.h"
#include "sim_server.h"
#include "support/temp_folder.h"

using namespace zentavo;

namespace {

constexpr double kCloseWait = 0.5;  // Close always waits this long first
constexpr int kBaud = 115200;

// Notes when the final message appears.
class TimingHost : public NullHost {
public:
    MsgResult ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons) override {
        if (m_Press) m_Shown = m_Press->Wall();
        return NullHost::ShowMessage(text, icon, buttons);
    }
    const bench::Stopwatch* m_Press = nullptr;
    double m_Shown = -1;
};

struct Result {
    double wall = 0, wire = 0, cpu = 0, processCpu = 0, message = 0;
    uint32_t bytes = 0;
    bool ok = false;
};

Result RunOnce(bool lone, const std::string& folder) {
    Result r;
    sim::SimServer server;
    sim::SimOptions opt;
    opt.m_Baud = kBaud;
    opt.m_SystemAddr = lone ? 0 : 1111;
    opt.m_BoardAddr = 1000000002;
    if (!server.Start(opt)) {
        std::fprintf(stderr, "simulator: %s\n", server.m_Message.c_str());
        return r;
    }
    server.WithBoard([](sim::SimBoard& b) { sim::SetBoardKind(b, sim::BoardKind::Gsm); });

    TimingHost host;
    CComPort port(&host);
    SettingsImage image;
    image.SetDefaults();
    CBoardCommands commands(port, image);
    Profile profile;
    profile.m_ProfileType = 1;
    profile.BuildProfile();
    CProduction production(port, commands, profile, host, folder);
    LinkSettings link;
    link.PortName = server.SlavePath();
    link.m_TimeOut = 500;
    link.m_Address = 1000000002;

    JobRunner runner(port, [&link] { return link; }, host);
    ProductionJob job(production);
    const bench::Stopwatch run;
    host.m_Press = &run;
    r.ok = runner.Run(job) == JobResult::Done && job.Result() == ProductionResult::Done;
    r.wall = run.Wall();
    r.cpu = run.ThreadCpu();
    r.processCpu = run.ProcessCpu();
    r.message = host.m_Shown;
    r.bytes = port.BytesSent() + port.BytesReceived();
    r.wire = r.bytes * 10.0 / kBaud;
    server.Stop();
    return r;
}

}  // namespace

int main() {
    const test::TempFolder dir("bench-prod");
    const std::string folder = dir.Folder();
    std::printf("%-8s %6s %9s %9s %15s %9s %13s %12s\n", "board", "bytes", "wall ms", "wire ms",
                "wall/(wire+.5s)", "cpu/wall", "process/wall", "message ms");
    bool allOk = true;
    for (bool lone : {false, true}) {
        const Result r = RunOnce(lone, folder);
        allOk = allOk && r.ok;
        std::printf("%-8s %6u %9.1f %9.1f %15.3f %8.2f%% %12.2f%% %12.1f%s\n",
                    lone ? "lone" : "slot", r.bytes, r.wall * 1e3, r.wire * 1e3,
                    r.wall / (r.wire + kCloseWait), 100.0 * r.cpu / r.wall,
                    100.0 * r.processCpu / r.wall, r.message * 1e3, r.ok ? "" : "  FAILED");
    }
    return allOk ? 0 : 1;
}
