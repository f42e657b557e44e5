// A remote board end to end: connect with the example sequence files, read
// all (profile 0) over the call, hang up, against the simulated external
// modem with no dial delay and the call's data paced at 9600 bit/s (the
// program's line at 115200). Wall time against what the line and the
// sequences impose:
//   wire   the read all's frames over the call at 9600 bit/s (and each
//          request's way over the program's line first), and the modem
//          dialogue's bytes at 115200;
//   waits  every answer wait of an ordinary pass (it always lasts
//          WaitAnsTime), WaitAnsTime after the dial's answer, the 50 ms
//          after each matched answer, and 500 ms for each Close.
// The CPU figures: the calling thread, which runs the passes and the job,
// and the whole process (with the simulator's thread).
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_util.h"
#include "commands/job_runner.h"
#include "commands/settings_jobs.h"
#include "params/settings_tree.h"
#include "remote/connection_pass.h"
#include "remote/sequence_file.h"
#include "sim_external_modem.h"
#include "sim_server.h"
#include "support/temp_folder.h"

using namespace zentavo;

namespace {

constexpr const char* kPhone = "+79169876543";
constexpr int kLineBaud = 115200;
constexpr int kGsmBaud = 9600;
constexpr double kWait = 2.0;        // WaitAnsTime
constexpr double kPause = 0.05;      // after each matched answer
constexpr double kCloseWait = 0.5;

double Bits(uint32_t bytes, int baud) { return bytes * 10.0 / baud; }

// Pairs and requests of a sequence file.
void Count(const std::string& path, int& pairs, int& requests) {
    CSequenceReader r;
    pairs = requests = 0;
    if (!r.Open(path)) return;
    std::string line;
    for (int i = 0; r.Next(kPassLineMax, line) == CSequenceReader::Status::Line; ++i)
        (i % 2 == 0 ? requests : pairs)++;
}

struct Run {
    double wall = 0, wire = 0, waits = 0, threadCpu = 0, processCpu = 0;
    uint32_t callBytes = 0;
    bool ok = false;
};

Run Once(const std::string& files) {
    Run r;
    sim::ExternalModemOptions mo;
    mo.m_DialDelayMs = 0;
    mo.m_GuardMs = 300;  // below Close's 500 ms, so "+++" right after a job counts
    mo.m_GsmBaud = kGsmBaud;
    mo.m_StoredEchoOff = true;
    sim::SimExternalModem modem(mo);
    modem.AddRemote(kPhone, sim::RemoteOptions{});
    sim::SimServer server;
    server.SetPeer(&modem);
    sim::SimOptions so;
    so.m_Baud = kLineBaud;
    if (!server.Start(so)) {
        std::fprintf(stderr, "simulator: %s\n", server.m_Message.c_str());
        return r;
    }
    NullHost host;
    CComPort port(&host);
    LinkSettings link;
    link.PortName = server.SlavePath();
    link.BaudRate = kLineBaud;
    link.m_TimeOut = 500;
    CConnectionPasses passes(port, host);
    SettingsTree tree;
    tree.RebuildTree();
    tree.m_Image.SetDefaults();
    tree.RefreshAll();
    JobRunner runner(port, [&link] { return link; }, host);
    SettingsBoard board(port, tree);
    auto setup = [&](ConnectionCommand c) {
        return MakeConnectionSetup(c, files, link, 2000, 50000, kPhone);
    };

    const bench::Stopwatch clock;
    uint32_t atBytes = 0;
    bool ok = passes.Run(setup(ConnectionCommand::Connect)) == PassResult::Succeeded;
    atBytes += port.BytesSent() + port.BytesReceived();  // the dial pass's
    ok = ok && runner.Run(ReadAllJob{board}) == JobResult::Done;
    r.callBytes = port.BytesSent() + port.BytesReceived();
    const uint32_t requestBytes = port.BytesSent();
    ok = ok && passes.Run(setup(ConnectionCommand::End)) == PassResult::Succeeded;
    atBytes += port.BytesSent() + port.BytesReceived();
    r.wall = clock.Wall();
    r.threadCpu = clock.ThreadCpu();
    r.processCpu = clock.ProcessCpu();
    server.Stop();

    int before = 0, beforeReq = 0, dial = 0, dialReq = 0, end = 0, endReq = 0;
    Count(SequencePath(files, Sequence::BeforeConn), before, beforeReq);
    Count(SequencePath(files, Sequence::Dial), dial, dialReq);
    Count(SequencePath(files, Sequence::DisConn), end, endReq);
    // Three passes and one job, each with its Close; every matched answer
    // with its pause; ordinary answers last the whole wait, the dial's ends
    // one wait after its last character.
    r.waits = 4 * kCloseWait + (before + 1 + end) * (kWait + kPause);
    // The first pass's bytes are not counted by the link any more (the
    // next open starts the totals afresh): take them as the dial pass's.
    r.wire = Bits(r.callBytes, kGsmBaud) + Bits(requestBytes, kLineBaud) + Bits(2 * atBytes, kLineBaud);
    r.ok = ok && modem.CallNumber().empty();
    return r;
}

}  // namespace

int main() {
    namespace fs = std::filesystem;
    const test::TempFolder dir("bench-remote");
    const std::string files = (dir.Path() / "files").string();
    fs::copy(ZENTAVO_EXAMPLES, files);

    std::printf("%-4s %10s %9s %9s %9s %18s %9s %13s\n", "run", "call bytes", "wall ms", "wire ms",
                "waits ms", "wall/(wire+waits)", "cpu/wall", "process/wall");
    bool allOk = true;
    for (int i = 1; i <= 2; ++i) {
        const Run r = Once(files);
        allOk = allOk && r.ok;
        std::printf("%-4d %10u %9.1f %9.1f %9.1f %18.3f %8.2f%% %12.2f%%%s\n", i, r.callBytes,
                    r.wall * 1e3, r.wire * 1e3, r.waits * 1e3, r.wall / (r.wire + r.waits),
                    100.0 * r.threadCpu / r.wall, 100.0 * r.processCpu / r.wall,
                    r.ok ? "" : "  FAILED");
    }
    return allOk ? 0 : 1;
}
