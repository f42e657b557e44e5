// The integral-buffer reader against the simulated board paced at 115200
// bit/s: draining 100 records (wall time against the time their bytes need
// on the wire), the CPU a periodic reading spends while it pauses, and
// 10,000 appends to the output window's model.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "bench_util.h"
#include "modem/integral_reader.h"
#include "modem/output_window.h"
#include "sim_modem.h"
#include "sim_server.h"

using namespace zentavo;

namespace {

// Drain and Pause each build their own Setup, whose Start brings up the paced board and opens the
// port on it, and then run a CIntegralBufferReader over that port. Drain reads on the calling
// thread until the buffer is empty, while Pause reads on a worker and measures from outside.
// Appends needs neither board nor port. A failed start or a missed target in Drain or Pause makes
// the exit status 1; Appends only prints its figure.
constexpr int kBaud = 115200;
constexpr int kRecords = 100;

// A window that keeps the lines as the program's model does.
class ModelWindow : public IOutputWindow {
public:
    void RemovePlaceholder() override { m_Model.RemovePlaceholder(); }
    void AppendLine(const std::string& line) override { m_Model.Append(line); }
    COutputWindow m_Model;
};

// The order of the members matters: port takes the address of host and commands is built from
// port, so each must be declared after what it uses. Destruction runs backwards, so the server
// goes last.
struct Setup {
    sim::SimServer server;
    NullHost host;
    CComPort port{&host};
    CModemCommands commands{port};
    ModelWindow window;
    SystemClock clock;
    IntegralReadingState state;

    bool Start(int direct) {
        if (!bench::StartPacedBoard(server, kBaud)) return false;
        commands.m_Link.PortName = server.SlavePath();
        commands.m_Link.BaudRate = kBaud;
        commands.m_Link.m_NoVorta = direct;
        port.SetCloseDelayMs(0);
        return port.Open(commands.m_Link);
    }
};

// Typical traffic: commands, short answers and now and then a long one.
std::vector<uint8_t> RecordBytes(int i) {
    static const char* const kTexts[] = {"AT+CSQ\r", "\r\n+CSQ: 17,99\r\n\r\nOK\r\n", "AT+CREG?\r",
                                         "\r\n+CME ERROR: 10\r\n"};
    std::string s = kTexts[i % 4];
    // Hits i = 9, 19, ... 99, so ten of the 100 records are long.
    if (i % 10 == 9) s.assign(300, 'x');  // asked for in two pieces
    return {s.begin(), s.end()};
}

bool Drain(int direct) {
    Setup s;
    if (!s.Start(direct)) return false;
    s.server.WithBoard([](sim::SimBoard& b) {
        // i and i % 4 have the same parity, so commands get 0 and answers get 1, the long records
        // (odd i) among them.
        for (int i = 0; i < kRecords; ++i) sim::AddIntegralRecord(b, static_cast<uint8_t>(i & 1), RecordBytes(i));
    });
    CIntegralBufferReader reader(s.commands, s.port, s.window, s.host, s.clock, s.state, "/nonexistent/x");
    const uint32_t bytes0 = s.port.BytesSent() + s.port.BytesReceived();
    const bench::Stopwatch watch;
    const bool ok = reader.Run() == CIntegralBufferReader::End::NoMoreData;
    const double wall = watch.Wall(), cpu = watch.ThreadCpu();
    const uint32_t bytes = s.port.BytesSent() + s.port.BytesReceived() - bytes0;
    // Ten bits per byte on the line, start and stop bits included: 11520 bytes take one second.
    const double wire = bytes * 10.0 / kBaud;
    std::printf("drain %d records  %-8s %7u bytes  wall %7.1f ms  wire %7.1f ms  wall/wire %.3f  "
                "cpu/wall %5.2f%%  %s\n",
                kRecords, direct ? "direct" : "through", bytes, wall * 1e3, wire * 1e3, wall / wire,
                100.0 * cpu / wall, ok && wall / wire <= 1.10 ? "ok" : "OVER TARGET");
    return ok && wall / wire <= 1.10;
}

bool Pause() {
    Setup s;
    if (!s.Start(1)) return false;
    s.state.m_Periodic = true;
    s.state.m_PeriodSeconds = 5;
    // The reading state is set before the thread starts, so the reader finds it periodic from its
    // first poll.
    std::thread worker([&s] {
        CIntegralBufferReader reader(s.commands, s.port, s.window, s.host, s.clock, s.state, "/nonexistent/x");
        reader.Run();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the first poll has found nothing
    const bench::Stopwatch watch;
    // The window runs from about 0.5 s to 3.5 s, inside the 5 s period, so no second poll falls
    // into it.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    // The reader runs on another thread, so the CPU of the whole process is taken, the simulator's
    // share included.
    const double wall = watch.Wall(), cpu = watch.ProcessCpu();
    // Clearing the flag lets Run return; the join must follow before s, which the worker uses by
    // reference, is destroyed.
    s.state.m_Periodic = false;
    worker.join();
    const double share = 100.0 * cpu / wall;
    std::printf("periodic pause  wall %.2f s  process cpu %.3f ms  cpu/wall %.3f%%  %s\n", wall,
                cpu * 1e3, share, share <= 1.0 ? "ok" : "OVER TARGET");
    return share <= 1.0;
}

void Appends() {
    COutputWindow w;
    const std::string line = "16.03.2023 10:20:30    > 41 54 2B 43 53 51 0D";
    const bench::Stopwatch watch;
    for (int i = 0; i < 10000; ++i) w.Append(line);
    std::printf("10000 appends to the window model (no view)  %.2f ms  lines %zu\n",
                watch.Wall() * 1e3, w.Size());
}

}  // namespace

int main() {
    bool ok = Drain(1);
    // The call stands left of && so that it runs even when an earlier part has failed.
    ok = Drain(0) && ok;
    ok = Pause() && ok;
    Appends();
    return ok ? 0 : 1;
}
