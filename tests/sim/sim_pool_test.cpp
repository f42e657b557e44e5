// A pool of simulated external modems over one phone book: a board takes
// one call at a time, the dial delays drawn from a seeded range, the faults
// of a modem itself, and the pool on pseudo-terminals serving many numbers
// at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "sim_external_modem.h"
#include "sim_external_modem_args.h"
#include "sim_frames.h"
#include "sim_modem_pool.h"
#include "sim_phone_book.h"
#include "support/temp_folder.h"
#include "support/wait.h"

namespace zentavo::sim {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;
// Tests the modems at two levels, both around a SimPhoneBook that holds the boards by number. Desk
// keeps modems without lines on a clock of its own: Send feeds bytes, Wait moves the clock and
// fires timers, and Take hands over what a modem has said, so seconds of dialling cost no real
// time. The ModemPoolLine tests run a SimModemPool on pseudo-terminals instead, with Port as the
// program's end and CallAndRead making one whole call in real time. A number is added to the book
// before it is dialled. The last test checks only how options are parsed.
constexpr const char* kNumber = "+79169876543";

// Command 2 without the write flag, wrapped for the system block. CallAndRead takes the field at 0
// from its reply.
Bytes ReadRequest() { return frames::Wrap(frames::Request(2, false, {})); }

ExternalModemOptions Quick() {
    ExternalModemOptions o;
    // The dial delay and the guard time are both 1000 ms, so a step that waits 1000ms is just long
    // enough for a dial to finish or for the silence around "+++".
    o.m_DialDelayMs = 1000;
    o.m_GuardMs = 1000;
    // With the echo off, the expected texts hold results only and not the commands sent.
    o.m_StoredEchoOff = true;
    o.m_GsmBaud = 0;
    return o;
}

// Modems over one book without lines, on one clock the test moves; each
// modem's output kept apart.
struct Desk {
    // The modems are all built on the same book, which is how a call by one can make the board
    // busy for another.
    explicit Desk(int modems, const ExternalModemOptions& o = Quick()) {
        for (int i = 0; i < modems; ++i) {
            m.push_back(std::make_unique<SimExternalModem>(o, book));
            out.emplace_back();
        }
    }
    void Send(int i, const std::string& s) { Send(i, Bytes(s.begin(), s.end())); }
    void Send(int i, const Bytes& b) {
        // An empty send reaches no modem, so a step can be a pure wait, such as the silence needed
        // before "+++".
        if (b.empty()) return;
        std::vector<SimBurst> got;
        // The modem is told the desk's time, and no time passes while it handles the bytes. What
        // it says is collected at once and kept under its own index.
        m[i]->OnBytes(b.data(), b.size(), now, got);
        Keep(i, got);
    }
    // Moves the clock, firing every modem's timers in their order.
    void Wait(std::chrono::milliseconds d) {
        const auto until = now + d;
        for (;;) {
            int first = -1;
            // The latest possible time stands for no timer. The strict comparison below then
            // leaves first at -1 when nothing is pending, and lets the lower index go first when
            // two timers fall together.
            auto due = SimClock::time_point::max();
            for (int i = 0; i < static_cast<int>(m.size()); ++i) {
                // Every modem is asked, so none may have been destroyed when Wait is called; the
                // test that resets one does no waiting after that.
                if (m[i]->NextTime() < due) {
                    due = m[i]->NextTime();
                    first = i;
                }
            }
            // Only one timer is fired per round and then all modems are asked again, because
            // handling it may set a new timer that still falls within the wait.
            if (first < 0 || due > until) break;
            // A timer that is already overdue fires at the present time, so the clock does not run
            // backwards.
            now = std::max(now, due);
            std::vector<SimBurst> got;
            m[first]->OnTime(now, got);
            Keep(first, got);
        }
        // The clock ends at the full wait even if the last timer came earlier, so successive waits
        // add up exactly.
        now = until;
    }
    // Joins the bursts into one text and empties the store, so each check sees only what was said
    // since the one before.
    std::string Take(int i) {
        std::string s;
        for (const auto& b : out[i]) s.append(b.m_Bytes.begin(), b.m_Bytes.end());
        out[i].clear();
        return s;
    }
    void Keep(int i, std::vector<SimBurst>& got) { out[i].insert(out[i].end(), got.begin(), got.end()); }

    // Declared before the modems and therefore destroyed after them, so the desk's hold on the
    // book outlasts every modem.
    std::shared_ptr<SimPhoneBook> book = std::make_shared<SimPhoneBook>();
    std::vector<std::unique_ptr<SimExternalModem>> m;
    std::vector<std::vector<SimBurst>> out;
    SimClock::time_point now = SimClock::time_point{} + 1000h;
};

TEST(ModemPool, ABoardTakesOneCallAtATime) {
    const std::string dial = std::string("ATD") + kNumber + "\r";
    constexpr const char* kConnect = "\r\nCONNECT 9600\r\n";
    constexpr const char* kBusy = "\r\nBUSY\r\n";
    constexpr const char* kOk = "\r\nOK\r\n";
    struct Step {
        int modem;
        std::string send;
        std::chrono::milliseconds wait;  // after sending
        const char* out0;                // what each modem said meanwhile
        const char* out1;
    };
    struct Case {
        const char* name;
        // The plan's numbers are how many calls the fault strikes and how many requests pass
        // before it. {CarrierLost, 1, 0} drops the first call right at its connect, and the next
        // dial succeeds.
        CallFaultPlan fault;
        std::vector<Step> steps;
        // Refused dials count as well: the first case dials four times and gets BUSY twice, yet
        // expects 4.
        int calls;
    } cases[] = {
        {"the second caller gets BUSY while the call stands, held or not, and the board after ATH",
         {},
         {{0, dial, 1000ms, kConnect, ""},
          {1, dial, 1000ms, "", kBusy},
          {0, "+++", 1000ms, kOk, ""},
          {1, dial, 1000ms, "", kBusy},
          {0, "ATH\r", 0ms, kOk, ""},
          {1, dial, 1000ms, "", kConnect}},
         4},
        {"dialled together: the call set up first takes the board",
         {},
         {{0, dial, 1ms, "", ""}, {1, dial, 1000ms, kConnect, kBusy}},
         2},
        {"a lost carrier frees the board",
         {CallFault::CarrierLost, 1, 0},
         {{0, dial, 1000ms, "\r\nCONNECT 9600\r\n\r\nNO CARRIER\r\n", ""}, {1, dial, 1000ms, "", kConnect}},
         2},
        {"a restart frees the board",
         {},
         {{0, dial, 1000ms, kConnect, ""},
          {0, "", 1000ms, "", ""},
          {0, "+++", 1000ms, kOk, ""},
          {0, "AT+CFUN=1,1\r", 0ms, kOk, ""},
          {1, dial, 1000ms, "", kConnect}},
         2},
        {"a number's own BUSY fault wins over a free board",
         {CallFault::Busy, 1, 0},
         {{0, dial, 1000ms, kBusy, ""}, {1, dial, 1000ms, "", kConnect}},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new desk and book for each case, so neither a call count nor a used-up fault carries
        // over.
        Desk d(2);
        RemoteOptions r;
        r.m_CallFault = c.fault;
        std::string error;
        ASSERT_TRUE(d.book->AddRemote(kNumber, r, error)) << error;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& s = c.steps[i];
            // In the case dialled together, modem 0 dials at 0 ms and modem 1 at 1 ms, so they are
            // due at 1000 and 1001 ms. The second step's wait reaches both: modem 0 connects
            // first, and modem 1 finds the board taken.
            d.Send(s.modem, s.send);
            d.Wait(s.wait);
            EXPECT_EQ(d.Take(0), s.out0);
            EXPECT_EQ(d.Take(1), s.out1);
        }
        EXPECT_EQ(d.book->CallCount(kNumber), c.calls);
        EXPECT_TRUE(d.book->InCall(kNumber));  // every case ends with a call standing
    }
}

TEST(ModemPool, AModemGoneOrDestroyedLeavesTheBoardFree) {
    Desk d(2);
    std::string error;
    ASSERT_TRUE(d.book->AddRemote(kNumber, RemoteOptions{}, error));
    d.Send(0, std::string("ATD") + kNumber + "\r");
    d.Wait(1000ms);
    ASSERT_EQ(d.Take(0), "\r\nCONNECT 9600\r\n");
    // Powering off ends the call without a word on the line: no NO CARRIER is expected, and the
    // board is free at once.
    d.m[0]->PowerOff();
    EXPECT_EQ(d.Take(0), "");
    EXPECT_EQ(d.m[0]->CallNumber(), "");
    EXPECT_FALSE(d.book->InCall(kNumber));

    d.Send(1, std::string("ATD") + kNumber + "\r");
    d.Wait(1000ms);
    ASSERT_EQ(d.Take(1), "\r\nCONNECT 9600\r\n");
    // Destroys a modem in the middle of a call. The book outlives it here and must not go on
    // believing that the board is busy.
    d.m[1].reset();
    EXPECT_FALSE(d.book->InCall(kNumber));
}

// The delays of `calls` dials by one modem, each measured from ATD to its result.
std::vector<long> DialDelays(const ExternalModemOptions& o, int calls) {
    Desk d(1, o);
    RemoteOptions r;
    // NoAnswer gives one result per dial and leaves no call standing, so the same modem can dial
    // again at once.
    r.m_CallFault.m_Kind = CallFault::NoAnswer;
    std::string error;
    EXPECT_TRUE(d.book->AddRemote(kNumber, r, error));
    std::vector<long> delays;
    for (int i = 0; i < calls; ++i) {
        const auto sent = d.now;
        d.Send(0, std::string("ATD") + kNumber + "\r");
        // Ten seconds on the desk's clock is longer than the delays tried here, so the result has
        // come before the next dial starts.
        d.Wait(10s);
        // Exactly one burst is expected per dial. Otherwise an empty list is returned, which the
        // callers' comparisons then reject.
        if (d.out[0].size() != 1) return {};
        // Measured to the start of the burst, so the time that the text itself takes on the line
        // is not counted.
        delays.push_back(static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(d.out[0][0].m_Start - sent).count()));
        d.out[0].clear();
    }
    return delays;
}

TEST(ModemPool, DialDelaysComeFromTheSeededRange) {
    ExternalModemOptions o = Quick();
    // When a maximum is set, this value is the lower end of the range; without one it is the fixed
    // delay.
    o.m_DialDelayMs = 200;
    o.m_DialMaxMs = 600;
    o.m_Seed = 7;
    const std::vector<long> a = DialDelays(o, 60);
    ASSERT_EQ(a.size(), 60u);
    for (long ms : a) {
        EXPECT_GE(ms, 200);
        EXPECT_LE(ms, 600);
    }
    // Staying within 200 to 600 would also be true of a constant, so more than 30 different values
    // and a spread above 300 ms are asked of the 60 dials.
    EXPECT_GT(std::set<long>(a.begin(), a.end()).size(), 30u);  // spread, not one value
    EXPECT_GT(*std::max_element(a.begin(), a.end()) - *std::min_element(a.begin(), a.end()), 300);

    // Each DialDelays call builds a new desk and modem, so the sequence starts again from the seed
    // and must repeat exactly.
    EXPECT_EQ(DialDelays(o, 60), a);  // the same seed, the same delays
    o.m_Seed = 8;
    EXPECT_NE(DialDelays(o, 60), a);

    // Without a range the fixed delay stays, whatever the seed.
    o.m_DialMaxMs = -1;
    EXPECT_EQ(DialDelays(o, 3), (std::vector<long>{200, 200, 200}));
    // A number's own delay wins over the range.
    o.m_DialMaxMs = 600;
    Desk d(1, o);
    RemoteOptions r;
    r.m_DialDelayMs = 5;
    std::string error;
    ASSERT_TRUE(d.book->AddRemote(kNumber, r, error));
    d.Send(0, std::string("ATD") + kNumber + "\r");
    // After 5 ms a delay from the range, at least 200 ms, could not have ended, so a CONNECT here
    // proves that the number's own delay was used.
    d.Wait(5ms);
    EXPECT_EQ(d.Take(0), "\r\nCONNECT 9600\r\n");
}

TEST(ModemPool, FaultsOfTheModemItself) {
    struct Step {
        std::string send;
        std::chrono::milliseconds wait;
        std::string out;
    };
    const std::string dial = std::string("ATD") + kNumber + "\r";
    const Bytes req = ReadRequest();
    // Kept as a string so that one step table can hold both commands and frames. Building it from
    // iterators keeps zero bytes, at which a plain C string would end.
    const std::string request(req.begin(), req.end());
    struct Case {
        const char* name;
        ModemFaultPlan fault;
        CallFaultPlan callFault;
        std::vector<Step> steps;
        // Only requests that reach the board count. In the first drop-calls case two calls carry
        // two each, which makes 4; the one sent after the carrier was lost is not among them.
        std::size_t heard;  // requests the board got
    } cases[] = {
        {"silent: no echo, no result, no call",
         {ModemFault::Silent},
         {},
         {{"ATE1\r", 0ms, ""}, {"AT\r", 0ms, ""}, {dial, 5s, ""}, {request, 1s, ""}},
         0},
        {"drop-calls: each call loses its carrier after FRAMES requests",
         {ModemFault::DropCalls, 2},
         {},
         {{dial, 1000ms, "\r\nCONNECT 9600\r\n"},
          {request, 0ms, "*"},
          {request, 10ms, "*\r\nNO CARRIER\r\n"},
          {request, 10ms, ""},
          {dial, 1000ms, "\r\nCONNECT 9600\r\n"},
          {request, 0ms, "*"},
          {request, 10ms, "*\r\nNO CARRIER\r\n"}},
         4},
        {"drop-calls 0: the carrier goes at the connect",
         {ModemFault::DropCalls, 0},
         {},
         {{dial, 1000ms, "\r\nCONNECT 9600\r\n\r\nNO CARRIER\r\n"}, {request, 10ms, ""}},
         0},
        {"drop-calls and a number's carrier-lost: the sooner wins",
         {ModemFault::DropCalls, 3},
         {CallFault::CarrierLost, -1, 1},
         {{dial, 1000ms, "\r\nCONNECT 9600\r\n"}, {request, 10ms, "*\r\nNO CARRIER\r\n"}},
         1},
        {"vanish is the pool's: the modem itself serves on",
         {ModemFault::Vanish, 2, 0, -1},
         {},
         {{"AT\r", 0ms, "\r\nOK\r\n"}, {dial, 1000ms, "\r\nCONNECT 9600\r\n"}, {request, 0ms, "*"}},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Desk d(1);
        RemoteOptions r;
        r.m_CallFault = c.callFault;
        std::string error;
        ASSERT_TRUE(d.book->AddRemote(kNumber, r, error));
        // The modem's fault is separate from the number's fault in r, so a case can set both. With
        // 3 requests allowed by the modem and 1 by the number, the carrier goes after the first.
        d.m[0]->SetFault(c.fault);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            d.Send(0, c.steps[i].send);
            d.Wait(c.steps[i].wait);
            // Only the reply at the start is replaced and the rest stays, so a reply followed by a
            // lost carrier reads as "*" and then NO CARRIER.
            std::string got = d.Take(0);
            // "*" stands for the board's 24-byte reply.
            if (got.size() >= 24 && static_cast<uint8_t>(got[0]) == 0x57) got.replace(0, 24, "*");
            EXPECT_EQ(got, c.steps[i].out);
        }
        EXPECT_EQ(d.book->RequestCount(kNumber), c.heard);
        // Checked for drop-calls only, since the vanish case rightly ends with its call still
        // standing.
        EXPECT_FALSE(c.fault.m_Kind == ModemFault::DropCalls && d.book->InCall(kNumber));
    }
}

TEST(ModemPool, TheBookKeepsCountsWithoutLogs) {
    Desk d(1);
    std::string error;
    ASSERT_TRUE(d.book->AddRemote(kNumber, RemoteOptions{}, error));
    d.book->SetKeepRequestLogs(false);
    d.Send(0, std::string("ATD") + kNumber + "\r");
    d.Wait(1000ms);
    for (int i = 0; i < 3; ++i) d.Send(0, ReadRequest());
    // The connect text is 16 bytes and three replies of 24 add 72, so 88 bytes show that each
    // request was answered although no log was kept.
    EXPECT_EQ(d.Take(0).size(), std::string("\r\nCONNECT 9600\r\n").size() + 3 * 24);
    EXPECT_TRUE(d.book->RequestLog(kNumber).empty());
    EXPECT_EQ(d.book->RequestCount(kNumber), 3u);
}

// ---- The pool on pseudo-terminals -------------------------------------------

// The program's end of a modem's pseudo-terminal, raw. Reads end as soon as
// what is wanted has come.
class Port {
public:
    // The descriptor does not block, so the read loop can drain what has come and return to the
    // bounded wait. A failed open leaves -1, which IsOpen and Send report as false.
    explicit Port(const std::string& path)
        : m_Fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {
        termios t{};
        // Raw mode lets frames with arbitrary bytes pass unchanged; the usual mode would act on
        // some of them as control characters.
        if (m_Fd >= 0 && ::tcgetattr(m_Fd, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(m_Fd, TCSANOW, &t);
        }
    }
    ~Port() {
        if (m_Fd >= 0) ::close(m_Fd);
    }
    // The object owns its descriptor, and a copy would close the same number a second time.
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;

    bool IsOpen() const { return m_Fd >= 0; }
    bool Send(const std::string& s) { return Send(Bytes(s.begin(), s.end())); }
    bool Send(const Bytes& b) {
        // A partial write counts as a failure, since half a frame or command would draw no useful
        // answer.
        return m_Fd >= 0 && ::write(m_Fd, b.data(), b.size()) == static_cast<ssize_t>(b.size());
    }
    // Everything read until it ends with `tail`, or has `count` bytes.
    std::string ReadUntil(const std::string& tail) {
        // The tail must be the very end of what was read. If it does not come in time, the text so
        // far is returned, so callers compare the whole result.
        return Read([&](const std::string& s) { return s.size() >= tail.size() && s.ends_with(tail); });
    }
    std::string ReadCount(std::size_t count) {
        return Read([&](const std::string& s) { return s.size() >= count; });
    }
    // True once the line has gone under us (the modem unplugged).
    bool Gone() {
        // Looks without waiting, so it can serve as the condition of a bounded wait.
        pollfd p{m_Fd, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) return false;
        if (p.revents & (POLLHUP | POLLERR)) return true;
        // This read takes a byte of waiting input if there is one, so Gone should not be called
        // while a reply is still wanted.
        uint8_t b;
        return ::read(m_Fd, &b, 1) < 0 && errno == EIO;
    }

private:
    template <class Done>
    std::string Read(Done&& done) {
        std::string s;
        // Bytes gather across the rounds of the wait, so a reply that arrives in pieces is still
        // seen whole.
        test::WaitUntil([&] {
            char buf[256];
            ssize_t n;
            while ((n = ::read(m_Fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<std::size_t>(n));
            return done(s);
        });
        return s;
    }
    int m_Fd;
};

ModemPoolOptions QuickPool(int modems) {
    ModemPoolOptions o;
    o.m_Modems = modems;
    // These delays pass in real time, unlike those of the desk, and are therefore kept to a few
    // milliseconds. The guard of 20 ms must stay below the 30 ms pause in CallAndRead.
    o.m_Modem.m_DialDelayMs = 5;
    o.m_Modem.m_GuardMs = 20;
    o.m_Modem.m_StoredEchoOff = true;
    o.m_Modem.m_GsmBaud = 0;
    return o;
}

// One whole call on `port`: dial, read the field at 0, escape, hang up.
// Returns the value read, or -1.
int CallAndRead(Port& port, const std::string& number) {
    // The whole text is compared, not just its end, so stray bytes left from an earlier call make
    // this one fail.
    if (!port.Send("ATD" + number + "\r") || port.ReadUntil("CONNECT 9600\r\n") != "\r\nCONNECT 9600\r\n")
        return -1;
    if (!port.Send(ReadRequest())) return -1;
    const std::string reply = port.ReadCount(24);
    if (reply.size() != 24) return -1;
    std::this_thread::sleep_for(30ms);  // the guard before "+++"
    if (!port.Send("+++") || port.ReadUntil("OK\r\n") != "\r\nOK\r\n") return -1;
    if (!port.Send("ATH\r") || port.ReadUntil("OK\r\n") != "\r\nOK\r\n") return -1;
    // The reply gives the value high byte first: 500 is 0x01F4, so byte 16 is 0x01 and byte 17 is
    // 0xF4. Without the casts a char such as 0xF4 may be negative, and the OR would spoil the
    // result.
    return static_cast<uint8_t>(reply[16]) << 8 | static_cast<uint8_t>(reply[17]);
}

TEST(ModemPoolLine, ThreeModemsServeTwelveNumbersFromOneBook) {
    auto book = std::make_shared<SimPhoneBook>();
    std::vector<std::string> numbers;
    for (int k = 0; k < 12; ++k) {
        numbers.push_back("+7916000" + std::to_string(1000 + k));
        std::string error;
        ASSERT_TRUE(book->AddRemote(numbers.back(), RemoteOptions{}, error)) << error;
        // Board k holds 500 + k, so the value read tells which board answered. It is set before
        // the pool starts to take calls.
        book->WithRemote(numbers.back(), [&](SimEngine& e) { e.m_Board.m_Image.SetU16(0, static_cast<uint16_t>(500 + k)); });
    }
    SimModemPool pool(book);
    ASSERT_TRUE(pool.Start(QuickPool(3))) << pool.m_Message;
    const std::vector<std::string> paths = pool.SlavePaths();
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(std::set<std::string>(paths.begin(), paths.end()).size(), 3u);

    // Modem i calls numbers i, i+3, i+6, i+9, all three at once.
    std::vector<int> read(numbers.size(), -2);
    std::vector<std::thread> workers;
    for (int i = 0; i < 3; ++i) {
        // i is captured by value because the loop changes it while the threads run. The threads
        // write to different elements of read, so no lock is needed, and the joins come before
        // anything is read back.
        workers.emplace_back([&, i] {
            Port port(paths[static_cast<std::size_t>(i)]);
            for (std::size_t k = static_cast<std::size_t>(i); k < numbers.size(); k += 3)
                read[k] = port.IsOpen() ? CallAndRead(port, numbers[k]) : -3;
        });
    }
    for (auto& w : workers) w.join();

    const Bytes req = ReadRequest();
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        SCOPED_TRACE(numbers[k]);
        EXPECT_EQ(read[k], static_cast<int>(500 + k));  // its own board answered
        const std::vector<SimLogEntry> log = book->RequestLog(numbers[k]);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].m_Frame, req);
        EXPECT_EQ(book->CallCount(numbers[k]), 1);
        EXPECT_FALSE(book->InCall(numbers[k]));
    }
    for (int i = 0; i < 3; ++i) {
        const std::vector<std::string> cmds = pool.Modem(i).CommandLog();
        // Twelve numbers over three modems make four dials each, which shows that the calls went
        // out on the intended modems.
        EXPECT_EQ(std::count_if(cmds.begin(), cmds.end(), [](const std::string& c) { return c.starts_with("ATD"); }), 4)
            << "modem " << i;
    }
    pool.Stop();
    EXPECT_EQ(pool.SlavePath(0), "");
}

TEST(ModemPoolLine, AnUnpluggedModemLosesItsLineAndCallAndComesBackAfresh) {
    test::TempFolder dir("pool");
    auto book = std::make_shared<SimPhoneBook>();
    std::string error;
    ASSERT_TRUE(book->AddRemote(kNumber, RemoteOptions{}, error));
    book->WithRemote(kNumber, [](SimEngine& e) { e.m_Board.m_Image.SetU16(0, 321); });
    ModemPoolOptions o = QuickPool(2);
    o.m_Server.m_LinkPath = dir.File("modem");
    SimModemPool pool(book);
    ASSERT_TRUE(pool.Start(o)) << pool.m_Message;
    EXPECT_EQ(pool.LinkPath(0), dir.File("modem"));
    EXPECT_EQ(pool.LinkPath(1), dir.File("modem.2"));

    // Held by pointer so that the old line can stay open through the unplugging and be closed at a
    // chosen moment, after the modem is back.
    auto port = std::make_unique<Port>(pool.LinkPath(0));
    ASSERT_TRUE(port->Send(std::string("ATD") + kNumber + "\r"));
    ASSERT_EQ(port->ReadUntil("CONNECT 9600\r\n"), "\r\nCONNECT 9600\r\n");
    ASSERT_TRUE(book->InCall(kNumber));

    pool.Unplug(0);
    // The state, the path, the link and the call are checked without waiting, so Unplug must have
    // settled them before it returns. Only the hangup on the open port is waited for.
    EXPECT_FALSE(pool.Plugged(0));
    EXPECT_EQ(pool.SlavePath(0), "");
    struct stat st {};
    EXPECT_NE(::lstat(dir.File("modem").c_str(), &st), 0);  // its link went with it
    EXPECT_EQ(::lstat(dir.File("modem.2").c_str(), &st), 0);
    EXPECT_TRUE(test::WaitUntil([&] { return port->Gone(); }));
    EXPECT_FALSE(book->InCall(kNumber));
    EXPECT_TRUE(pool.Running());  // an unplugged modem is no broken pool

    // The other modem reaches the board at once.
    Port other(pool.LinkPath(1));
    // The same number is called again at once. The answer 321 proves that the call cut off with
    // modem 0 no longer holds the board.
    EXPECT_EQ(CallAndRead(other, kNumber), 321);

    ASSERT_TRUE(pool.Plug(0)) << pool.m_Message;
    port.reset();
    // readlink writes no closing NUL. The zeroed buffer and the byte held back from the size
    // provide it.
    char target[256] = {};
    ASSERT_GT(::readlink(dir.File("modem").c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), pool.SlavePath(0));
    Port back(dir.File("modem"));
    // ATO asks to return to a call that was left with an escape, so NO CARRIER shows that the
    // modem came back with none.
    ASSERT_TRUE(back.Send("ATO\r"));  // no call survived the unplugging
    EXPECT_EQ(back.ReadUntil("NO CARRIER\r\n"), "\r\nNO CARRIER\r\n");
    EXPECT_EQ(CallAndRead(back, kNumber), 321);
}

TEST(ModemPoolLine, AVanishingModemGoesAndComesBackOnSchedule) {
    test::TempFolder dir("pool");
    auto book = std::make_shared<SimPhoneBook>();
    std::string error;
    ASSERT_TRUE(book->AddRemote(kNumber, RemoteOptions{}, error));
    ModemPoolOptions o = QuickPool(2);
    o.m_Server.m_LinkPath = dir.File("modem");
    // The plans are listed in modem order: none for the first, and for the second a line that goes
    // after 100 ms and returns 200 ms later.
    o.m_Faults = {{}, {ModemFault::Vanish, 0, 100, 200}};
    SimModemPool pool(book);
    ASSERT_TRUE(pool.Start(o)) << pool.m_Message;
    EXPECT_TRUE(pool.Plugged(1));
    // The modem is away for just 200 ms, so the wait looks every millisecond in order not to miss
    // the gap.
    EXPECT_TRUE(test::WaitUntil([&] { return !pool.Plugged(1); }, test::kRoomyBound, 1ms));
    EXPECT_TRUE(test::WaitUntil([&] { return pool.Plugged(1); }));
    Port back(pool.LinkPath(1));
    ASSERT_TRUE(back.Send("AT\r"));
    EXPECT_EQ(back.ReadUntil("OK\r\n"), "\r\nOK\r\n");
    EXPECT_TRUE(pool.Plugged(0));
    EXPECT_TRUE(pool.Running());
}

TEST(ModemPoolArgs, PoolOptionsAndTheirRefusals) {
    // The place of an option matters: before --remote, --dial-ms sets the range for the modems,
    // and after it the fixed delay of that number alone.
    ExternalModemWorld w;
    std::string error;
    ASSERT_TRUE(ParseExternalModemArgs({"--modems", "4", "--dial-ms", "200:600", "--seed", "42", "--modem-fault",
                                        "2:silent", "--modem-fault", "3:drop-calls:5", "--modem-fault",
                                        "4:vanish:1500:800", "--remote", "+7001", "--dial-ms", "9"},
                                       w, error))
        << error;
    const ModemPoolOptions o = PoolOptions(w);
    EXPECT_EQ(o.m_Modems, 4);
    EXPECT_EQ(o.m_Modem.m_DialDelayMs, 200);
    EXPECT_EQ(o.m_Modem.m_DialMaxMs, 600);
    EXPECT_EQ(o.m_Modem.m_Seed, 42u);
    EXPECT_EQ(w.m_Remotes[0].second.m_DialDelayMs, 9);
    // One plan per modem, whether named or not. Modems count from 1 on the command line and from 0
    // here, so 2:silent lands at index 1, and modem 1 gets an empty plan.
    ASSERT_EQ(o.m_Faults.size(), 4u);
    EXPECT_EQ(o.m_Faults[0].m_Kind, ModemFault::None);
    EXPECT_EQ(o.m_Faults[1].m_Kind, ModemFault::Silent);
    EXPECT_EQ(o.m_Faults[2].m_Kind, ModemFault::DropCalls);
    EXPECT_EQ(o.m_Faults[2].m_Frames, 5);
    EXPECT_EQ(o.m_Faults[3].m_Kind, ModemFault::Vanish);
    EXPECT_EQ(o.m_Faults[3].m_AfterMs, 1500);
    EXPECT_EQ(o.m_Faults[3].m_BackAfterMs, 800);

    // Arguments left out keep their defaults, which are 2 requests, 0 ms until the line goes, and
    // -1 for the return.
    struct Fault {
        const char* text;
        int index;
        ModemFault kind;
        int frames, after, back;
    } good[] = {
        {"1:silent", 0, ModemFault::Silent, 2, 0, -1},
        {"16:drop-calls", 15, ModemFault::DropCalls, 2, 0, -1},
        {"2:vanish", 1, ModemFault::Vanish, 2, 0, -1},
        {"2:vanish:300", 1, ModemFault::Vanish, 2, 300, -1},
    };
    for (const auto& f : good) {
        SCOPED_TRACE(f.text);
        // Starts at a value that no modem has, so an index the parser failed to set would show.
        int index = -1;
        ModemFaultPlan p;
        ASSERT_TRUE(ParseModemFaultOption(f.text, index, p));
        EXPECT_EQ(index, f.index);
        EXPECT_EQ(p.m_Kind, f.kind);
        EXPECT_EQ(p.m_Frames, f.frames);
        EXPECT_EQ(p.m_AfterMs, f.after);
        EXPECT_EQ(p.m_BackAfterMs, f.back);
    }

    // The limits are tried from both sides: 0 and 17 modems, fault index 0, and an index above the
    // count. Also refused are two faults for one modem, an argument to silent, which takes none,
    // the word none as a kind, and a dial range placed after --remote, where one fixed delay is
    // accepted.
    const std::vector<std::vector<std::string>> bad = {
        {"--modems", "0", "--remote", "+1"},
        {"--modems", "17", "--remote", "+1"},
        {"--modems", "2", "--modem-fault", "3:silent", "--remote", "+1"},
        {"--modem-fault", "0:silent", "--remote", "+1"},
        {"--modem-fault", "1:explode", "--remote", "+1"},
        {"--modem-fault", "1:none", "--remote", "+1"},
        {"--modem-fault", "1:silent:3", "--remote", "+1"},
        {"--modem-fault", "silent", "--remote", "+1"},
        {"--modem-fault", "1:drop-calls:x", "--remote", "+1"},
        {"--modems", "2", "--modem-fault", "1:silent", "--modem-fault", "1:vanish", "--remote", "+1"},
        {"--dial-ms", "600:200", "--remote", "+1"},
        {"--dial-ms", "200:", "--remote", "+1"},
        {"--remote", "+1", "--dial-ms", "200:600"},
        {"--seed", "-1", "--remote", "+1"},
    };
    for (const auto& args : bad) {
        // A new world for each line, so nothing from a refused one can affect the next.
        ExternalModemWorld ww;
        std::string why;
        std::string all;
        for (const auto& a : args) all += a + " ";
        EXPECT_FALSE(ParseExternalModemArgs(args, ww, why)) << all;
        // A refusal must also say why. The joined words name the failing command line in the
        // test's message.
        EXPECT_FALSE(why.empty()) << all;
    }
}

}  // namespace
}  // namespace zentavo::sim
