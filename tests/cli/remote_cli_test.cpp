// zentavo-cli connect, hangup and abort as a script runs them, against the
// simulated external modem on a pseudo-terminal; the board commands of later
// invocations reach the remote board over the call.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sim_external_modem.h"
#include "sim_server.h"
#include "support/temp_folder.h"

// Runs the built command-line tool as a child process and checks its exit status, both output
// streams and the state in which it leaves the simulated modem. SetUp prepares the files, a modem
// with one remote board under kPhone, and a server that offers a serial port path. Args turns a
// short command into a full argument list, and Cli runs it and collects an Outcome. The modem
// lives in the test process, so a call made by one run of the tool is still up for the next; that
// is why the order connect, board command, hangup matters.
extern char** environ;

#ifdef ZENTAVO_CLI_PATH

namespace zentavo {
namespace {

using namespace std::chrono_literals;
using test::ReadBytes;
constexpr const char* kPhone = "+79169876543";

struct Outcome {
    // Stays -1 when the tool could not be started, and is also -1 when a signal ended it, so it
    // can't be taken for an exit code.
    int status = -1;
    std::string out, err;
};

class RemoteCli : public ::testing::Test {
protected:
    void SetUp() override {
        m_Files = m_Dir.File("files");
        // Copies the files of the folder itself, without its subfolders, and creates the target.
        // The tool works on this copy.
        std::filesystem::copy(ZENTAVO_EXAMPLES, m_Files);
        sim::ExternalModemOptions o;
        o.m_DialDelayMs = 50;
        // Must stay below the 300 ms pause before hangup in ConnectThenBoardCommandsThenHangUp; if
        // this is raised, raise that pause as well.
        o.m_GuardMs = 200;
        o.m_GsmBaud = 0;
        o.m_StoredEchoOff = true;
        m_Modem = std::make_unique<sim::SimExternalModem>(o);
        ASSERT_TRUE(m_Modem->AddRemote(kPhone, sim::RemoteOptions{}));
        // Plants a recognizable value at offset 0 of the remote image. When read-all later writes
        // ModemRestartPeriodMinutes=777, the value must have come over the call.
        m_Modem->WithRemote(kPhone, [](sim::SimEngine& e) { e.m_Board.m_Image.SetU16(0, 777); });
        m_Server.SetPeer(m_Modem.get());
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(m_Server.Start()) << m_Server.m_Message;
    }
    void TearDown() override { m_Server.Stop(); }

    // A modem command, or with `modem` false a board command.
    std::vector<std::string> Args(std::vector<std::string> more, bool modem = true) {
        std::vector<std::string> a = {ZENTAVO_CLI_PATH, "--port", m_Server.SlavePath(), "--timeout",
                                      "200"};
        // These options go before the command and only to modem commands; read-all is run without
        // them.
        if (modem) a.insert(a.end(), {"--files", m_Files, "--wait-answer", "300"});
        a.insert(a.end(), more.begin(), more.end());
        return a;
    }

    // Runs the tool; `whileRunning` is called once it has started.
    Outcome Cli(std::vector<std::string> args, const std::function<void(pid_t)>& whileRunning = {}) {
        // Successive runs within a test use the same two files, so O_TRUNC below is needed to drop
        // the output of the run before.
        const std::string out = m_Dir.File("out.txt"), err = m_Dir.File("err.txt");
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // Descriptors 1 and 2 go to files rather than pipes: the child can't block on a full pipe
        // while this process sits in waitpid.
        posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<char*> argv;
        // The pointers lead into the strings of args, so args must not change before the spawn.
        // The null pointer ends the list.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        Outcome o;
        // posix_spawn returns an error number instead of setting errno, and takes argv[0] as a
        // path without searching PATH. The child gets this process's environment.
        const int failed = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        if (failed != 0) return o;
        // Called before waitpid on purpose: until the child is reaped its pid can't be reused, so
        // a signal sent here can't hit another process, even if the tool has already ended.
        if (whileRunning) whileRunning(pid);
        int status = 0;
        waitpid(pid, &status, 0);
        o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        o.out = ReadBytes(out);
        o.err = ReadBytes(err);
        return o;
    }

    test::TempFolder m_Dir{"cli"};
    std::string m_Files;
    // Declared before m_Server, which gets a raw pointer to it, so the modem is destroyed after
    // the server.
    std::unique_ptr<sim::SimExternalModem> m_Modem;
    sim::SimServer m_Server;
};

TEST_F(RemoteCli, ConnectThenBoardCommandsThenHangUp) {
    Outcome o = Cli(Args({"connect", "--phone", kPhone}));
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "ATE0&D0\nOK\nATD+79169876543\nCONNECT 9600\n");
    EXPECT_EQ(o.err, "Процесс завершен\n");
    // The tool has exited by now, and the call is still up; the next command depends on that.
    EXPECT_EQ(m_Modem->CallNumber(), kPhone);

    const std::string dat = m_Dir.File("remote.dat");
    o = Cli(Args({"read-all", "-o", dat}, false));
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(ReadBytes(dat).find("ModemRestartPeriodMinutes=777"), std::string::npos);
    // The request log of the remote board shows that the reading really went through the call.
    EXPECT_GT(m_Modem->RequestLog(kPhone).size(), 20u);

    std::this_thread::sleep_for(300ms);  // the guard time before "+++"
    o = Cli(Args({"hangup"}));
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "+++\nOK\nATH\nOK\n");
    EXPECT_EQ(m_Modem->CallNumber(), "");
}

TEST_F(RemoteCli, ExitStatuses) {
    m_Modem->SetCallFault(kPhone, {sim::CallFault::Busy, -1, 0});
    Outcome o = Cli(Args({"connect", "--phone", kPhone}));
    EXPECT_EQ(o.status, 4);
    EXPECT_EQ(o.out, "ATE0&D0\nOK\nATD+79169876543\nОШИБКА - Неправильный ответ\nОтвет должен быть:\n"
                     "CONNECT 9600\nПолучен ответ:\nBUSY\n");
    EXPECT_EQ(o.err, "Ошибка\n");

    // --files appears twice on this line, first from Args and then from the test. The expected
    // message names the second folder, so the later value has to win.
    o = Cli(Args({"--files", m_Dir.File("nowhere"), "abort"}));
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "Ошибка открытия файла " + m_Dir.File("nowhere") + "/StopConnSeq.txt\n");

    // Built by hand because Args would put the working port on the line.
    o = Cli({ZENTAVO_CLI_PATH, "--port", m_Dir.File("no-such-port"), "--files", m_Files, "abort"});
    EXPECT_EQ(o.status, 3);
    EXPECT_NE(o.err.find("CreateFile"), std::string::npos) << o.err;
}

// Without --phone nothing is dialled: the line is refused before the port
// is touched, naming the option.
TEST_F(RemoteCli, ConnectWithoutANumberDialsNothing) {
    for (const std::vector<std::string>& more :
         {std::vector<std::string>{"connect"}, std::vector<std::string>{"connect", "--phone", ""}}) {
        const Outcome o = Cli(Args(more));
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err,
                  "zentavo-cli: connect: не задан номер телефона (--phone НОМЕР)\n"
                  "Справка: zentavo-cli connect --help\n");
        EXPECT_EQ(m_Modem->CallNumber(), "");
    }
}

TEST_F(RemoteCli, ASignalStopsTheDialWait) {
    // A silent remote keeps the modem dialling, which gives the signal a wait to interrupt.
    m_Modem->SetCallFault(kPhone, {sim::CallFault::Silent, -1, 0});
    const auto start = std::chrono::steady_clock::now();
    const Outcome o = Cli(Args({"connect", "--phone", kPhone}), [this](pid_t pid) {
        const auto until = std::chrono::steady_clock::now() + 10s;
        // The signal goes out once the modem is seen dialling, since an earlier one could hit the
        // tool before it has begun to wait. After 10 s it is sent anyway, so the loop can't hang.
        while (m_Modem->Mode() != sim::ExternalModemMode::Dialling &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(20ms);
        kill(pid, SIGINT);
    });
    // Status 4 and not -1: the tool handled SIGINT and exited by itself instead of being killed by
    // it.
    EXPECT_EQ(o.status, 4);
    EXPECT_EQ(o.err, "остановлено\n");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);  // not the 50 s dial wait
    // A stopped dial must not block the next run: abort succeeds and the modem ends up in command
    // mode.
    EXPECT_EQ(Cli(Args({"abort"})).status, 0);
    EXPECT_EQ(m_Modem->Mode(), sim::ExternalModemMode::Command);
}

}  // namespace
}  // namespace zentavo

#endif  // ZENTAVO_CLI_PATH
