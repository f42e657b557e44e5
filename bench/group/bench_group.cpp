// A group run over reachable numbers (default 20) under profile 0 against the
// simulated external modem: no dial delay, the call paced at 9600 bit/s and
// the PC's line to the modem at 115200, no turnaround. Wall time against the time the bits
// need on the wire plus the waits the sequences impose (the pause after each
// answer, the escape's guard time, the close), the worker's CPU time, the
// resident memory from the second number to the last, and across 20 passes
// over a number that never answers.
//
//   bench_group [NUMBERS] [WAIT_ANSWER_MS]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_util.h"
#include "commands/settings_jobs.h"
#include "params/cp1251.h"
#include "remote/group_job.h"
#include "remote/group_report.h"
#include "sim_external_modem.h"
#include "sim_server.h"
#include "support/call_files.h"
#include "support/temp_folder.h"

using namespace zentavo;

namespace {

constexpr int kBaud = 9600;          // the call
constexpr int kPcBaud = 115200;      // the PC's line to the modem
constexpr int kModemGuardMs = 500;    // the modem's silence after "+++" before its OK
constexpr int kEscapeGuardMs = 700;   // the run's silence before "+++"
constexpr double kCloseWait = 0.5;
constexpr int kPasses = 20;

long RssKb() {
    long pages = 0, resident = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Samples the memory as each number comes up.
class SamplingView : public IGroupView {
public:
    void SelectPhoneRow(int row) override {
        if (row == 1) m_Second = RssKb();
        m_Last = RssKb();
    }
    long m_Second = 0, m_Last = 0;
};

// Samples the memory after each pass (the list is refilled then).
class PassView : public IGroupView {
public:
    void PhoneRowsChanged(const std::vector<std::string>&) override { m_Rss.push_back(RssKb()); }
    std::vector<long> m_Rss;
};

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 20;
    const int waitAnswer = argc > 2 ? std::atoi(argv[2]) : 1000;
    if (count < 2 || waitAnswer <= 0) {
        std::fprintf(stderr, "usage: bench_group [NUMBERS>=2] [WAIT_ANSWER_MS>0]\n");
        return 2;
    }

    const test::TempFolder temp("bench-group");
    const std::filesystem::path& dir = temp.Path();
    std::filesystem::create_directories(dir / "files" / "Log");
    test::WriteCallSequences(dir / "files");

    sim::ExternalModemOptions mo;
    mo.m_DialDelayMs = 0;
    mo.m_GuardMs = kModemGuardMs;
    mo.m_GsmBaud = kBaud;
    sim::SimExternalModem modem(mo);
    std::vector<std::string> numbers;
    for (int i = 0; i < count; ++i) {
        numbers.push_back("+7901" + std::to_string(1000000 + i));
        modem.AddRemote(numbers.back(), {});
    }
    sim::SimServer server;
    server.SetPeer(&modem);
    sim::SimOptions so;
    so.m_Baud = kPcBaud;
    if (!server.Start(so)) {
        std::fprintf(stderr, "simulator: %s\n", server.m_Message.c_str());
        return 1;
    }

    NullHost host;
    CComPort port(&host);
    LinkSettings link;
    link.PortName = server.SlavePath();
    link.BaudRate = kBaud;
    link.m_TimeOut = 500;
    SettingsTree tree;
    tree.ResetForProfile(nullptr);
    JobRunner runner(port, [&link] { return link; }, host);
    SettingsBoard board(port, tree);
    MemoryConfigStore store;
    CProgramConfig config(&store, nullptr);
    config.SetProgramFolder(dir.string());
    CGroupSetup setup(config);
    setup.ToggleMode();
    SamplingView view;
    // The bytes moved while a call stands cross the GSM leg; the modem
    // dialogue only the PC's line. The log's lines mark the two.
    const bench::Stopwatch t0;
    const bool trace = std::getenv("ZENTAVO_BENCH_TRACE") != nullptr;
    double callBytes = 0, atCall = 0;
    auto moved = [&port] { return double(port.BytesSent()) + port.BytesReceived(); };
    setup.m_Log.SetSink([&](const std::string& line) {
        const std::string text = Cp1251ToUtf8(line.substr(23));
        if (text.rfind("CONNECT", 0) == 0) atCall = moved();
        if (text == "Завершение соединения") callBytes += moved() - atCall;
        if (trace) std::printf("%9.3f %s\n", t0.Wall(), text.c_str());
    });

    GroupJobSettings s;
    s.m_FilesFolder = config.FilesFolder();
    s.m_WaitAnsTime = static_cast<uint32_t>(waitAnswer);
    s.m_ConnectWaitAnsTime = 50000;
    s.m_EscapeGuardMs = kEscapeGuardMs;
    s.m_MaxPasses = 1;  // a number that fails shows as a failure, not as a longer run
    GroupRunJob job(board, setup, view, numbers, s);

    const bench::Stopwatch clock;
    const JobResult r = runner.Run(job);
    const double wall = clock.Wall();
    const double cpu = clock.ThreadCpu();
    const double processCpu = clock.ProcessCpu();
    const double bytes = port.BytesSent() + port.BytesReceived();
    const double onCalls = callBytes;
    // What the simulated boards keep of every request is the simulator's
    // memory, in this process too.
    double simLog = 0;
    for (const auto& n : numbers)
        for (const auto& e : modem.RequestLog(n)) simLog += double(e.m_Frame.size() + sizeof e);

    // Passes: a number that never answers, dialled pass after pass.
    const std::string never = "+79019999999";
    sim::RemoteOptions ro;
    ro.m_CallFault = {sim::CallFault::NoAnswer, -1, 0};
    modem.AddRemote(never, ro);
    PassView passView;
    GroupJobSettings ps = s;
    ps.m_WaitAnsTime = 200;
    ps.m_MaxPasses = kPasses;
    GroupRunJob passes(board, setup, passView, {never}, ps);
    runner.Run(passes);
    server.Stop();

    const bool ok = r == JobResult::Done && job.RunState().Rows().empty() &&
                    job.RunState().FailureReport().empty();
    const double wire = onCalls * 10.0 / kBaud + (bytes - onCalls) * 10.0 / kPcBaud;
    // Per number: four answers (ATE0&D0, the dial, +++, ATH), each read until
    // the answer wait has passed (the modem's guard after "+++" falls inside
    // it), and the run's guard before "+++".
    const double perNumber = 4 * waitAnswer / 1000.0 + kEscapeGuardMs / 1000.0;
    const double fixed = count * perNumber + kCloseWait;
    std::printf("numbers %d, answer wait %d ms, %s\n", count, waitAnswer, ok ? "all written" : "FAILED");
    std::printf("bytes %.0f (%.0f over the calls)  wall %.2f s  wire %.2f s  fixed waits %.2f s\n", bytes, onCalls, wall, wire, fixed);
    std::printf("wall/(wire+fixed) %.3f  worker cpu/wall %.2f%%  process cpu/wall %.2f%%\n",
                wall / (wire + fixed), 100.0 * cpu / wall, 100.0 * processCpu / wall);
    std::printf("resident memory: %ld kB at the 2nd number, %ld kB at the last (%+ld kB; the\n"
                "  simulated boards' request logs hold %.0f kB of it)\n",
                view.m_Second, view.m_Last, view.m_Last - view.m_Second, simLog / 1024);
    const auto& rss = passView.m_Rss;
    const bool passesOk = rss.size() == static_cast<std::size_t>(kPasses);
    if (passesOk)
        std::printf("%d passes over a number that never answers: %ld kB after pass 2, %ld kB after "
                    "pass %d (%+ld kB)\n",
                    kPasses, rss[1], rss.back(), kPasses, rss.back() - rss[1]);
    else
        std::printf("passes: FAILED (%zu refills)\n", rss.size());
    if (!ok) {
        for (const auto& rec : job.RunState().Records())
            std::printf("  %s: %s %s\n", rec.m_Number.c_str(), NumberResultName(rec.m_Result),
                        Cp1251ToUtf8(rec.m_LastError).c_str());
    }
    return ok && passesOk ? 0 : 1;
}
