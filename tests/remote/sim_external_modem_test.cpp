// The simulated external modem: its AT commands, the dial and its faults,
// the escape with its guard times, the call's data to the remote board,
// and the program's modem mode on a pseudo-terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "link/com_port.h"
#include "sim_external_modem.h"
#include "sim_external_modem_args.h"
#include "sim_frames.h"
#include "sim_server.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace zentavo::sim {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;
constexpr const char* kNumber = "+79169876543";
// Ten bits a byte (start, eight data, stop) at 9600 bit/s, in whole nanoseconds. The division
// truncates to 1,041,666 ns, so 24 bytes come to 24,999,984 ns, just short of 25 ms.
constexpr auto kGsmByte = std::chrono::nanoseconds(10'000'000'000LL / 9600);

// A read of `code` for board 1000000001 through system block 1111.
Bytes ReadRequest(uint8_t code = 2) { return frames::Wrap(frames::Request(code, false, {})); }

// Drives a modem without a line: bytes in at a clock the test moves, bytes
// out collected in order.
struct Bench {
    // Without arguments the stored profile keeps its default echo. Tests that compare bare answers
    // set m_StoredEchoOff first, or send ATE0.
    explicit Bench(const ExternalModemOptions& o = Options()) : modem(o) {}
    static ExternalModemOptions Options() {
        ExternalModemOptions o;
        o.m_DialDelayMs = 1000;
        o.m_GuardMs = 1000;
        o.m_RestartMs = 1500;
        return o;
    }
    void Send(const std::string& s) { Send(Bytes(s.begin(), s.end())); }
    // The clock stands still here, so all bytes of one call arrive at the same instant. A burst is
    // kept as soon as the modem hands it over, even if its m_Start lies later than now.
    void Send(const Bytes& b) {
        std::vector<SimBurst> out;
        modem.OnBytes(b.data(), b.size(), now, out);
        Keep(out);
    }
    // Moves the clock, firing every timer that falls due on the way.
    void Wait(std::chrono::milliseconds d) {
        const auto until = now + d;
        // A timer due exactly at `until` still fires, so Wait(0ms) runs whatever is due now, and
        // 999 ms followed by 1 ms reaches a 1000 ms timer. NextTime is asked again after each
        // OnTime because firing one timer can set or clear another. The loop ends once the modem
        // reports a time past `until`.
        for (auto due = modem.NextTime(); due <= until; due = modem.NextTime()) {
            // A timer already overdue fires at the present time; the clock must not run backwards.
            now = std::max(now, due);
            std::vector<SimBurst> out;
            modem.OnTime(now, out);
            Keep(out);
        }
        now = until;
    }
    // Joins the bursts and forgets them, start times included. A test that checks timing has to
    // read `bursts` before it calls this.
    std::string Take() {
        std::string s;
        for (const auto& b : bursts) s.append(b.m_Bytes.begin(), b.m_Bytes.end());
        bursts.clear();
        return s;
    }
    void Keep(std::vector<SimBurst>& out) { bursts.insert(bursts.end(), out.begin(), out.end()); }

    SimExternalModem modem;
    // DialResultsAndPerNumberFaults repeats this start value to measure when a result was sent, so
    // the two must change together.
    SimClock::time_point now = SimClock::time_point{} + 1000h;
    std::vector<SimBurst> bursts;
};

// Expected texts hold the echo, if on, followed by the answer. ATE0 is itself still echoed because
// the line was typed before it took effect, and for the same reason ATE1 is not. In the backspace
// case "ATX\bH" becomes ATH, which is why it gets OK and not ERROR.
TEST(ExternalModem, CommandMode) {
    // `out` is the complete output after `in`, with no time passing between them; an empty string
    // demands silence.
    struct Step {
        const char* in;
        const char* out;
    };
    struct Case {
        const char* name;
        bool storedEchoOff;
        // Steps run in order on one modem, so echo and a profile stored by &W carry over from one
        // step to the next.
        std::vector<Step> steps;
    } cases[] = {
        {"echo on at power-up", false, {{"AT\r", "AT\r\r\nOK\r\n"}}},
        {"echo off and on again", false,
         {{"ATE0\r", "ATE0\r\r\nOK\r\n"}, {"AT\r", "\r\nOK\r\n"}, {"ATE1\r", "\r\nOK\r\n"}, {"AT\r", "AT\r\r\nOK\r\n"}}},
        {"chained after one AT", true, {{"ATE0&D0&C1\r", "\r\nOK\r\n"}}},
        {"lower case and blanks", true, {{"at e0 h0\r", "\r\nOK\r\n"}}},
        {"unknown commands", true,
         {{"ATX\r", "\r\nERROR\r\n"}, {"AT+CFUN=0\r", "\r\nERROR\r\n"}, {"AT&Q\r", "\r\nERROR\r\n"},
          {"ATE2\r", "\r\nERROR\r\n"}, {"AT&D3\r", "\r\nERROR\r\n"}}},
        {"text before AT is not a command", true, {{"+++AT\r", "\r\nOK\r\n"}, {"hello\r", ""}}},
        {"LF ignored, backspace edits", true, {{"AT\r\n", "\r\nOK\r\n"}, {"ATX\bH\r", "\r\nOK\r\n"}}},
        {"ATO without a call", true, {{"ATO\r", "\r\nNO CARRIER\r\n"}}},
        {"ATZ goes back to the stored profile", false,
         {{"ATE0\r", "ATE0\r\r\nOK\r\n"}, {"ATZ\r", "\r\nOK\r\n"}, {"AT\r", "AT\r\r\nOK\r\n"}}},
        {"AT&W stores echo off", false,
         {{"ATE0&W\r", "ATE0&W\r\r\nOK\r\n"}, {"ATE1\r", "\r\nOK\r\n"}, {"ATZ\r", "ATZ\r\r\nOK\r\n"},
          {"AT\r", "\r\nOK\r\n"}}},
        {"a dial without a number", true, {{"ATD\r", "\r\nERROR\r\n"}}},
        {"a command line split over writes", true, {{"AT", ""}, {"E0\r", "\r\nOK\r\n"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExternalModemOptions o = Bench::Options();
        o.m_StoredEchoOff = c.storedEchoOff;
        // A new modem for each case keeps echo and the stored profile from leaking into the next
        // one.
        Bench b(o);
        for (const auto& s : c.steps) {
            b.Send(s.in);
            EXPECT_EQ(b.Take(), s.out) << s.in;
        }
    }
}

// Each case dials once and checks three moments: at once, at the end of the 1000 ms dial delay,
// and a minute later. An error on dialling comes without the delay, and a silent number leaves the
// modem dialling.
TEST(ExternalModem, DialResultsAndPerNumberFaults) {
    struct Case {
        const char* name;
        CallFault fault;
        const char* dialled;
        const char* atOnce;      // right after the dial command
        const char* afterDelay;  // after the dial delay
        ExternalModemMode mode;
    } cases[] = {
        {"reachable", CallFault::None, kNumber, "", "\r\nCONNECT 9600\r\n", ExternalModemMode::Data},
        {"busy", CallFault::Busy, kNumber, "", "\r\nBUSY\r\n", ExternalModemMode::Command},
        {"no carrier", CallFault::NoCarrier, kNumber, "", "\r\nNO CARRIER\r\n", ExternalModemMode::Command},
        {"no answer", CallFault::NoAnswer, kNumber, "", "\r\nNO ANSWER\r\n", ExternalModemMode::Command},
        {"error on dialling", CallFault::Error, kNumber, "\r\nERROR\r\n", "", ExternalModemMode::Command},
        {"silent", CallFault::Silent, kNumber, "", "", ExternalModemMode::Dialling},
        {"not in the book", CallFault::None, "+70000000000", "", "\r\nNO CARRIER\r\n", ExternalModemMode::Command},
        {"tone prefix and blanks", CallFault::None, "T+7916 987 6543", "", "\r\nCONNECT 9600\r\n",
         ExternalModemMode::Data},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExternalModemOptions o = Bench::Options();
        o.m_StoredEchoOff = true;
        Bench b(o);
        RemoteOptions r;
        r.m_CallFault.m_Kind = c.fault;
        ASSERT_TRUE(b.modem.AddRemote(kNumber, r));
        b.Send(std::string("ATD") + c.dialled + "\r");
        EXPECT_EQ(b.Take(), c.atOnce);
        // Split as 999 ms and 1 ms to pin the result to the full delay: nothing may come a
        // millisecond early.
        b.Wait(999ms);
        EXPECT_EQ(b.Take(), "");
        b.Wait(1ms);
        // The error and silent cases have no burst at this point. For the others the start time is
        // checked before Take discards it.
        if (!std::string(c.afterDelay).empty()) {
            ASSERT_EQ(b.bursts.size(), 1u);
            EXPECT_EQ(b.bursts[0].m_Start - (SimClock::time_point{} + 1000h), 1000ms);
        }
        EXPECT_EQ(b.Take(), c.afterDelay);
        // Long enough to show that no second result follows and that a silent dial does not time
        // out within the minute.
        b.Wait(60s);
        EXPECT_EQ(b.Take(), "");
        EXPECT_EQ(b.modem.Mode(), c.mode);
        // The number is reported as it stands in the book: "T+7916 987 6543" gives kNumber,
        // without the prefix and the blanks.
        EXPECT_EQ(b.modem.CallNumber(), c.mode == ExternalModemMode::Data ? kNumber : "");
        // Calls spoiled by a fault count too, even one refused at once with ERROR. Dialling a
        // number that is not in the book leaves this count at 0.
        EXPECT_EQ(b.modem.CallCount(kNumber), std::string(c.dialled) == "+70000000000" ? 0 : 1);
    }
}

TEST(ExternalModem, AFaultSpoilsOnlyTheCallsItIsGiven) {
    ExternalModemOptions o = Bench::Options();
    o.m_StoredEchoOff = true;
    Bench b(o);
    RemoteOptions r;
    // Kind, number of calls to spoil, frames. With 2 calls the first two dials fail and the third
    // connects.
    r.m_CallFault = {CallFault::Error, 2, 0};
    // A remote's own delay takes precedence over the modem's 1000 ms, so the 1 ms wait below is
    // enough for CONNECT.
    r.m_DialDelayMs = 0;
    ASSERT_TRUE(b.modem.AddRemote(kNumber, r));
    const std::string dial = std::string("ATD") + kNumber + "\r";
    for (const char* expected : {"\r\nERROR\r\n", "\r\nERROR\r\n", "\r\nCONNECT 9600\r\n"}) {
        b.Send(dial);
        b.Wait(1ms);
        EXPECT_EQ(b.Take(), expected);
    }
    EXPECT_EQ(b.modem.CallCount(kNumber), 3);
}

TEST(ExternalModem, ACommandWhileDiallingGivesUpTheDial) {
    ExternalModemOptions o = Bench::Options();
    o.m_StoredEchoOff = true;
    Bench b(o);
    RemoteOptions r;
    r.m_CallFault.m_Kind = CallFault::Silent;
    ASSERT_TRUE(b.modem.AddRemote(kNumber, r));
    b.Send(std::string("ATD") + kNumber + "\r");
    b.Wait(30s);
    EXPECT_EQ(b.modem.Mode(), ExternalModemMode::Dialling);
    b.Send("ATH\r");
    EXPECT_EQ(b.Take(), "\r\nOK\r\n");
    EXPECT_EQ(b.modem.Mode(), ExternalModemMode::Command);
    // The log keeps command lines without their CR, including the dial that was given up.
    EXPECT_EQ(b.modem.CommandLog(), (std::vector<std::string>{std::string("ATD") + kNumber, "ATH"}));
}

// Connected to kNumber at b.now with the escape's guard time at 1 s.
void Connect(Bench& b) {
    RemoteOptions r;
    r.m_DialDelayMs = 0;
    ASSERT_TRUE(b.modem.AddRemote(kNumber, r));
    b.Send(std::string("ATD") + kNumber + "\r");
    b.Wait(0ms);
    ASSERT_EQ(b.Take(), "\r\nCONNECT 9600\r\n");
}

// The first wait of each case counts from the connect, the later ones from the previous bytes.
// 1000 ms of silence is enough on either side and 999 ms is not; between pluses 300 ms passes and
// 1001 ms is too long.
TEST(ExternalModem, TheEscapeNeedsItsGuardTimes) {
    struct Step {
        std::chrono::milliseconds wait;
        const char* send;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool escaped;
    } cases[] = {
        {"silence, +++, silence", {{1000ms, "+++"}, {1000ms, ""}}, true},
        {"one plus at a time", {{1000ms, "+"}, {300ms, "+"}, {300ms, "+"}, {1000ms, ""}}, true},
        {"too soon after the data", {{999ms, "+++"}, {2000ms, ""}}, false},
        {"data within the guard after", {{1000ms, "+++"}, {500ms, "x"}, {2000ms, ""}}, false},
        {"four pluses", {{1000ms, "++++"}, {2000ms, ""}}, false},
        {"pluses too far apart", {{1000ms, "++"}, {1001ms, "+"}, {2000ms, ""}}, false},
        {"not quite the guard after", {{1000ms, "+++"}, {999ms, ""}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExternalModemOptions o = Bench::Options();
        o.m_StoredEchoOff = true;
        Bench b(o);
        Connect(b);
        for (const auto& s : c.steps) {
            b.Wait(s.wait);
            // An empty step just lets time pass, so that the guard after the pluses can run out.
            if (*s.send) b.Send(s.send);
        }
        EXPECT_EQ(b.Take(), c.escaped ? "\r\nOK\r\n" : "");
        EXPECT_EQ(b.modem.Mode(), c.escaped ? ExternalModemMode::Command : ExternalModemMode::Data);
        EXPECT_EQ(b.modem.CallNumber(), kNumber);  // the call stays either way
    }
}

TEST(ExternalModem, HeldCallBackToDataOrHungUp) {
    ExternalModemOptions o = Bench::Options();
    o.m_StoredEchoOff = true;
    Bench b(o);
    Connect(b);
    b.Wait(1000ms);
    b.Send("+++");
    b.Wait(1000ms);
    EXPECT_EQ(b.Take(), "\r\nOK\r\n");
    b.Send(std::string("ATD") + kNumber + "\r");
    EXPECT_EQ(b.Take(), "\r\nERROR\r\n");  // a call is held
    b.Send("ATO\r");
    EXPECT_EQ(b.Take(), "\r\nCONNECT 9600\r\n");
    EXPECT_EQ(b.modem.Mode(), ExternalModemMode::Data);
    // Going back to data with ATO starts the guard over, so a full second of silence is needed
    // before the next escape.
    b.Wait(1000ms);
    b.Send("+++");
    b.Wait(1000ms);
    b.Send("ATH\r");
    // Two answers, since nothing was taken in between: one OK for the escape, one for ATH.
    EXPECT_EQ(b.Take(), "\r\nOK\r\n\r\nOK\r\n");
    EXPECT_EQ(b.modem.CallNumber(), "");
    EXPECT_EQ(b.modem.Mode(), ExternalModemMode::Command);
}

TEST(ExternalModem, TheCallCarriesFramesToItsOwnBoardAtTheGsmRate) {
    ExternalModemOptions o = Bench::Options();
    o.m_StoredEchoOff = true;
    Bench b(o);
    RemoteOptions other;
    // A second board in the book, never called, to show below that the request reaches the called
    // one alone.
    ASSERT_TRUE(b.modem.AddRemote("+70000000001", other));
    Connect(b);
    // Changes the called board's memory directly, so the reply proves which board it came from:
    // 777 is 0x0309, seen below as bytes 0x03 and 0x09.
    b.modem.WithRemote(kNumber, [](SimEngine& e) { e.m_Board.m_Image.SetU16(0, 777); });
    b.Wait(10ms);
    const auto sent = b.now;
    const Bytes req = ReadRequest(2);
    b.Send(req);
    // The reply is already here although the clock has not moved; its m_Start says when it would
    // go out.
    ASSERT_EQ(b.bursts.size(), 1u);
    const SimBurst reply = b.bursts[0];
    // The board hears the request once the call has carried its 24 bytes.
    EXPECT_EQ(reply.m_Start - sent, kGsmByte * 24);
    EXPECT_EQ(reply.m_ByteTime, std::chrono::duration_cast<SimClock::duration>(kGsmByte));
    ASSERT_EQ(reply.m_Bytes.size(), 24u);
    EXPECT_EQ(reply.m_Bytes[0], 0x57);  // from the system block
    // The first 8 bytes belong to the system block, and the board's own frame follows. Its byte 7
    // repeats the command code, here 2, and its data starts at byte 8, which is index 16 of the
    // whole.
    EXPECT_EQ(reply.m_Bytes[8 + 7], 2);
    EXPECT_EQ(reply.m_Bytes[16], 0x03);  // 777, high byte first
    EXPECT_EQ(reply.m_Bytes[17], 0x09);
    EXPECT_EQ(b.modem.RequestLog(kNumber).size(), 1u);
    EXPECT_TRUE(b.modem.RequestLog("+70000000001").empty());
}

TEST(ExternalModem, CarrierLostAfterSomeFrames) {
    ExternalModemOptions o = Bench::Options();
    o.m_StoredEchoOff = true;
    o.m_GsmBaud = 0;
    Bench b(o);
    RemoteOptions r;
    r.m_DialDelayMs = 0;
    // The carrier drops after the second frame of the call, and that frame is still answered in
    // full.
    r.m_CallFault = {CallFault::CarrierLost, 1, 2};  // the first call only
    ASSERT_TRUE(b.modem.AddRemote(kNumber, r));
    b.Send(std::string("ATD") + kNumber + "\r");
    b.Wait(0ms);
    EXPECT_EQ(b.Take(), "\r\nCONNECT 9600\r\n");
    for (int i = 0; i < 2; ++i) {
        b.Send(ReadRequest());
        // In the second round this also covers the wait after the first frame: a carrier lost too
        // early would add its text to the 24 bytes.
        EXPECT_EQ(b.Take().size(), 24u);
        b.Wait(0ms);
    }
    EXPECT_EQ(b.Take(), "\r\nNO CARRIER\r\n");
    EXPECT_EQ(b.modem.Mode(), ExternalModemMode::Command);
    // The modem is back in command mode, so these bytes are no longer carried to the board, and
    // the request log stays at 2.
    b.Send(ReadRequest());
    b.Wait(100ms);
    EXPECT_EQ(b.Take(), "");  // the board no longer hears anything
    EXPECT_EQ(b.modem.RequestLog(kNumber).size(), 2u);

    // The next call stands.
    b.Send(std::string("ATD") + kNumber + "\r");
    b.Wait(0ms);
    EXPECT_EQ(b.Take(), "\r\nCONNECT 9600\r\n");
    // Three frames, one more than the first call survived.
    for (int i = 0; i < 3; ++i) {
        b.Send(ReadRequest());
        EXPECT_EQ(b.Take().size(), 24u);
    }
    b.Wait(10s);
    EXPECT_EQ(b.Take(), "");
}

TEST(ExternalModem, RestartAnswersThenComesBackAsFromPowerUp) {
    Bench b;  // a modem that echoes from power-up
    // Turned off without &W, so the stored profile still has echo on and the restart has to bring
    // it back.
    b.Send("ATE0\r");
    b.Take();
    Connect(b);
    b.Wait(1000ms);
    b.Send("+++");
    b.Wait(1000ms);
    b.Take();
    b.Send("AT+CFUN=1,1\r");
    EXPECT_EQ(b.Take(), "\r\nOK\r\n");
    EXPECT_EQ(b.modem.Mode(), ExternalModemMode::Restarting);
    // Sent while the modem is off: it gets no answer now, nor after the restart, where ^SYSSTART
    // comes alone.
    b.Send("AT\r");
    b.Wait(1499ms);
    EXPECT_EQ(b.Take(), "");  // switched off meanwhile
    b.Wait(1ms);
    EXPECT_EQ(b.Take(), "\r\n^SYSSTART\r\n");
    EXPECT_EQ(b.modem.CallNumber(), "");
    EXPECT_TRUE(b.modem.Echo());
    b.Send("AT\r");
    EXPECT_EQ(b.Take(), "AT\r\r\nOK\r\n");
}

// Options before the first --remote set up the modem, and those after a --remote belong to that
// number. --dial-ms shows both: 0 for the modem, 5 for +7002, while +7001 keeps -1.
TEST(ExternalModemArgs, CommandLine) {
    ExternalModemWorld w;
    std::string error;
    ASSERT_TRUE(ParseExternalModemArgs({"--link", "/tmp/m", "--dial-ms", "0", "--guard-ms", "200", "--echo-off",
                                "--gsm-baud", "19200", "--dump-dir", "/tmp/d", "--remote", "+7001",
                                "--kind", "gsm", "--call-fault", "carrier-lost:1:40", "--remote",
                                "+7002", "--system-addr", "0", "--dial-ms", "5", "--call-fault",
                                "busy", "--fault", "no-reply:2", "--error-on", "3:7"},
                               w, error))
        << error;
    EXPECT_EQ(w.m_Server.m_LinkPath, "/tmp/m");
    EXPECT_EQ(w.m_Modem.m_DialDelayMs, 0);
    EXPECT_EQ(w.m_Modem.m_GuardMs, 200);
    EXPECT_TRUE(w.m_Modem.m_StoredEchoOff);
    EXPECT_EQ(w.m_Modem.m_GsmBaud, 19200);
    EXPECT_EQ(w.m_DumpDir, "/tmp/d");
    ASSERT_EQ(w.m_Remotes.size(), 2u);
    const RemoteOptions& a = w.m_Remotes[0].second;
    EXPECT_EQ(w.m_Remotes[0].first, "+7001");
    EXPECT_EQ(a.m_Kind, BoardKind::Gsm);
    // "carrier-lost:1:40" reads as kind, calls, frames. A bare "busy" leaves the call count at -1.
    EXPECT_EQ(a.m_CallFault.m_Kind, CallFault::CarrierLost);
    EXPECT_EQ(a.m_CallFault.m_Calls, 1);
    EXPECT_EQ(a.m_CallFault.m_Frames, 40);
    EXPECT_EQ(a.m_DialDelayMs, -1);
    const RemoteOptions& c = w.m_Remotes[1].second;
    EXPECT_EQ(c.m_SystemAddr, 0u);
    EXPECT_EQ(c.m_DialDelayMs, 5);
    EXPECT_EQ(c.m_CallFault.m_Kind, CallFault::Busy);
    EXPECT_EQ(c.m_CallFault.m_Calls, -1);
    EXPECT_EQ(c.m_Faults.m_NoReply, 2);
    EXPECT_EQ(c.m_ErrorOnCommand, 3);

    // In order: no remote at all, a remote's option before any --remote, a missing number, a
    // number given twice, an unknown fault, a count that is no number, a negative delay, an
    // unknown option.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--kind", "gsm", "--remote", "+1"},
        {"--remote"},
        {"--remote", "+1", "--remote", "+1"},
        {"--remote", "+1", "--call-fault", "sometimes"},
        {"--remote", "+1", "--call-fault", "busy:x"},
        {"--remote", "+1", "--dial-ms", "-1"},
        {"--remote", "+1", "--frobnicate"},
    };
    for (const auto& args : bad) {
        ExternalModemWorld ww;
        std::string why;
        // The check for an empty list matters because back() on an empty vector is undefined.
        EXPECT_FALSE(ParseExternalModemArgs(args, ww, why)) << (args.empty() ? "" : args.back());
        EXPECT_FALSE(why.empty());
    }
}

// ---- On a pseudo-terminal --------------------------------------------------

std::string ReadFor(CComPort& port, int ms) {
    std::string s;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // Short timeouts let the loop look at its deadline often. They replace those given to Open and
    // stay in force after the return.
    port.SetTimeouts(50, 50);
    while (std::chrono::steady_clock::now() < until) {
        uint8_t buf[1064];
        uint16_t got = 0;
        if (!port.Read(buf, sizeof buf, got)) break;
        s.append(reinterpret_cast<char*>(buf), got);
    }
    return s;
}

void Write(CComPort& port, const std::string& s) {
    // The length is cut to 16 bits, so a string must stay below 65,536 bytes.
    ASSERT_TRUE(port.Write(reinterpret_cast<const uint8_t*>(s.data()), static_cast<uint16_t>(s.size())));
}

TEST(ExternalModemLine, TheCallOutlivesClosingThePort) {
    ExternalModemOptions o;
    o.m_DialDelayMs = 50;
    o.m_GuardMs = 200;
    o.m_StoredEchoOff = true;
    o.m_GsmBaud = 0;
    // Declared before the server, which is given a pointer to it, so that the modem is destroyed
    // last.
    SimExternalModem modem(o);
    ASSERT_TRUE(modem.AddRemote(kNumber, RemoteOptions{}));
    SimServer server;
    server.SetPeer(&modem);
    ASSERT_TRUE(server.Start()) << server.m_Message;

    CComPort port;
    port.SetSilent(true);
    port.SetCloseDelayMs(0);
    ASSERT_TRUE(port.Open(server.SlavePath(), 115200, 8, 0, 0, 1, 0, 100, 100));
    Write(port, std::string("ATD") + kNumber + "\r");
    EXPECT_EQ(ReadFor(port, 300), "\r\nCONNECT 9600\r\n");
    port.Close();
    // No dial follows this open: the request goes straight out, and a reply can come only if the
    // call is still up. The longer timeout leaves room for the single Read below to gather all 24
    // bytes.
    ASSERT_TRUE(port.Open(server.SlavePath(), 115200, 8, 0, 0, 1, 0, 300, 300));
    const Bytes req = ReadRequest();
    ASSERT_TRUE(port.Write(req.data(), static_cast<uint16_t>(req.size())));
    uint8_t reply[24];
    uint16_t got = 0;
    ASSERT_TRUE(port.Read(reply, sizeof reply, got));
    EXPECT_EQ(got, 24u);
    EXPECT_EQ(modem.RequestLog(kNumber).size(), 1u);
    port.Close();
    server.Stop();
}

TEST(ExternalModemLine, TheProgramInModemModeDumpsEveryBoard) {
    // Declared before the process, so that the process is stopped first and the folder goes last,
    // also when an ASSERT ends the test early.
    test::TempFolder dir;
    test::BoardSimProcess sim;
    const std::string line =
        sim.Start(ZENTAVO_BOARDSIM, {"--external-modem", "--dial-ms", "0", "--echo-off", "--dump-dir",
                                     dir.Path().string(), "--remote", kNumber, "--kind", "gsm",
                                     "--remote", "+7 (916) 111", "--kind", "wifi"});
    // rfind from position 0 tests the prefix. An empty line, which Start returns when the program
    // printed nothing in time, fails here too.
    ASSERT_EQ(line.rfind("/dev/pts/", 0), 0u) << line;

    CComPort port;
    port.SetSilent(true);
    port.SetCloseDelayMs(0);
    ASSERT_TRUE(port.Open(line, 115200, 8, 0, 0, 1, 1, 100, 100));
    Write(port, std::string("ATD") + kNumber + "\r");
    EXPECT_EQ(ReadFor(port, 300), "\r\nCONNECT 9600\r\n");
    port.Close();

    // Zero means the program ended by itself after SIGTERM; a killed one gives -1. Stop waits for
    // the exit, so the dumps can be looked for right after it.
    EXPECT_EQ(sim.Stop(), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.File("+79169876543.dat")));
    // This board was never called and is dumped all the same. Blanks and brackets each become an
    // underscore, so " (" and ") " turn into two apiece, while the plus and the digits stay.
    EXPECT_TRUE(std::filesystem::exists(dir.File("+7__916__111.dat")));
    EXPECT_EQ(SimExternalModem::DumpFileName("+7 (916) 111"), "+7__916__111.dat");
}

}  // namespace
}  // namespace zentavo::sim
