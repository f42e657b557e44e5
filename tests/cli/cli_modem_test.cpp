// zentavo-cli's modem commands: their command line, and the tool run as a
// script runs it against the simulated board on a pty.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cli.h"
#include "sim_commands_settings.h"
#include "sim_modem.h"
#include "sim_server.h"
#include "storage/atomic_file.h"

// Checks the modem commands at two levels: command lines are parsed in-process from a table, and
// the built tool is spawned as a child that talks to a simulated board over a pty. For the second
// kind the fixture starts the simulator and makes a temporary directory per test, puts the pty
// path and timeout in front of the command, and collects the exit status and the redirected
// output. Tests compare that output with expected text, look into the simulator's request log, and
// change the board's state between runs. The end-to-end half is compiled only when
// ZENTAVO_CLI_PATH is defined.
extern char** environ;

namespace zentavo::cli {
namespace {

TEST(CliModemArgs, CommandsOptionsAndTheirLimits) {
    // Rows sit on both sides of the limits: a fetch delay of 0 passes and -1 fails; a period of
    // 255 passes while 0 and 256 fail. An empty AT text is accepted, a missing one is not.
    const struct {
        std::vector<std::string> args;
        bool ok;
    } cases[] = {
        {{"--simulate", "at", "AT+CSQ"}, true},
        {{"--simulate", "at", ""}, true},
        {{"--simulate", "at", "--end", "crlf", "--fetch-after", "0", "ATI"}, true},
        {{"--simulate", "--end", "ctrl-z", "at", "AT"}, true},
        {{"--simulate", "at-answer"}, true},
        {{"--simulate", "modem-buffer"}, true},
        {{"--simulate", "integral-buffer"}, true},
        {{"--simulate", "integral-buffer", "--follow", "--period", "255", "--log", "x.txt"}, true},
        {{"--simulate", "at"}, false},
        {{"--simulate", "at", "A", "B"}, false},
        {{"--simulate", "at", "--end", "lf", "AT"}, false},
        {{"--simulate", "at", "--end"}, false},
        {{"--simulate", "at", "--fetch-after", "-1", "AT"}, false},
        {{"--simulate", "at-answer", "--end", "cr"}, false},         // not its option
        {{"--simulate", "read-all", "--follow"}, false},
        {{"--simulate", "integral-buffer", "--period", "0", "--follow"}, false},
        {{"--simulate", "integral-buffer", "--period", "256", "--follow"}, false},
        {{"--simulate", "integral-buffer", "--log", "x.txt"}, false},  // only when following
        {{"--simulate", "modem-buffer", "extra"}, false},
        {{"--simulate", "integral-buffer", "-o", "x"}, false},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        // A fresh Options per row, so an option set by one line cannot make the next one pass or
        // fail.
        Options o;
        std::string error;
        EXPECT_EQ(ParseArgs(c.args, o, error), c.ok) << joined << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << joined;
        }
    }

    Options o;
    std::string error;
    // The spaces around AT must survive parsing, since the text goes to the modem as typed.
    ASSERT_TRUE(ParseArgs({"--simulate", "at", "--end", "esc", "--fetch-after", "20", " AT "}, o, error));
    EXPECT_EQ(o.m_Command, Command::At);
    EXPECT_EQ(o.m_AtText, " AT ");
    // The terminator is held as a small number, 2 for esc, and not as the ESC byte itself.
    EXPECT_EQ(o.m_LastSymbol, 2);
    EXPECT_EQ(o.m_FetchAfterMs, 20);
    Options f;
    ASSERT_TRUE(ParseArgs({"--simulate", "integral-buffer", "--follow", "--period", "7", "--log", "l"}, f, error));
    EXPECT_EQ(f.m_Command, Command::IntegralBuffer);
    EXPECT_TRUE(f.m_Follow);
    EXPECT_EQ(f.m_PeriodSeconds, 7);
    EXPECT_EQ(f.m_Log, "l");
}

#ifdef ZENTAVO_CLI_PATH

// The read's result is dropped on purpose of use: the follow test polls a log that the child may
// not have created yet and needs a string back, not a failed test.
std::string ReadFile(const std::string& path) {
    std::string bytes, error;
    ReadWholeFile(path, bytes, error);
    return bytes;
}

// The tool as its own process, its output into files.
class CliProcess {
public:
    // The arguments are taken by value because argv needs writable char pointers that stay valid
    // until posix_spawn has returned. Two processes given the same directory share out.txt and
    // err.txt, and O_TRUNC starts them over, so read one run's output before starting the next.
    CliProcess(const std::string& dir, std::vector<std::string> args)
        : m_Out(dir + "/out.txt"), m_Err(dir + "/err.txt") {
        std::vector<char*> argv = {m_Exe.data()};
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, m_Out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, m_Err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // posix_spawn returns its error instead of setting errno. A pid of 0 then marks that there
        // is no child; it must not reach kill(), where 0 means the caller's whole process group.
        if (posix_spawn(&m_Pid, m_Exe.c_str(), &fa, nullptr, argv.data(), environ) != 0) m_Pid = 0;
        posix_spawn_file_actions_destroy(&fa);
    }
    // Covers a test that ends early and a Wait() that ran out of time. The waitpid after SIGKILL
    // reaps the child so that no zombie is left.
    ~CliProcess() {
        if (m_Pid != 0) {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
    }
    void Signal(int sig) {
        if (m_Pid != 0) kill(m_Pid, sig);
    }
    // The exit status once it ends (-1: killed after 20 s, or not a normal exit).
    int Wait() {
        int status = 0;
        // 2000 polls of 10 ms give the 20 s limit. Polling with WNOHANG keeps a hung tool from
        // hanging the test run.
        for (int i = 0; i < 2000 && m_Pid != 0; ++i) {
            if (waitpid(m_Pid, &status, WNOHANG) == m_Pid) {
                // Once reaped, the pid may be reused by the system, so it is forgotten here and
                // neither Signal() nor the destructor can hit a stranger.
                m_Pid = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // After a timeout the child is still running at this point; m_Pid stays set and the
        // destructor does the killing. A failed spawn also ends up here, at once.
        return -1;
    }
    std::string Out() const { return ReadFile(m_Out); }
    std::string Err() const { return ReadFile(m_Err); }

private:
    std::string m_Exe = ZENTAVO_CLI_PATH;
    std::string m_Out, m_Err;
    pid_t m_Pid = 0;
};

class CliModemE2E : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Sim.Start()) << m_Sim.m_Message;
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/zentavo-cli-modem-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        m_Dir = tmpl;
    }
    void TearDown() override {
        m_Sim.Stop();
        std::filesystem::remove_all(m_Dir);
    }
    std::vector<std::string> On(std::vector<std::string> args) {
        std::vector<std::string> a = {"--port", m_Sim.SlavePath(), "--timeout", "150"};
        a.insert(a.end(), args.begin(), args.end());
        return a;
    }
    struct Outcome {
        int status;
        std::string out, err;
    };
    // Output is read after Wait(), when an ended child has written everything, and before p is
    // destroyed.
    Outcome Cli(std::vector<std::string> args) {
        CliProcess p(m_Dir, On(std::move(args)));
        const int status = p.Wait();
        return {status, p.Out(), p.Err()};
    }
    // Direction 0 comes out of the tool with a '>' in front and 1 with a '<', as the expectations
    // below show.
    void Preload(uint8_t direction, const std::string& bytes) {
        m_Sim.WithBoard([&](sim::SimBoard& b) {
            sim::AddIntegralRecord(b, direction, std::vector<uint8_t>(bytes.begin(), bytes.end()));
        });
    }
    // A wrapped frame has 8 more bytes in front; they are skipped so that both forms can be
    // checked at the same offsets.
    std::vector<std::vector<uint8_t>> Requests(uint8_t command) {
        std::vector<std::vector<uint8_t>> r;
        for (const auto& e : m_Sim.RequestLog())
            if (e.m_Command == command)
                r.emplace_back(e.m_Frame.begin() + (e.m_Wrapped ? 8 : 0), e.m_Frame.end());
        return r;
    }

    sim::SimServer m_Sim;
    std::string m_Dir;
};

TEST_F(CliModemE2E, AtSendsTheTerminatorAndPrintsTheAnswer) {
    Outcome o = Cli({"at", "--end", "crlf", "--fetch-after", "50", "AT+CSQ"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "\n+CSQ: 17,99\n\nOK\n");
    const auto sent = Requests(55);
    ASSERT_EQ(sent.size(), 1u);
    // The first byte is the length with the terminator included: 6 characters of AT+CSQ plus CR
    // and LF make 8. Those 8 bytes follow it, hence the range of 9.
    EXPECT_EQ(std::vector<uint8_t>(sent[0].begin() + 8, sent[0].begin() + 17),
              (std::vector<uint8_t>{8, 'A', 'T', '+', 'C', 'S', 'Q', 0x0D, 0x0A}));

    o = Cli({"at-answer"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "\n+CSQ: 17,99\n\nOK\n");

    // Without --end a CR is added, which takes 255 characters one past what the length byte can
    // hold. The tool has to refuse before sending, and its message names the limit.
    o = Cli({"at", std::string(255, 'A')});  // 256 bytes with CR
    EXPECT_EQ(o.status, kExitUsage);
    EXPECT_NE(o.err.find("255"), std::string::npos) << o.err;
    EXPECT_EQ(Requests(55).size(), 1u);  // nothing more went out

    // at-answer fetches with command 56, so an error set on that command has to surface in its
    // exit status and message.
    m_Sim.WithBoard([](sim::SimBoard& b) { sim::SetErrorOnCommand(b, 56, 7); });
    o = Cli({"at-answer"});
    EXPECT_EQ(o.status, kExitBoardError) << o.out << "|" << o.err;
    EXPECT_NE(o.err.find("(56)"), std::string::npos) << o.err;
}

TEST_F(CliModemE2E, ModemBufferAndASingleIntegralReading) {
    Outcome o = Cli({"modem-buffer"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "AT+CREG?\n+CREG: 0,1\n\nOK\nAT+CSQ\n+CSQ: 17,99\n\nOK\n");
    EXPECT_NE(o.err.find("Данные буфера модема считаны"), std::string::npos);

    Preload(1, "\r\n+CME ERROR: 11\r\n");
    Preload(0, "\xC0\xD2");  // "АТ" in Windows-1251
    o = Cli({"integral-buffer"});
    EXPECT_EQ(o.status, 0) << o.err;
    // Control characters are printed as escapes, which keeps a record with line breaks on one
    // line. The explanation of CME error 11 follows on a line of its own.
    EXPECT_NE(o.out.find("<\\r\\n+CME ERROR: 11\\r\\n\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("< SIM PIN required\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find(">АТ\n"), std::string::npos) << o.out;
    EXPECT_NE(o.err.find("Нет новых данных"), std::string::npos);

    m_Sim.WithBoard([](sim::SimBoard& b) { sim::SetErrorOnCommand(b, 81, 7); });
    EXPECT_EQ(Cli({"integral-buffer"}).status, kExitBoardError);
    // The error on command 81 is still set, but with no reply it cannot reach the tool, so the
    // status changes from a board error to an exchange failure.
    sim::SimFaults silent;
    silent.m_NoReply = -1;
    m_Sim.SetFaults(silent);
    EXPECT_EQ(Cli({"integral-buffer"}).status, kExitExchange);
}

TEST_F(CliModemE2E, FollowStopsOnSigtermAfterDrainingAndLogsRecordLines) {
    Preload(0, "AT\r");
    const std::string log = m_Dir + "/intbuf.log";
    CliProcess p(m_Dir, On({"integral-buffer", "--follow", "--period", "1", "--log", log}));
    // Wait for the first record's lines, then for the reading to sit in its pause.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // A blank line closes a record in the log, so finding one means the first record is completely
    // written. If it does not come within 10 s, the checks below fail instead of the loop running
    // on.
    while (ReadFile(log).find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // By now the tool should be inside its 1 s pause. A record added there is left for the reading
    // done after SIGTERM, which is what the test is about.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Preload(1, "late");
    p.Signal(SIGTERM);
    // Status 0 shows that the tool handled the signal and returned normally; death by SIGTERM
    // would give -1.
    EXPECT_EQ(p.Wait(), 0) << p.Err();
    const std::string out = p.Out();
    // The start is a status line: on standard error, not among the records.
    EXPECT_EQ(p.Err().rfind("Start periodic reading. Period = 1 sec.Write data to the file " + log +
                                "\n",
                            0),
              0u)
        << p.Err();
    EXPECT_EQ(out.find("Start"), std::string::npos) << out;
    EXPECT_NE(out.find(">AT\\r\n"), std::string::npos) << out;
    EXPECT_NE(out.find("<late\n"), std::string::npos) << out;  // drained after the stop
    EXPECT_NE(p.Err().find("Нет новых данных"), std::string::npos);
    const std::string logged = ReadFile(log);
    // The log ends its lines with CR LF, while standard output uses LF. The \\r before them is the
    // record's own CR, printed as an escape.
    EXPECT_NE(logged.find(">AT\\r\r\n"), std::string::npos) << logged;
    // The same record in hex: 'A', 'T' and CR are 41 54 0D.
    EXPECT_NE(logged.find("> 41 54 0D\r\n\r\n"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("late"), std::string::npos);  // the drain is not logged
    EXPECT_EQ(logged.find("Start"), std::string::npos);
}

#endif  // ZENTAVO_CLI_PATH

}  // namespace
}  // namespace zentavo::cli
