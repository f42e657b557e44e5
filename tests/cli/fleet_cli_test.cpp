// zentavo-cli fleet as a script runs it: the tool in its own processes, a
// bank of simulated external modems (one phone book) on pseudo-terminals in
// this one, the store in a temporary folder.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "board_values.h"
#include "fleet/sha256.h"
#include "sim_modem_pool.h"
#include "storage/settings_file.h"
#include "support/call_files.h"
#include "support/temp_folder.h"
#include "support/wait.h"

#ifdef ZENTAVO_CLI_PATH

extern char** environ;

namespace zentavo {
namespace {

using test::ReadBytes;
using test::WriteBytes;
using Args = std::vector<std::string>;
using Phones = std::vector<std::string>;

Phones Numbers(int n, const std::string& tag) {
    Phones p;
    for (int i = 1; i <= n; ++i) p.push_back("+7900" + tag + std::to_string(1000 + i));
    return p;
}

std::string Lines(const Phones& phones) {
    std::string out;
    for (const auto& p : phones) out += p + "\r\n";
    return out;
}

// A settings file's text without the keys a board keeps for itself.
std::string Without(const std::string& text) { return test::WithoutKeys(text, {"IPBytes", "DiscrInpCadrMask"}); }

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// One zentavo-cli process; standard output and error into files of its own.
class Cli {
public:
    Cli(const std::string& out, const std::string& err) : m_Out(out), m_Err(err) {}
    ~Cli() {
        if (m_Pid > 0) {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
    }
    bool Start(Args args) {
        args.insert(args.begin(), ZENTAVO_CLI_PATH);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        const int mode = O_WRONLY | O_CREAT | O_TRUNC;
        posix_spawn_file_actions_addopen(&fa, 1, m_Out.c_str(), mode, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, m_Err.c_str(), mode, 0644);
        const bool ok = posix_spawn(&m_Pid, argv[0], &fa, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&fa);
        return ok;
    }
    // The exit status; 128 + the signal that ended it; -1 after 120 s.
    int Wait() {
        int status = 0;
        const bool ended = test::WaitUntil(
            [&] { return waitpid(m_Pid, &status, WNOHANG) == m_Pid; }, std::chrono::seconds(120),
            std::chrono::milliseconds(10));
        if (!ended) return -1;
        m_Pid = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    void Signal(int sig) const { kill(m_Pid, sig); }
    std::string Out() const { return ReadBytes(m_Out); }
    std::string Err() const { return ReadBytes(m_Err); }

private:
    std::string m_Out, m_Err;
    pid_t m_Pid = 0;
};

class FleetCli : public ::testing::Test {
protected:
    void SetUp() override {
        const auto files = m_Dir.Path() / "files";
        std::filesystem::create_directories(files);
        test::WriteCallSequences(files);
        SettingsImage image;
        test::FillNonDefault(image);
        m_Settings = SettingsText(image);
        WriteBytes(File("fleet.dat"), m_Settings);
    }
    void TearDown() override { m_Sims.Stop(); }

    std::string File(const std::string& name) const { return m_Dir.File(name); }

    // `modems` modems calling `phones`, boards at their defaults unless given.
    void StartModems(int modems, const Phones& phones,
                     const std::map<std::string, sim::RemoteOptions>& remotes = {},
                     int turnaroundUs = 0) {
        std::string error;
        for (const auto& p : phones) {
            const auto it = remotes.find(p);
            ASSERT_TRUE(m_Sims.Book().AddRemote(
                p, it == remotes.end() ? sim::RemoteOptions{} : it->second, error))
                << error;
        }
        sim::ModemPoolOptions o;
        o.m_Modems = modems;
        o.m_Modem.m_DialDelayMs = 20;
        o.m_Modem.m_GuardMs = 100;
        o.m_Modem.m_RestartMs = 300;
        o.m_Modem.m_GsmBaud = 0;
        o.m_Modem.m_TurnaroundUs = turnaroundUs;
        ASSERT_TRUE(m_Sims.Start(o)) << m_Sims.m_Message;
    }
    std::string Ports() const {
        std::string out;
        for (const auto& p : m_Sims.SlavePaths()) out += (out.empty() ? "" : ",") + p;
        return out;
    }

    // `fleet ACTION ...` on the case's store; the calling ones with the
    // case's sequence files and short waits.
    Args Fleet(const std::string& action, const Args& more) const {
        Args args = {"--timeout", "300", "fleet", action, "--store", File("fleet.db")};
        if (action == "start" || action == "resume" || action == "restore")
            args.insert(args.end(), {"--files", File("files"), "--wait-answer", "150",
                                     "--wait-connect", "1500"});
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    std::unique_ptr<Cli> Spawn(const Args& args) {
        ++m_Runs;
        auto cli = std::make_unique<Cli>(File("out" + std::to_string(m_Runs) + ".txt"),
                                         File("err" + std::to_string(m_Runs) + ".txt"));
        EXPECT_TRUE(cli->Start(args));
        return cli;
    }
    // Runs to the end: the exit status, with the output in m_Out and m_Err.
    int Run(const Args& args) {
        auto cli = Spawn(args);
        const int status = cli->Wait();
        m_Out = cli->Out();
        m_Err = cli->Err();
        return status;
    }

    // Requests with the write flag the number's board heard.
    int Writes(const std::string& phone) {
        int n = 0;
        for (const auto& e : m_Sims.Book().RequestLog(phone)) n += (e.m_Flags & 0x80) != 0;
        return n;
    }
    // The board's settings as a settings file (what --dump-dir writes).
    std::string Dump(const std::string& phone) {
        const std::vector<uint8_t> bytes = m_Sims.Book().SettingsImage(phone);
        SettingsImage image;
        std::copy(bytes.begin(), bytes.end(), image.m_Data.begin());
        return SettingsText(image);
    }
    std::string BoardText(const std::string& phone) { return Without(Dump(phone)); }
    bool NothingSent() {
        for (int i = 0; i < m_Sims.Size(); ++i)
            if (!m_Sims.Modem(i).CommandLog().empty()) return false;
        return true;
    }
    // The events table's `done` rows of each phone.
    std::map<std::string, int> DoneEvents() {
        std::map<std::string, int> done;
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(File("fleet.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* q = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db,
                                     "SELECT n.phone FROM events e JOIN numbers n ON n.id = "
                                     "e.number WHERE e.state = 'done'",
                                     -1, &q, nullptr),
                  SQLITE_OK);
        while (q && sqlite3_step(q) == SQLITE_ROW)
            ++done[reinterpret_cast<const char*>(sqlite3_column_text(q, 0))];
        sqlite3_finalize(q);
        sqlite3_close(db);
        return done;
    }

    test::TempFolder m_Dir{"fleet-cli"};
    sim::SimModemPool m_Sims;
    std::string m_Settings;
    std::string m_Out, m_Err;
    int m_Runs = 0;
};

// What a script gets wrong, or files that cannot be read, end the tool
// before it opens any port: 2 for the line, 1 for the files and the store.
TEST_F(FleetCli, BadLinesAndUnreadableFilesTouchNoPort) {
    const Phones phones = Numbers(2, "0");
    StartModems(1, phones);
    WriteBytes(File("phones.txt"), Lines(phones));
    WriteBytes(File("empty.txt"), "");
    WriteBytes(File("nothing.txt"), "-\r\n\r\nabc\r\n");
    WriteBytes(File("foreign.dat"), "not settings\r\n");
    WriteBytes(File("junk.db"), std::string(4096, 'j'));
    // A value no board can hold: every board would get another one.
    std::string wide = m_Settings;
    const std::size_t at = wide.find("ModemRestartPeriodMinutes=");
    ASSERT_NE(at, std::string::npos);
    wide.replace(at, wide.find('\r', at) - at, "ModemRestartPeriodMinutes=99999999");
    WriteBytes(File("wide.dat"), wide);
    WriteBytes(File("long.bin"), std::string(5000, '\x01'));
    const std::string ports = Ports();
    const std::string p = File("phones.txt"), s = File("fleet.dat");
    const struct {
        const char* name;
        Args args;
        int exit;
        std::string says;  // on standard error
    } cases[] = {
        {"no ports", Fleet("start", {p, s}), 2, "не заданы порты внешних модемов (--ports)"},
        {"port named twice", Fleet("start", {p, s, "--ports", ports + "," + ports}), 2,
         "указан дважды"},
        {"bad run name", Fleet("start", {p, s, "--ports", ports, "--name", "a b"}), 2, ""},
        {"canary without threshold", Fleet("start", {p, s, "--ports", ports, "--canary", "2"}),
         2, "--canary задаётся вместе с --max-failures"},
        {"profile 7 without its file", Fleet("start", {p, s, "--ports", ports, "--profile", "7"}),
         2, "для --profile 7 нужен --profile-file"},
        {"not a phone", Fleet("restore", {"abc", "--ports", ports}), 2, "abc - не номер телефона"},
        {"missing list", Fleet("start", {File("none.txt"), s, "--ports", ports}), 1,
         "Ошибка чтения из файла"},
        {"missing settings", Fleet("start", {p, File("none.dat"), "--ports", ports}), 1,
         "Ошибка чтения из файла"},
        {"foreign settings", Fleet("start", {p, File("foreign.dat"), "--ports", ports}), 1,
         "не файл настроек"},
        {"value a board cannot hold", Fleet("start", {p, File("wide.dat"), "--ports", ports}), 1,
         "ModemRestartPeriodMinutes=99999999"},
        {"bin longer than the image", Fleet("start", {p, File("long.bin"), "--ports", ports}), 1,
         "5000 байт"},
        {"not a store", Args{"fleet", "start", p, s, "--ports", ports, "--store", File("junk.db")},
         1, File("junk.db")},
        {"store in a missing folder",
         Args{"fleet", "start", p, s, "--ports", ports, "--store", File("no/such/fleet.db")}, 1,
         "fleet.db"},
        {"unknown run", Fleet("resume", {"nosuch", "--ports", ports}), 1, "nosuch"},
        {"no snapshot", Fleet("restore", {phones[0], "--ports", ports}), 1,
         "Нет снимка настроек платы"},
        {"empty list", Fleet("start", {File("empty.txt"), s, "--ports", ports}), 4,
         "нет ни одного номера"},
        {"only refused lines", Fleet("start", {File("nothing.txt"), s, "--ports", ports}), 4,
         "нет ни одного номера"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(c.args), c.exit) << m_Err;
        EXPECT_NE(m_Err.find(c.says), std::string::npos) << m_Err;
        EXPECT_TRUE(NothingSent());
    }
    // An empty list is one line, and no run was made of it; refused lines
    // are told with their line numbers.
    EXPECT_EQ(Run(Fleet("start", {File("empty.txt"), s, "--ports", ports})), 4);
    EXPECT_EQ(Count(m_Err, "\n"), 1) << m_Err;
    EXPECT_EQ(Run(Fleet("start", {File("nothing.txt"), s, "--ports", ports})), 4);
    EXPECT_NE(m_Err.find("Строка 1"), std::string::npos) << m_Err;
    EXPECT_NE(m_Err.find("Строка 3"), std::string::npos) << m_Err;
    EXPECT_EQ(Run(Fleet("status", {})), 1);
    EXPECT_NE(m_Err.find("нет рассылок"), std::string::npos) << m_Err;
    EXPECT_EQ(m_Sims.Book().CallCount(phones[0]) + m_Sims.Book().CallCount(phones[1]), 0);
}

TEST_F(FleetCli, TwoModemsWriteEveryNumberAndStatusTellsEachState) {
    const Phones phones = Numbers(4, "1");
    StartModems(2, phones);
    WriteBytes(File("phones.txt"), Lines(phones) + "12ab\r\n");
    ASSERT_EQ(Run(Fleet("start", {File("phones.txt"), File("fleet.dat"), "--ports", Ports(),
                                  "--name", "first", "--report", File("report.csv")})),
              0)
        << m_Err;
    // A line an attempt: phone, modem, result, message; the refused line told.
    EXPECT_EQ(Count(m_Out, "\n"), 4) << m_Out;
    for (const auto& p : phones) {
        EXPECT_EQ(m_Sims.Book().CallCount(p), 1) << p;
        EXPECT_EQ(BoardText(p), Without(m_Settings)) << p;
        EXPECT_TRUE(std::regex_search(m_Out, std::regex("(^|\n)\\" + p + "\t/dev/[^\t]+\tdone\t")))
            << m_Out;
    }
    EXPECT_NE(m_Err.find("Строка 5"), std::string::npos) << m_Err;
    const std::string csv = ReadBytes(File("report.csv"));
    EXPECT_EQ(csv.rfind("phone,state,reason,attempts,modem,station,message,updated\r\n", 0), 0u);
    EXPECT_EQ(Count(csv, ",done,,1,"), 4) << csv;

    ASSERT_EQ(Run(Fleet("status", {"--json"})), 0) << m_Err;
    EXPECT_EQ(m_Out.rfind("{\"run\": \"first\", \"numbers\": [\n", 0), 0u) << m_Out;
    for (const auto& p : phones)
        EXPECT_NE(m_Out.find("{\"phone\": \"" + p + "\", \"state\": \"done\", \"attempts\": 1, "
                             "\"modem\": \"/dev/"),
                  std::string::npos)
            << m_Out;
    ASSERT_EQ(Run(Fleet("status", {"first"})), 0) << m_Err;
    EXPECT_NE(m_Out.find("\ndone          4\n"), std::string::npos) << m_Out;
    EXPECT_NE(m_Out.find("\npending       0\n"), std::string::npos) << m_Out;

    // Without --name the run is named by the date, printed first.
    ASSERT_EQ(Run(Fleet("start", {File("phones.txt"), File("fleet.dat"), "--ports", Ports(),
                                  "--no-snapshot"})),
              0)
        << m_Err;
    EXPECT_TRUE(std::regex_search(m_Out, std::regex("^\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\n")))
        << m_Out;
    const std::string dated = m_Out.substr(0, m_Out.find('\n'));
    ASSERT_EQ(Run(Fleet("export", {dated, "--json"})), 0) << m_Err;
    EXPECT_NE(m_Out.find("\"snapshot\": false"), std::string::npos) << m_Out;
    ASSERT_EQ(Run(Fleet("status", {})), 0) << m_Err;  // the newest run
    EXPECT_NE(m_Out.find(dated), std::string::npos) << m_Out;
}

// SIGKILL in the middle of a board's write, then resume: every number ends
// done once, and the board that was cut is written again in full.
TEST_F(FleetCli, ResumeAfterAKillWritesTheCutBoardAgain) {
    const Phones phones = Numbers(3, "2");
    StartModems(1, phones, {}, 3000);  // a slow board: the write takes a while
    WriteBytes(File("phones.txt"), Lines(phones));
    auto cli = Spawn(Fleet("start", {File("phones.txt"), File("fleet.dat"), "--ports", Ports(),
                                     "--name", "crash", "--no-snapshot"}));
    const std::string& cut = phones[0];
    ASSERT_TRUE(test::WaitUntil([&] { return Writes(cut) >= 5; })) << cli->Err();
    cli->Signal(SIGKILL);
    EXPECT_EQ(cli->Wait(), 128 + SIGKILL);
    // The modem ignores DTR: the killed process left its call standing, and
    // the resume ends it before it dials.
    const int before = Writes(cut);
    ASSERT_NE(BoardText(cut), Without(m_Settings));  // cut short

    ASSERT_EQ(Run(Fleet("resume", {"crash", "--ports", Ports()})), 0) << m_Err;
    EXPECT_EQ(BoardText(cut), Without(m_Settings));
    EXPECT_GT(Writes(cut) - before, before);  // all of it again, not the rest
    for (const auto& [phone, done] : DoneEvents()) EXPECT_EQ(done, 1) << phone;
    EXPECT_EQ(DoneEvents().size(), phones.size());
    ASSERT_EQ(Run(Fleet("history", {"--json"})), 0) << m_Err;
    EXPECT_EQ(Count(m_Out, "\"result\": \"done\""), 3) << m_Out;
}

// Two stations on one store, each with a bank of its own: the first is
// killed mid-run, and the second, which joined with fleet work, finishes
// the run once the dead station's leases end.
TEST_F(FleetCli, AStationKilledMidRunLeavesItsNumbersToTheOtherOnceItsLeasesEnd) {
    const Phones phones = Numbers(16, "3");
    StartModems(3, phones);
    sim::SimModemPool south(m_Sims.SharedBook());
    sim::ModemPoolOptions o;
    o.m_Modems = 3;
    o.m_Modem.m_DialDelayMs = 20;
    o.m_Modem.m_GuardMs = 100;
    o.m_Modem.m_RestartMs = 300;
    o.m_Modem.m_GsmBaud = 0;
    ASSERT_TRUE(south.Start(o)) << south.m_Message;
    std::string southPorts;
    for (const auto& p : south.SlavePaths()) southPorts += (southPorts.empty() ? "" : ",") + p;
    WriteBytes(File("phones.txt"), Lines(phones));

    auto called = [&] {
        int n = 0;
        for (const auto& p : phones) n += m_Sims.Book().CallCount(p);
        return n;
    };
    auto north = Spawn(Fleet("start", {File("phones.txt"), File("fleet.dat"), "--ports", Ports(),
                                       "--name", "shared", "--lease", "5", "--station", "north"}));
    ASSERT_TRUE(test::WaitUntil([&] { return called() >= 4; })) << north->Err();
    auto joined = Spawn(Fleet("work", {"shared", "--ports", southPorts, "--station", "south"}));
    ASSERT_TRUE(test::WaitUntil([&] { return called() >= 10; })) << joined->Err();
    north->Signal(SIGKILL);
    EXPECT_EQ(north->Wait(), 128 + SIGKILL);
    // The dead station's modems drop their calls, as a modem whose computer
    // is gone does once its line goes quiet: its boards answer again.
    for (int i = 0; i < m_Sims.Size(); ++i) m_Sims.Unplug(i);
    EXPECT_EQ(joined->Wait(), 0) << joined->Err();
    south.Stop();

    const auto done = DoneEvents();
    EXPECT_EQ(done.size(), phones.size());
    for (const auto& [phone, n] : done) EXPECT_EQ(n, 1) << phone;
    ASSERT_EQ(Run(Fleet("status", {"shared"})), 0) << m_Err;
    EXPECT_NE(m_Out.find("\nстанция north: "), std::string::npos) << m_Out;
    EXPECT_NE(m_Out.find("\nстанция south: "), std::string::npos) << m_Out;
    ASSERT_EQ(Run(Fleet("status", {"shared", "--json"})), 0) << m_Err;
    EXPECT_NE(m_Out.find("\"station\": \"south\""), std::string::npos) << m_Out;
}

TEST_F(FleetCli, CanaryOfFourWithThreeFailuresHaltsBeforeTheFifthCall) {
    const Phones phones = Numbers(6, "3");
    std::map<std::string, sim::RemoteOptions> remotes;
    for (int i = 0; i < 3; ++i) remotes[phones[static_cast<std::size_t>(i)]].m_CallFault.m_Kind = sim::CallFault::Busy;
    StartModems(2, phones, remotes);
    WriteBytes(File("phones.txt"), Lines(phones));
    EXPECT_EQ(Run(Fleet("start", {File("phones.txt"), File("fleet.dat"), "--ports", Ports(),
                                  "--canary", "4", "--max-failures", "50", "--max-attempts", "1"})),
              9)
        << m_Err;
    int dialled = 0;
    for (const auto& p : phones) dialled += m_Sims.Book().CallCount(p);
    EXPECT_EQ(dialled, 4);
    EXPECT_EQ(m_Sims.Book().CallCount(phones[4]) + m_Sims.Book().CallCount(phones[5]), 0);
    EXPECT_EQ(Count(m_Out, "\tfailed/busy\t"), 3) << m_Out;
}

// A stop from another process, SIGINT or SIGTERM: every modem finishes the
// board it writes, the tool ends with 4, and resume finishes the run.
// How a run is stopped: `fleet stop` from another process, or a signal.
struct StopWay {
    const char* name;
    int signal;  // 0: `fleet stop`
};
constexpr StopWay kStopWays[] = {{"FleetStop", 0}, {"Sigint", SIGINT}, {"Sigterm", SIGTERM}};

class FleetCliStop : public FleetCli, public ::testing::WithParamInterface<StopWay> {};

TEST_P(FleetCliStop, StopEndsWithFourAndResumeFinishes) {
    const StopWay& way = GetParam();
    const std::string run = "stop";
    const Phones phones = Numbers(8, "4");
    StartModems(2, phones);
    WriteBytes(File("phones.txt"), Lines(phones));
    auto cli = Spawn(Fleet("start", {File("phones.txt"), File("fleet.dat"), "--ports", Ports(),
                                     "--name", run}));
    ASSERT_TRUE(test::WaitUntil([&] { return Count(cli->Out(), "\tdone\t") >= 2; }))
        << cli->Err();
    if (way.signal == 0)
        EXPECT_EQ(Run(Fleet("stop", {run})), 0) << m_Err;
    else
        cli->Signal(way.signal);
    EXPECT_EQ(cli->Wait(), 4) << cli->Err();
    ASSERT_EQ(Run(Fleet("status", {run, "--json"})), 0);
    const int done = Count(m_Out, "\"state\": \"done\"");
    EXPECT_GE(done, 2);
    EXPECT_LT(done, 8);
    EXPECT_EQ(done + Count(m_Out, "\"state\": \"pending\""), 8) << m_Out;
    for (const auto& p : phones) EXPECT_FALSE(m_Sims.Book().InCall(p)) << p;

    ASSERT_EQ(Run(Fleet("resume", {run, "--ports", Ports()})), 0) << m_Err;
    ASSERT_EQ(Run(Fleet("status", {run, "--json"})), 0);
    EXPECT_EQ(Count(m_Out, "\"state\": \"done\""), 8) << m_Out;
}

INSTANTIATE_TEST_SUITE_P(Ways, FleetCliStop, ::testing::ValuesIn(kStopWays),
                         [](const auto& p) { return std::string(p.param.name); });

// The history tells what each board held and got, passwords masked; restore
// writes the board's snapshot back byte for byte.
TEST_F(FleetCli, HistoryHoldsTheHashesAndRestoreWritesTheSnapshotBack) {
    const Phones phones = Numbers(1, "5");
    const std::string& phone = phones[0];
    StartModems(1, phones);
    WriteBytes(File("phones.txt"), Lines(phones));
    const std::string original = Dump(phone);
    ASSERT_EQ(Run(Fleet("start", {File("phones.txt"), File("fleet.dat"), "--ports", Ports(),
                                  "--name", "change"})),
              0)
        << m_Err;
    ASSERT_NE(Dump(phone), original);

    ASSERT_EQ(Run(Fleet("history", {phone, "--json"})), 0) << m_Err;
    const std::string history = m_Out;
    std::smatch before;
    ASSERT_TRUE(std::regex_search(history, before, std::regex("\"before_sha256\": \"([0-9a-f]{64})\"")))
        << history;
    EXPECT_NE(history.find("\"after_sha256\": \"" + fleet::Sha256Hex(m_Settings) + "\""),
              std::string::npos)
        << history;
    for (const char* key : {"\"phone\": \"" , "\"run\": \"change\"", "\"modem\": \"/dev/",
                            "\"station\": \"", "\"result\": \"done\"", "\"started\": \"20",
                            "\"ended\": \"20", "\"changed\": [\n", "\"key\": \"",
                            "\"old\": \"", "\"new\": \"\xe2\x80\xa2\xe2\x80\xa2\xe2\x80\xa2\xe2\x80\xa2\""})
        EXPECT_NE(history.find(key), std::string::npos) << key << "\n" << history;
    for (const char* secret : {"secret123", "appass"})
        EXPECT_EQ(history.find(secret), std::string::npos) << secret;
    // The same as lines: the record, then its changed keys indented.
    ASSERT_EQ(Run(Fleet("history", {phone})), 0) << m_Err;
    EXPECT_TRUE(std::regex_search(
        m_Out, std::regex("^20\\d\\d-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ\t\\" + phone +
                          "\tchange\t/dev/[^\t]+\t[^\t]*\tdone\t[^\t\n]+\n    ")))
        << m_Out;
    EXPECT_NE(m_Out.find("\n    ApnParameters\tPassword\t\xe2\x80\xa2\xe2\x80\xa2\xe2\x80\xa2\xe2\x80\xa2\t"),
              std::string::npos)
        << m_Out;

    ASSERT_EQ(Run(Fleet("restore", {phone, "--ports", Ports()})), 0) << m_Err;
    EXPECT_TRUE(std::regex_search(m_Out, std::regex("^restore-7900" + phone.substr(5) + "-\\d{8}-\\d{6}\n")))
        << m_Out;
    EXPECT_EQ(Dump(phone), original);
    // Its own record: it wrote what the first run found.
    ASSERT_EQ(Run(Fleet("history", {phone, "--json"})), 0) << m_Err;
    EXPECT_EQ(Count(m_Out, "\"result\": \"done\""), 2) << m_Out;
    EXPECT_NE(m_Out.find("\"run\": \"restore-"), std::string::npos) << m_Out;
    EXPECT_NE(m_Out.find("\"after_sha256\": \"" + before[1].str() + "\""), std::string::npos)
        << m_Out;
    // The snapshot before a named run: the board as that run found it.
    ASSERT_EQ(Run(Fleet("start", {File("phones.txt"), File("fleet.dat"), "--ports", Ports(),
                                  "--name", "again"})),
              0)
        << m_Err;
    ASSERT_EQ(Run(Fleet("restore", {phone, "--ports", Ports(), "--run", "change"})), 0) << m_Err;
    EXPECT_EQ(Dump(phone), original);
}

}  // namespace
}  // namespace zentavo

#endif  // ZENTAVO_CLI_PATH
