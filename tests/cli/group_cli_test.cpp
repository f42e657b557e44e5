// zentavo-cli group as a script runs it: the tool in its own process, the
// simulated external modem with remote boards on a pty in this one.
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

#include "board_values.h"
#include "params/cp1251.h"
#include "sim_external_modem.h"
#include "sim_server.h"
#include "support/call_files.h"
#include "support/temp_folder.h"
#include "storage/settings_file.h"

#ifdef ZENTAVO_CLI_PATH

// POSIX leaves this declaration to the program; Start passes it to posix_spawn, so the tool
// inherits the test's environment.
extern char** environ;

namespace zentavo {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

const char* const kA = "+79000000001";
const char* const kB = "+79000000002";

// Each case adds its remote boards to m_Modem, calls Serve to open the pty, writes the phone list,
// then launches the tool with Run, or with Start and Wait when it must act while the tool is
// running. Start needs Serve first because it puts the pty's slave path on the command line.
class GroupCli : public ::testing::Test {
protected:
    void SetUp() override {
        sim::ExternalModemOptions mo;
        mo.m_DialDelayMs = 20;
        mo.m_GuardMs = 100;
        mo.m_GsmBaud = 0;
        m_Modem = std::make_unique<sim::SimExternalModem>(mo);
        const auto files = m_Dir.Path() / "files";
        // No Log folder: the tool makes it for the group log.
        std::filesystem::create_directories(files);
        test::WriteCallSequences(files);
        SettingsImage image;
        test::FillNonDefault(image);
        // A fatal failure here makes gtest skip the test body, so no case launches the tool
        // without its settings file.
        ASSERT_TRUE(CSettingsFile(image).WriteSettingsText(File("fleet.dat")));
    }
    // Wait zeroes m_Pid once the child is reaped, so a positive value means a case ended early or
    // timed out. The check matters: kill with pid 0 would signal the test's own process group, and
    // a reaped pid may belong to another process.
    void TearDown() override {
        if (m_Pid > 0) {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
    }
    std::string File(const char* name) const { return m_Dir.File(name); }
    void Serve() {
        m_Server.SetPeer(m_Modem.get());
        ASSERT_TRUE(m_Server.Start()) << m_Server.m_Message;
    }
    // Starts the tool; standard output and error to files of the case.
    void Start(const std::vector<std::string>& extra) {
        // The first element is both the program path and argv[0], since posix_spawn does not
        // search PATH. The shared options come before extra, which brings the command word and its
        // operands, and may put further options such as --max-passes ahead of that word.
        std::vector<std::string> args = {ZENTAVO_CLI_PATH, "--port", m_Server.SlavePath(),
                                         "--timeout", "300", "--files", File("files"),
                                         "--wait-answer", "150", "--wait-connect", "1500",
                                         "--remaining", File("left.txt"), "--report",
                                         File("report.csv")};
        args.insert(args.end(), extra.begin(), extra.end());
        // These pointers refer to the strings inside args, so args must not grow or change until
        // posix_spawn returns. The closing null pointer marks the end of the list.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        const int mode = O_WRONLY | O_CREAT | O_TRUNC;
        // The path comes from a temporary string, which is enough because addopen copies it.
        // O_TRUNC makes a second launch in one case start with empty output files.
        posix_spawn_file_actions_addopen(&fa, 1, File("out.txt").c_str(), mode, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, File("err.txt").c_str(), mode, 0644);
        ASSERT_EQ(posix_spawn(&m_Pid, argv[0], &fa, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&fa);
    }
    // The exit status (-1 when it did not end within 60 s).
    int Wait() {
        int status = 0;
        // 6000 polls 10 ms apart give the 60 s. A child ended by a signal also yields -1, so an
        // expected status proves that the tool exited by itself. On a timeout m_Pid keeps its
        // value and TearDown kills the child.
        for (int i = 0; i < 6000; ++i) {
            if (waitpid(m_Pid, &status, WNOHANG) == m_Pid) {
                m_Pid = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    int Run(const std::vector<std::string>& extra) {
        Start(extra);
        return Wait();
    }
    // The file is read anew on each call, so the text is complete only after Wait has returned.
    std::string Out() const { return ReadBytes(File("out.txt")); }
    std::string Err() const { return ReadBytes(File("err.txt")); }
    bool OutHas(const std::string& text) const { return Out().find(text) != std::string::npos; }

    TempFolder m_Dir{"cli"};
    std::unique_ptr<sim::SimExternalModem> m_Modem;
    // Declared after m_Modem so that it is destroyed first: it was given a raw pointer to the
    // modem in Serve.
    sim::SimServer m_Server;
    pid_t m_Pid = 0;
};

TEST_F(GroupCli, EveryNumberWrittenExitsZeroWithTheReport) {
    ASSERT_TRUE(m_Modem->AddRemote(kA, {}));
    ASSERT_TRUE(m_Modem->AddRemote(kB, {}));
    Serve();
    WriteBytes(File("phones.txt"), std::string(kA) + "\r\n" + kB + "\r\n");
    EXPECT_EQ(Run({"group", File("phones.txt"), File("fleet.dat")}), 0) << Err();
    EXPECT_TRUE(OutHas("Записать настройки в группу модемов\n"));
    EXPECT_TRUE(OutHas(std::string("Подключение к модему номер ") + kA + "\n"));
    EXPECT_TRUE(OutHas(std::string("Подключение к модему номер ") + kB + "\n"));
    EXPECT_TRUE(OutHas("Запись параметра: APN-параметры\n"));
    EXPECT_NE(Err().find("Настройка параметров группы модемов завершена"), std::string::npos);
    const std::string csv = ReadBytes(File("report.csv"));
    // rfind with position 0 can match only at the start, so this checks that the header opens the
    // report.
    EXPECT_EQ(csv.rfind("number,calls,result,last_error,last_attempt\r\n", 0), 0u) << csv;
    // Following the header's columns: one call, result written, an empty last_error, and then the
    // time of the attempt, which is not compared.
    EXPECT_NE(csv.find(std::string(kA) + ",1,written,,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(std::string(kB) + ",1,written,,"), std::string::npos) << csv;
    EXPECT_EQ(ReadBytes(File("left.txt")), "");
    // The settings' passwords appear nowhere the tool writes.
    for (const std::string& text : {Out(), Err(), csv}) {
        EXPECT_EQ(text.find("secret123"), std::string::npos);
        EXPECT_EQ(text.find("appass"), std::string::npos);
    }
    // The group log file beside the sequence files.
    EXPECT_FALSE(std::filesystem::is_empty(m_Dir.Path() / "files" / "Log"));
}

TEST_F(GroupCli, BoardErrorExitsFive) {
    sim::RemoteOptions r;
    r.m_Faults.m_BoardError = 1;
    ASSERT_TRUE(m_Modem->AddRemote(kA, r));
    Serve();
    WriteBytes(File("phones.txt"), std::string(kA) + "\n");
    EXPECT_EQ(Run({"group", File("phones.txt"), File("fleet.dat")}), 5) << Err();
    // Group log lines carry their time stamps on standard output too.
    const std::string out = Out();
    const auto at = out.find("ВНИМАНИЕ! Произошёл сбой во время обмена данными со следующими объектами:\n");
    ASSERT_NE(at, std::string::npos) << out;
    // The search starts at the warning, because the number may also stand in earlier output such
    // as the connection line.
    EXPECT_NE(out.find("    " + std::string(kA) + "\n", at), std::string::npos) << out;
    EXPECT_NE(ReadBytes(File("report.csv")).find(std::string(kA) + ",1,board errors,"),
              std::string::npos);
}

TEST_F(GroupCli, PassLimitLeavesTheNumberAndExitsFour) {
    sim::RemoteOptions r;
    r.m_CallFault = {sim::CallFault::Busy, -1, 0};
    ASSERT_TRUE(m_Modem->AddRemote(kA, r));
    ASSERT_TRUE(m_Modem->AddRemote(kB, {}));
    Serve();
    WriteBytes(File("phones.txt"), std::string(kA) + "\n" + kB + "\n");
    // Two passes over a number that is busy each time give the two calls checked below, while kB
    // leaves the list once written. Only kA remains, and it is saved with CRLF although the input
    // list used LF.
    EXPECT_EQ(Run({"--max-passes", "2", "group", File("phones.txt"), File("fleet.dat")}), 4)
        << Err();
    EXPECT_EQ(m_Modem->CallCount(kA), 2);
    EXPECT_EQ(ReadBytes(File("left.txt")), std::string(kA) + "\r\n");
    const std::string csv = ReadBytes(File("report.csv"));
    EXPECT_NE(csv.find(std::string(kA) + ",2,call failed,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("BUSY"), std::string::npos) << csv;
}

TEST_F(GroupCli, SigintIsTheStopCommand) {
    sim::RemoteOptions r;
    r.m_CallFault = {sim::CallFault::NoAnswer, -1, 0};
    ASSERT_TRUE(m_Modem->AddRemote(kA, r));
    Serve();
    WriteBytes(File("phones.txt"), std::string(kA) + "\n");
    // Start rather than Run, because the signal has to arrive while the tool is still working
    // through the list.
    Start({"group", File("phones.txt"), File("fleet.dat")});
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // A second call shows that the tool got past a failed attempt and is redialling. The deadline
    // ends the loop if that never happens, and the assertion after it then stops the case before
    // any signal is sent.
    while (m_Modem->CallCount(kA) < 2 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GE(m_Modem->CallCount(kA), 2);
    kill(m_Pid, SIGINT);
    // The same status as at the pass limit, since a number is left unwritten here too. Had SIGINT
    // simply killed the process, Wait would have returned -1.
    EXPECT_EQ(Wait(), 4) << Err();
    EXPECT_TRUE(OutHas("Дана команда завершения передачи настроек группе модемов. Дождитесь её "
                       "выполнения\n"));
    EXPECT_TRUE(OutHas("Команда завершения передачи настроек группе модемов выполнена.\n"));
    EXPECT_EQ(ReadBytes(File("left.txt")), std::string(kA) + "\r\n");
}

TEST_F(GroupCli, UnreadablePhoneListDialsNobody) {
    ASSERT_TRUE(m_Modem->AddRemote(kA, {}));
    Serve();
    // The settings file is valid and the port is served, so the missing list is the one thing that
    // can fail.
    EXPECT_EQ(Run({"group", File("missing.txt"), File("fleet.dat")}), 1);
    EXPECT_NE(Err().find("Ошибка чтения из файла " + File("missing.txt")), std::string::npos)
        << Err();
    // Stricter than counting calls: not even a setup command may have reached the modem.
    EXPECT_TRUE(m_Modem->CommandLog().empty());
}

}  // namespace
}  // namespace zentavo

#endif  // ZENTAVO_CLI_PATH
