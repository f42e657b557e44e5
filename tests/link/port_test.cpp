// The port itself: open failures, byte totals, time-outs, exclusivity and a
// vanishing device, over a memory line and a real pseudo-terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "link/com_port.h"
#include "params/cp1251.h"
#include "support/pty.h"
#include "support/recording_host.h"
#include "support/wait.h"

namespace zentavo {
namespace {

using Clock = std::chrono::steady_clock;

// Whole milliseconds, rounded down, so a lower bound needs a little slack.
long MsSince(Clock::time_point t) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

using test::Pty;

TEST(DevicePath, PortNumberAndName) {
    LinkSettings s;
    s.ComPort = 1;
    // Port numbers count from 1 and ttyS devices from 0, so 12 becomes ttyS11. A port name, once
    // set, wins over the number, which is still 12 in the last check.
    EXPECT_EQ(DevicePath(s), "/dev/ttyS0");
    s.ComPort = 12;
    EXPECT_EQ(DevicePath(s), "/dev/ttyS11");
    s.PortName = "/dev/ttyUSB0";
    EXPECT_EQ(DevicePath(s), "/dev/ttyUSB0");
}

TEST(PortOpen, MissingDeviceKeepsTotalsAndShowsOneBox) {
    // Move some bytes first so that the totals are not zero.
    CComPort mem;
    auto memLine = std::make_unique<MemoryTransport>();
    // Ownership moves into the port on the next line; this pointer is kept to feed bytes and to
    // make a later open fail.
    MemoryTransport* memRaw = memLine.get();
    mem.SetTransport(std::move(memLine));
    ASSERT_TRUE(mem.Open("mem", 9600, 8, 0, 0, 1, 1, 10, 10));
    const uint8_t b[3] = {1, 2, 3};
    ASSERT_TRUE(mem.Write(b, 3));
    memRaw->Feed({4, 5});
    uint8_t in[4] = {};
    uint16_t got = 0;
    // Four bytes are asked for and two are there: a short read succeeds and adds 2 to the total.
    ASSERT_TRUE(mem.Read(in, 4, got));
    const uint32_t sent = mem.BytesSent(), received = mem.BytesReceived();
    ASSERT_EQ(sent, 3u);
    ASSERT_EQ(received, 2u);

    test::RecordingHost host;
    CComPort port(&host);
    const std::string dev = "/dev/zentavo-no-such-port";
    EXPECT_FALSE(port.Open(dev, 115200, 8, 0, 0, 1, 1, 500, 500));
    // The text names the step that failed, then the errno number and its description. Later checks
    // rely on the first part to tell an open failure from a settings failure.
    const std::string want = "CreateFile " + dev + " failed with error " + std::to_string(ENOENT) +
                             " " + std::strerror(ENOENT);
    EXPECT_EQ(port.Message(), want);
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].icon, MsgIcon::Error);
    EXPECT_EQ(host.Messages()[0].text, want);
    EXPECT_FALSE(port.IsOpen());
    // The totals are each port's own; a failed open keeps them.
    EXPECT_EQ(port.BytesSent(), 0u);
    EXPECT_EQ(port.BytesReceived(), 0u);
    // The open fails on a port that has already moved bytes, so totals of 3 and 2 must survive it.
    memRaw->m_FailOpen = true;
    mem.SetSilent(true);
    EXPECT_FALSE(mem.Open("mem", 9600, 8, 0, 0, 1, 1, 10, 10));
    EXPECT_EQ(mem.BytesSent(), sent);
    EXPECT_EQ(mem.BytesReceived(), received);
    memRaw->m_FailOpen = false;

    port.SetSilent(true);
    EXPECT_FALSE(port.Open(dev, 115200, 8, 0, 0, 1, 1, 500, 500));
    EXPECT_EQ(host.Messages().size(), 1u);
    // Something that is not a serial line at all.
    EXPECT_FALSE(port.Open("/dev/null", 115200, 8, 0, 0, 1, 1, 500, 500));
    // /dev/null opens without trouble, but reading its line settings gives ENOTTY, so the message
    // names that step and not CreateFile.
    EXPECT_EQ(port.Message(), "GetCommState failed with error " + std::to_string(ENOTTY) + " " +
                                  std::strerror(ENOTTY));
    EXPECT_FALSE(port.IsOpen());

    // A successful open starts the totals again and wakes the window.
    EXPECT_TRUE(mem.Open("mem", 9600, 8, 0, 0, 1, 1, 10, 10));
    EXPECT_EQ(mem.BytesSent(), 0u);
    EXPECT_EQ(mem.BytesReceived(), 0u);
}

TEST(PortIo, ShortReadZeroWriteAndTotals) {
    auto t = std::make_unique<MemoryTransport>();
    MemoryTransport* line = t.get();
    test::RecordingHost host;
    CComPort port(&host);
    port.SetTransport(std::move(t));
    ASSERT_TRUE(port.Open("mem", 9600, 8, 0, 0, 1, 1, 10, 10));
    // A successful open notifies the host once, before any byte has moved.
    EXPECT_EQ(host.BytesMovedCount(), 1);
    EXPECT_EQ(port.Message(), Utf8ToCp1251("COM порт mem открыт, скорость обмена 9600"));

    // A null pointer is accepted with length zero; the write succeeds and counts nothing.
    EXPECT_TRUE(port.Write(nullptr, 0));
    EXPECT_EQ(port.BytesSent(), 0u);

    line->Feed({1, 2, 3});
    uint8_t buf[8] = {};
    // The 99 shows that Read sets the count itself.
    uint16_t got = 99;
    EXPECT_TRUE(port.Read(buf, 8, got));
    EXPECT_EQ(got, 3);
    EXPECT_EQ(port.BytesReceived(), 3u);

    port.SetCloseDelayMs(0);
    EXPECT_EQ(port.Close(), PortResult::Ok);
    // On a closed port the read fails and also resets the count, so the earlier 3 cannot be taken
    // for new data.
    EXPECT_FALSE(port.Read(buf, 8, got));
    EXPECT_EQ(got, 0);
    EXPECT_NE(port.Message().find("ReadFile failed with error"), std::string::npos);
    EXPECT_FALSE(port.Write(buf, 2));
    // rfind with position 0 tests for a prefix, which leaves the error number at the end open.
    EXPECT_EQ(port.Message().rfind("Can't write 2 bytes in com-port with error", 0), 0u);
}

TEST(PortClose, WaitsBeforeClosing) {
    CComPort port;
    port.SetTransport(std::make_unique<MemoryTransport>());
    ASSERT_TRUE(port.Open("mem", 9600, 8, 0, 0, 1, 1, 10, 10));
    auto t0 = Clock::now();
    EXPECT_EQ(port.Close(), PortResult::Ok);
    // The default close delay is left in place here; the other tests set it to 0 to avoid this
    // wait.
    EXPECT_GE(MsSince(t0), 500);
    EXPECT_EQ(port.Message(), Utf8ToCp1251("COM порт закрыт"));
}

// A port with a real pseudo-terminal, which each test opens with its own settings. The pty and the
// host are declared before the port, so they are still there when it is destroyed.
class PtyPort : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty path would make each open fail for a reason that has nothing to do with the
        // test.
        ASSERT_FALSE(pty.path.empty());
        port.SetHost(&host);
        port.SetCloseDelayMs(0);
    }
    Pty pty;
    test::RecordingHost host;
    CComPort port;
};

TEST_F(PtyPort, EverySpeedAndLineSetting) {
    // 14400, 56000, 128000 and 256000 have no termios speed constant on Linux, so a plain lookup
    // of constants would refuse them. A pty does not pace its data, so this checks that the
    // settings are accepted and not the actual rate.
    const int speeds[] = {110,   300,   600,   1200,  2400,  4800,   9600,  14400,
                          19200, 38400, 56000, 57600, 115200, 128000, 256000};
    for (int s : speeds) {
        EXPECT_TRUE(port.Open(pty.path, s, 8, 0, 0, 1, 1, 100, 100)) << s << ": " << port.Message();
        port.Close();
    }
    struct Line {
        uint8_t bits, stop, parity;
        int rts, dtr;
    } lines[] = {{7, 2, 1, 0, 0}, {5, 1, 3, 2, 2}, {6, 0, 4, 3, 1}, {8, 0, 2, 1, 0}};
    for (auto l : lines) {
        EXPECT_TRUE(port.Open(pty.path, 9600, l.bits, l.stop, l.parity, l.rts, l.dtr, 100, 100))
            << port.Message();
        port.Close();
    }
    // The port is not silent, so a failed open would have left a box.
    EXPECT_TRUE(host.Messages().empty());
}

TEST_F(PtyPort, RefusedSettingIsNamed) {
    port.SetSilent(true);
    struct Case {
        uint8_t bits, stop, parity;
        // Each row goes one step past an accepted value: 4 data bits where 5 pass, stop code 3
        // after 2, parity code 5 after 4. The message must name the setting and its value.
        const char* named;
    } cases[] = {{4, 0, 0, "ByteSize 4"}, {8, 3, 0, "StopBits 3"}, {8, 0, 5, "Parity 5"}};
    for (auto c : cases) {
        EXPECT_FALSE(port.Open(pty.path, 9600, c.bits, c.stop, c.parity, 1, 1, 100, 100));
        EXPECT_EQ(port.Message().rfind("SetCommState failed with error " + std::to_string(EINVAL), 0), 0u)
            << port.Message();
        EXPECT_NE(port.Message().find(c.named), std::string::npos) << port.Message();
        // The device was already open when the setting was refused, so the failure has to close it
        // again.
        EXPECT_FALSE(port.IsOpen());
    }
}

TEST_F(PtyPort, SecondOpenIsRefused) {
    ASSERT_TRUE(port.Open(pty.path, 9600, 8, 0, 0, 1, 1, 100, 100));
    CComPort other;
    other.SetSilent(true);
    EXPECT_FALSE(other.Open(pty.path, 9600, 8, 0, 0, 1, 1, 100, 100));
    // The refusal comes at the opening step, before any line setting is touched.
    EXPECT_EQ(other.Message().rfind("CreateFile " + pty.path + " failed with error", 0), 0u)
        << other.Message();
    port.Close();
    // Closing the first port gives up its hold on the device, so the same open now succeeds.
    EXPECT_TRUE(other.Open(pty.path, 9600, 8, 0, 0, 1, 1, 100, 100)) << other.Message();
    other.SetCloseDelayMs(0);
    other.Close();
}

// Each common cause of a port failure records its kind beside its text.
// The kind outlasts the close that replaces the text; the next open starts
// without one.
TEST_F(PtyPort, EachFailureCauseRecordsItsKind) {
    port.SetSilent(true);
    CComPort holder;
    holder.SetSilent(true);
    holder.SetCloseDelayMs(0);
    auto open = [this](const std::string& device, uint8_t byteSize = 8) {
        return port.Open(device, 115200, byteSize, 0, 0, 1, 1, 20, 20);
    };
    const struct {
        const char* cause;
        std::function<bool()> step;  // false: it failed
        PortFailure kind;
        const char* textStart;
    } cases[] = {
        {"a missing device", [&] { return open("/dev/zentavo-no-such-port"); }, PortFailure::NoSuchDevice,
         "CreateFile /dev/zentavo-no-such-port failed with error 2 "},
        {"a file that is no serial line", [&] { return open("/dev/null"); }, PortFailure::NotSerial,
         "GetCommState failed with error 25 "},
        {"a port opened twice", [&] { return holder.Open(pty.path, 9600, 8, 0, 0, 1, 1, 20, 20) && open(pty.path); },
         PortFailure::Busy, "CreateFile "},
        {"a line setting the port refuses", [&] { return open(pty.path, 4); }, PortFailure::Other,
         "SetCommState failed with error 22 "},
        {"a board that stays silent",
         [&] {
             if (!open(pty.path)) return true;
             frame::BeginRequest(port.Request().data(), 2, 0, 2);
             return port.SendRequest(2, 1000000001, 0, frame::kFnBoard, 1) == PortResult::Ok;
         },
         PortFailure::NoReply, "Too few bytes read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        EXPECT_FALSE(c.step());
        EXPECT_EQ(port.LastFailure(), c.kind);
        EXPECT_EQ(port.Message().rfind(c.textStart, 0), 0u) << port.Message();
        if (port.IsOpen()) {
            EXPECT_EQ(port.Close(), PortResult::Ok);
            EXPECT_EQ(port.Message(), Utf8ToCp1251("COM порт закрыт"));
            EXPECT_EQ(port.LastFailure(), c.kind);
        }
        if (holder.IsOpen()) holder.Close();
        ASSERT_TRUE(open(pty.path)) << port.Message();
        EXPECT_EQ(port.LastFailure(), PortFailure::None);
        port.Close();
    }
    EXPECT_TRUE(host.Messages().empty());
}

TEST_F(PtyPort, TotalAndIntervalTimeouts) {
    ASSERT_TRUE(port.Open(pty.path, 115200, 8, 0, 0, 1, 1, 150, 150));
    uint8_t buf[16];
    uint16_t got = 0;

    // Nothing arrives: the total time-out ends the read.
    auto t0 = Clock::now();
    // A time-out is not an error: the read returns true with a count of 0, and callers have to
    // look at the count.
    EXPECT_TRUE(port.Read(buf, 8, got));
    long ms = MsSince(t0);
    EXPECT_EQ(got, 0);
    EXPECT_GE(ms, 145);
    EXPECT_LT(ms, 1000);

    // Raw mode: CR and LF pass unchanged and nothing is echoed.
    ASSERT_TRUE(pty.Send({'\r', '\n', 0x03, 0x7F}));
    t0 = Clock::now();
    EXPECT_TRUE(port.Read(buf, 8, got));
    EXPECT_EQ(got, 4);
    // In a terminal's cooked mode 0x03 and 0x7F act as interrupt and erase, so their arrival shows
    // that this processing is off as well.
    EXPECT_EQ(0, std::memcmp(buf, "\r\n\x03\x7F", 4));
    uint8_t echo[8];
    // An echo would come back on the master side.
    EXPECT_LT(read(pty.master, echo, sizeof echo), 1);

    // Bytes trickle in faster than the interval: the total still bounds the read.
    ASSERT_TRUE(port.SetTimeouts(100, 300));
    // Ten bytes 50 ms apart last 500 ms. The 100 ms interval is never exceeded, so the 300 ms
    // total ends the read after about five or six bytes; the bounds of 4 and 10 leave room for
    // scheduling.
    std::thread feeder([&] {
        for (int i = 0; i < 10; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            uint8_t b = static_cast<uint8_t>(i);
            if (write(pty.master, &b, 1) != 1) return;
        }
    });
    t0 = Clock::now();
    EXPECT_TRUE(port.Read(buf, 16, got));
    ms = MsSince(t0);
    // Joining first means the late bytes have all been sent, so the Purge below can drop them and
    // the next read finds nothing.
    feeder.join();
    EXPECT_GE(got, 4);
    EXPECT_LT(got, 10);
    EXPECT_GE(ms, 290);
    EXPECT_LT(ms, 1000);
    port.Purge();
    EXPECT_TRUE(port.Read(buf, 16, got));
    EXPECT_EQ(got, 0);

    // After the first byte, a gap longer than the interval ends the read.
    ASSERT_TRUE(port.SetTimeouts(80, 2000));
    ASSERT_TRUE(pty.Send({0xAA}));
    t0 = Clock::now();
    EXPECT_TRUE(port.Read(buf, 8, got));
    ms = MsSince(t0);
    EXPECT_EQ(got, 1);
    // The 80 ms interval should end this read; reaching 1000 would mean it was waiting for the
    // 2000 ms total.
    EXPECT_LT(ms, 1000);
}

TEST_F(PtyPort, VanishedDeviceIsLostNotSilent) {
    ASSERT_TRUE(port.Open(pty.path, 115200, 8, 0, 0, 1, 1, 2000, 2000));
    ASSERT_TRUE(pty.Send({1, 2, 3}));
    uint8_t buf[8];
    uint16_t got = 0;
    // Empties the line, so the next read has nothing to return and must wait.
    EXPECT_TRUE(port.Read(buf, 3, got));
    // The peer goes away while we wait: the read ends at once, well before
    // the time-out, with a failure, and the port is closed.
    close(pty.slave);
    // The descriptor is marked as closed, since its number may be used again for something else.
    pty.slave = -1;
    std::thread closer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        close(pty.master);
        pty.master = -1;
    });
    auto t0 = Clock::now();
    // std::clock counts processor time for the whole process, so a loop that spins until the
    // device goes would show here as about 100 ms.
    std::clock_t c0 = std::clock();
    EXPECT_FALSE(port.Read(buf, 8, got));
    long ms = MsSince(t0);
    double cpuMs = 1000.0 * static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
    closer.join();
    EXPECT_LT(ms, 1500);
    EXPECT_LT(cpuMs, 50.0);  // waited in poll, did not spin
    EXPECT_EQ(port.Message().rfind("ReadFile failed with error", 0), 0u) << port.Message();
    EXPECT_FALSE(port.IsOpen());
    // The failed read already closed the port, so a write has to fail too.
    EXPECT_FALSE(port.Write(buf, 8));
    // Closing what the line already took: a failure code, no second box.
    EXPECT_EQ(port.Close(), PortResult::Failed);
    // The port is not silent, yet a bare Read or Write leaves its error in Message() and shows no
    // box.
    EXPECT_TRUE(host.Messages().empty());
}

TEST_F(PtyPort, LongWriteGoesOutWholeThroughAFullBuffer) {
    ASSERT_TRUE(port.Open(pty.path, 115200, 8, 0, 0, 1, 1, 500, 500));
    std::vector<uint8_t> data(20000);
    // i * 7 alone repeats every 256 bytes; the i / 251 term shifts the pattern, so a lost or
    // repeated chunk shows up in the comparison.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + i / 251);
    std::vector<uint8_t> seen;
    std::thread reader([&] {
        // A slow far end: the pty buffer fills and the writer must wait.
        const auto until = Clock::now() + test::kRoomyBound;
        // The time limit keeps the join below from hanging if the writer gives up early.
        while (seen.size() < data.size() && Clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            uint8_t b[512];
            ssize_t n = read(pty.master, b, sizeof b);
            // Zero or a negative result means nothing could be read this time, and the loop tries
            // again.
            if (n > 0) seen.insert(seen.end(), b, b + n);
        }
    });
    const bool ok = port.Write(data.data(), static_cast<uint16_t>(data.size()));
    // The reader thread fills seen without a lock, so it may be looked at only after the join.
    reader.join();
    EXPECT_TRUE(ok) << port.Message();
    EXPECT_EQ(seen, data);
    EXPECT_EQ(port.BytesSent(), data.size());
}

}  // namespace
}  // namespace zentavo
