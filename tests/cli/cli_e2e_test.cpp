// zentavo-cli as a script would run it: against a simulated board on a pty,
// checking exit statuses, messages and files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board_values.h"
#include "params/cp1251.h"
#include "sim_commands_settings.h"
#include "sim_controller.h"
#include "sim_server.h"
#include "storage/profile.h"
#include "params/value_format.h"
#include "storage/settings_file.h"
#include "support/pty.h"

#ifdef ZENTAVO_CLI_PATH

namespace zentavo {
namespace {

// What one run of the tool left behind: its exit status and everything it wrote to standard error.
// Standard output is not kept here; a test that wants it passes Cli a file and reads that file
// itself.
struct Outcome {
    // No process can exit with -1, since an exit status is 0 to 255, so this value matches none of
    // the statuses the tests expect.
    int status = -1;
    std::string err;
};

// Makes one word of a shell command out of any text. Inside single quotes the shell takes every
// character as it stands, so only the quote itself needs care: it closes the quoting, adds an
// escaped quote and opens it again. The text a'b becomes 'a'\''b'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Gives the file's exact bytes: binary mode leaves CR LF and Windows-1251 text untouched for the
// comparisons. A file that cannot be opened gives an empty string, so an empty result does not
// prove that the file is there.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The paths handed out by Temp in the running case, emptied by TearDown. There is no lock, so no
// two threads may call Temp, or Cli which uses it, at the same time. A path can be listed more
// than once; removing it a second time fails and that result is ignored.
std::vector<std::string>& TempFiles() {
    static std::vector<std::string> files;
    return files;
}

// A file name of this process (ctest runs the cases side by side), removed
// after the case.
std::string Temp(const char* name) {
    // Only the name is made, not the file. The same name gives the same path within a process, so
    // a test may call Temp again to reach a file it wrote, or use a new name for a file that must
    // be missing.
    std::string path = ::testing::TempDir() + "zentavo_cli_" + std::to_string(::getpid()) + "_" + name;
    TempFiles().push_back(path);
    return path;
}

// Runs the tool (bounded by `timeout`), standard output to `out` when given.
Outcome Cli(const std::vector<std::string>& args, const std::string& out = "/dev/null") {
    // Every run in this process shares this one file and the shell truncates it at each start, so
    // the text has to be read before the next run and two runs must not overlap.
    const std::string errPath = Temp("stderr.txt");
    // When the limit is reached, timeout ends the tool and itself exits with 124, so a hang shows
    // up as a wrong status instead of blocking the suite.
    std::string cmd = "timeout 60 " + Quote(ZENTAVO_CLI_PATH);
    for (const auto& a : args) cmd += " " + Quote(a);
    cmd += " >" + Quote(out) + " 2>" + Quote(errPath);
    const int raw = std::system(cmd.c_str());
    Outcome o;
    // std::system returns a wait status, not an exit status: the exit code has to be unpacked, and
    // it is only meaningful when the shell ended normally.
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.err = ReadAll(errPath);
    return o;
}

// Each case gets a fresh fixture and so its own simulated board, started before the body and
// stopped before the files are removed. Within a case the board's image, faults and request log
// carry over from one run of the tool to the next, so cases reset what the next step must not see.
class CliE2E : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_Sim.Start()) << m_Sim.m_Message; }
    void TearDown() override {
        m_Sim.Stop();
        for (const auto& f : TempFiles()) std::remove(f.c_str());
        TempFiles().clear();
    }
    // Puts the simulated board's port and a reply timeout in front of a command. The caller's
    // arguments follow, so they may start with further options, as in On({"--direct",
    // "read-all"}).
    std::vector<std::string> On(std::vector<std::string> args) {
        std::vector<std::string> a = {"--port", m_Sim.SlavePath(), "--timeout", "150"};
        a.insert(a.end(), args.begin(), args.end());
        return a;
    }
    sim::SimServer m_Sim;
};

TEST_F(CliE2E, ReadAllWritesTheBoardsSettingsFile) {
    m_Sim.WithBoard([](sim::SimBoard& b) { test::FillNonDefault(b.m_Image); });
    // The expected text is made from the board's own image before the tool runs, so it owes
    // nothing to what the tool reads.
    SettingsImage board = m_Sim.Board().m_Image;
    const std::string want = SettingsText(board);
    // to a file, through the system block
    const Outcome o = Cli(On({"read-all", "-o", Temp("cli_read_all.dat")}));
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(ReadAll(Temp("cli_read_all.dat")), want);
    EXPECT_NE(o.err.find("Данные считаны из модема"), std::string::npos) << o.err;
    // to standard output, directly
    const Outcome d = Cli(On({"--direct", "read-all"}), Temp("cli_stdout.dat"));
    EXPECT_EQ(d.status, 0) << d.err;
    // Equality with the whole file also shows that messages go to standard error: a single extra
    // line on standard output would break it.
    EXPECT_EQ(ReadAll(Temp("cli_stdout.dat")), want);
}

TEST_F(CliE2E, WriteAllAndOneBlockFromAFile) {
    SettingsImage wanted;
    test::FillNonDefault(wanted);
    const std::string path = Temp("cli_write_all.dat");
    ASSERT_TRUE(CSettingsFile(wanted).WriteSettingsText(path));
    Outcome o = Cli(On({"--direct", "write-all", path}));
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.err.find("Данные записаны в модем"), std::string::npos) << o.err;
    // FillNonDefault puts 720 at offset 0, where the defaults hold 1440, so finding 720 on the
    // board means that the write arrived. The next check compares a byte far from the start, which
    // a write that stopped early would miss.
    EXPECT_EQ(m_Sim.Board().m_Image.U16(0), 720);
    EXPECT_EQ(m_Sim.Board().m_Image.m_Data[1311], wanted.m_Data[1311]);

    // Drops the requests of write-all, so that the log below holds only those of the single-block
    // write.
    m_Sim.ClearLog();
    o = Cli(On({"write", "7", path}));
    EXPECT_EQ(o.status, 0) << o.err;
    const auto log = m_Sim.RequestLog();
    ASSERT_EQ(log.size(), 1u);
    // Block 7 is written with command 31 and read with 32, as the profile case shows. Without
    // --direct the request goes through the system block, hence the wrapping checked next.
    EXPECT_EQ(log[0].m_Command, 31);
    EXPECT_TRUE(log[0].m_Wrapped);
}

TEST_F(CliE2E, ProfilesLimitTheBlocksRead) {
    const std::string prof = Temp("cli.prof");
    {
        // The inner scope closes the stream, so the profile is on disk before the tool opens it.
        std::ofstream f(prof, std::ios::binary);
        f << ProfileText({1, 7});
    }
    Outcome o = Cli(On({"--profile", "7", "--profile-file", prof, "read-all"}));
    EXPECT_EQ(o.status, 0) << o.err;
    std::vector<int> codes;
    for (const auto& e : m_Sim.RequestLog()) codes.push_back(e.m_Command);
    // The profile lists block numbers while the log records read commands: block 1 is read with
    // command 2 and block 7 with 32. The 7 after --profile is the profile's number and has nothing
    // to do with block 7.
    EXPECT_EQ(codes, (std::vector<int>{2, 32}));
    m_Sim.ClearLog();
    o = Cli(On({"--profile", "4", "read-all"}));  // the Ethernet board's blocks
    EXPECT_EQ(o.status, 0) << o.err;
    codes.clear();
    for (const auto& e : m_Sim.RequestLog()) codes.push_back(e.m_Command);
    // The comparison covers order as well as content, and the codes do not rise steadily: 44
    // follows 82. Sorting either side would lose that check.
    EXPECT_EQ(codes, (std::vector<int>{2, 30, 82, 44, 86, 67, 88, 68}));
    // A profile file that is named but missing is a file error, status 1, not a usage error.
    EXPECT_EQ(Cli(On({"--profile", "7", "--profile-file", Temp("none.prof"), "read-all"})).status, 1);
}

// Walks through the statuses in one case: 1 for a file, 2 for usage, 3 for the port, 4 for a
// failed exchange and 5 for an error code from the board. The steps share one board, so each must
// undo the trouble it set up before the next begins.
TEST_F(CliE2E, ExitStatusesTellWhatWentWrong) {
    // A settings file that cannot be read: nothing is sent.
    Outcome o = Cli(On({"write-all", Temp("no_such_settings.dat")}));
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("Ошибка чтения из файла"), std::string::npos) << o.err;
    // This must come before any step that talks to the board, because the count covers the whole
    // case so far.
    EXPECT_EQ(m_Sim.RequestCount(), 0u);
    // Usage.
    EXPECT_EQ(Cli({"read-all"}).status, 2);
    EXPECT_EQ(Cli(On({"read", "224"})).status, 2);  // a heading: no read command
    EXPECT_EQ(Cli(On({"write", "11", Temp("x.dat")})).status, 1);  // file first, then the block
    // A port that does not exist.
    EXPECT_EQ(Cli({"--port", "/dev/zentavo-no-such-port", "read-all"}).status, 3);
    // A board error code: the confirmation still comes.
    m_Sim.WithBoard([](sim::SimBoard& b) { sim::SetErrorOnCommand(b, 0, 7); });
    o = Cli(On({"control", "restart-modem"}));
    EXPECT_EQ(o.status, 5);
    EXPECT_NE(o.err.find("Ошибка выполнения команды"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("Команда передана в модем"), std::string::npos) << o.err;
    // A reply for another TCP connection stops the job and says why.
    m_Sim.WithBoard([](sim::SimBoard& b) {
        // Replaces the error set for the restart command. The board keeps its state between runs,
        // and an error left in place could give this step another status than 4.
        sim::SetErrorOnCommand(b, -1, 0);
        sim::SetWrongIndex(b, true);
    });
    o = Cli(On({"read", "225"}));
    EXPECT_EQ(o.status, 4);
    EXPECT_NE(o.err.find("Несовпадение индексов"), std::string::npos) << o.err;
    m_Sim.WithBoard([](sim::SimBoard& b) { sim::SetWrongIndex(b, false); });
    // A board that does not answer.
    sim::SimFaults f;
    // Here -1 silences the board, while 0 leaves it answering; the tables in the later cases use
    // the same two values.
    f.m_NoReply = -1;
    m_Sim.SetFaults(f);
    EXPECT_EQ(Cli(On({"read", "1"})).status, 4);
}

// With --simulate the tool brings its own board, so no --port is given and the fixture's board
// takes no part. Loading a file, reading everything and dumping the board must give back the same
// bytes, which shows that reading changes nothing on the board.
TEST_F(CliE2E, SimulatedBoardStartsFromAFileAndDumpsWhatItHolds) {
    SettingsImage start;
    test::FillNonDefault(start);
    const std::string in = Temp("cli_sim_in.dat");
    const std::string dump = Temp("cli_sim_dump.dat");
    ASSERT_TRUE(CSettingsFile(start).WriteSettingsText(in));
    const Outcome o = Cli({"--simulate", "--sim-settings", in, "--sim-dump", dump, "--sim-kind",
                           "gsm", "--profile", "1", "read-all", "-o", Temp("cli_sim_read.dat")});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(ReadAll(dump), ReadAll(in));
    EXPECT_EQ(Cli({"--simulate", "--sim-settings", Temp("nothing.dat"), "read-all"}).status, 1);
}

// Production mode from a script: a GSM board behind the controller, the log
// line, and the exit status of every ending.
TEST_F(CliE2E, ProduceSetsUpTheBoardLogsItAndTellsHowItEnded) {
    SettingsImage wanted;
    test::FillNonDefault(wanted);
    const std::string settings = Temp("cli_produce.dat");
    ASSERT_TRUE(CSettingsFile(wanted).WriteSettingsText(settings));
    const std::string log = Temp("cli_prod_log.txt");
    const std::string out = Temp("cli_prod_stdout.txt");
    m_Sim.WithBoard([](sim::SimBoard& b) {
        sim::SetBoardKind(b, sim::BoardKind::Gsm);
        b.m_Serial = 31337;
    });
    Outcome o = Cli(On({"produce", settings, "--log", log}), out);
    EXPECT_EQ(o.status, 0) << o.err;
    // The serial number is padded to ten digits, 31337 becoming 0000031337. Standard output gets
    // UTF-8 and a bare LF, while the log line checked below is Windows-1251 with CR LF.
    EXPECT_EQ(ReadAll(out), "0000031337\tПлата настроена\n");
    EXPECT_NE(o.err.find("Данные записаны в модем"), std::string::npos) << o.err;
    const std::string line = ReadAll(log);
    // The line is 48 bytes: 19 characters and a tab, ten digits and a tab, then the 15 letters and
    // spaces of the result, one byte each in Windows-1251, and CR LF. Later the length is used to
    // step over this line.
    EXPECT_EQ(line.size(), 20u + 11 + 15 + 2) << line;
    EXPECT_NE(line.find("\t0000031337\t" + Utf8ToCp1251("Плата настроена") + "\r\n"),
              std::string::npos);
    std::vector<int> writes;
    // The log also holds requests that are not settings writes. A write has 0x55 in the low seven
    // bits of its function and the top bit of its flags set; the 0x7F mask lets the function's own
    // top bit be either value.
    for (const auto& e : m_Sim.RequestLog())
        if ((e.m_Function & 0x7F) == 0x55 && (e.m_Flags & 0x80)) writes.push_back(e.m_Command);
    // The full sequence of write commands in the order sent. It does not rise throughout, as 36
    // comes after 63, so a change in the order of the blocks fails here too.
    EXPECT_EQ(writes, (std::vector<int>{1, 3, 21, 23, 27, 29, 31, 33, 35, 53, 59, 61, 63, 36, 46,
                                        38, 41, 43, 66, 88, 47}));
    EXPECT_EQ(m_Sim.Board().m_Image.U16(0), 720);

    // Replies without the reply bit are not taken in production mode.
    sim::SimFaults f;
    f.m_NoReplyBit = -1;
    m_Sim.SetFaults(f);
    o = Cli(On({"produce", settings, "--log", log}), out);
    EXPECT_EQ(o.status, 6) << o.err;
    // The board's serial is still 31337, but a run that fails prints zeros in its place.
    EXPECT_EQ(ReadAll(out), "0000000000\tОшибка при настройке\n");
    EXPECT_NE(o.err.find("Плата расширения \"GSM модем\" не найдена"), std::string::npos) << o.err;
    // The log is appended to, so the second line starts at line.size(); 19 more characters lead to
    // its first tab, position 48 + 19 = 67. If nothing had been added, substr would throw and the
    // case would fail.
    EXPECT_EQ(ReadAll(log).substr(line.size() + 19),
              "\t0000000000\t" + Utf8ToCp1251("Ошибка при настройке") + "\r\n");

    // A board error on the second write.
    f = {};
    f.m_WriteErrorAt = 2;
    m_Sim.SetFaults(f);
    EXPECT_EQ(Cli(On({"produce", settings, "--log", log})).status, 5);
    // The board's replies arrive cut short: the serial number is lost, then a write.
    f = {};
    f.m_CutShort = -1;
    m_Sim.SetFaults(f);
    EXPECT_EQ(Cli(On({"produce", settings, "--log", log})).status, 4);
    m_Sim.SetFaults({});
    // A settings file that cannot be read: nothing is sent.
    m_Sim.ClearLog();
    o = Cli(On({"produce", Temp("no_such_production.dat"), "--log", log}));
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("Ошибка чтения из файла"), std::string::npos) << o.err;
    EXPECT_EQ(m_Sim.RequestCount(), 0u);
    // No port; a usage error.
    EXPECT_EQ(Cli({"--port", "/dev/zentavo-no-such-port", "produce", settings, "--log", log}).status, 3);
    EXPECT_EQ(Cli(On({"produce", settings, "--log"})).status, 2);
    const std::string lines = ReadAll(log);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 5);  // one line a run that sent
}

TEST_F(CliE2E, WriteVerifyFindsAValueTheBoardKeptAndSaysSoWithItsOwnStatus) {
    SettingsImage wanted;
    test::FillNonDefault(wanted);
    const std::string path = Temp("cli_verify.dat");
    ASSERT_TRUE(CSettingsFile(wanted).WriteSettingsText(path));
    // A board that takes everything.
    Outcome o = Cli(On({"write-all", "--verify", path}));
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.err.find("Данные записаны в модем"), std::string::npos) << o.err;
    // Standard error is no terminal here: no progress line.
    EXPECT_EQ(o.err.find('\r'), std::string::npos) << o.err;
    // One that acknowledges the first write and keeps its old value.
    m_Sim.WithBoard([](sim::SimBoard& b) { b.m_Image.SetU16(0, 1440); });
    // The period sits at offset 0, in block 1, the first one written. With 1440 on the board and
    // 720 in the file, a first write that is acknowledged but not stored leaves a difference for
    // the read-back to find.
    sim::SimFaults f;
    f.m_KeepOld = 1;
    m_Sim.SetFaults(f);
    o = Cli(On({"write-all", "--verify", path}));
    EXPECT_EQ(o.status, 7) << o.err;
    EXPECT_NE(o.err.find("Период перезапуска модема: записано \"720\", считано \"1440\""),
              std::string::npos) << o.err;
    // The success message must be absent: every write was acknowledged, yet the run did not
    // succeed.
    EXPECT_EQ(o.err.find("Данные записаны в модем"), std::string::npos) << o.err;
    // Without --verify the same board passes, as before.
    m_Sim.SetFaults(f);
    // This run must leave 1440 on the board. Had it stored 720, the old value kept in the next run
    // would equal the wanted one and --verify would find nothing.
    EXPECT_EQ(Cli(On({"write-all", path})).status, 0);
    m_Sim.SetFaults(f);
    EXPECT_EQ(Cli(On({"write", "1", "--verify", path})).status, 7);
    // Verifying only makes sense after a write, so the option on a read is a usage error.
    EXPECT_EQ(Cli(On({"read-all", "--verify"})).status, 2);
}

TEST_F(CliE2E, ProduceWithVerifyFailsABoardThatKeptAnOldValue) {
    SettingsImage wanted;
    test::FillNonDefault(wanted);
    const std::string settings = Temp("cli_produce_verify.dat");
    ASSERT_TRUE(CSettingsFile(wanted).WriteSettingsText(settings));
    const std::string log = Temp("cli_prod_verify_log.txt");
    const std::string out = Temp("cli_prod_verify_stdout.txt");
    m_Sim.WithBoard([](sim::SimBoard& b) {
        sim::SetBoardKind(b, sim::BoardKind::Gsm);
        b.m_Serial = 31337;
    });
    Outcome o = Cli(On({"produce", "--verify", settings, "--log", log}), out);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(ReadAll(out), "0000031337\tПлата настроена\n");
    // The good run above left 720 on the board, the very value the file holds. Putting 1440 back
    // gives the board an old value that differs, without which keeping it could not be noticed.
    m_Sim.WithBoard([](sim::SimBoard& b) { b.m_Image.SetU16(0, 1440); });
    sim::SimFaults f;
    f.m_KeepOld = 1;
    m_Sim.SetFaults(f);
    o = Cli(On({"produce", "--verify", settings, "--log", log}), out);
    EXPECT_EQ(o.status, 7) << o.err;
    // A failed check is reported on standard output like other failed runs, with zeros for the
    // serial number; the status 7 and the message tell it apart.
    EXPECT_EQ(ReadAll(out), "0000000000\tОшибка при настройке\n");
    EXPECT_NE(o.err.find("Период перезапуска модема: записано \"720\", считано \"1440\""),
              std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("Данные записаны в модем"), std::string::npos) << o.err;
}

TEST_F(CliE2E, AForeignFileIsRefusedBeforeTheLineIsTouched) {
    const std::string junk = Temp("cli_junk.dat");
    {
        // The length is given because the text contains zero bytes; built from the bare literal,
        // the string would end at the first one.
        std::ofstream(junk, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0[x]", 12);
    }
    const std::string empty = Temp("cli_empty.dat");
    { std::ofstream(empty, std::ios::binary); }
    // This one is well-formed text with a key the tool knows, but under a section its settings
    // files do not use for it. A familiar key alone must not be enough to pass.
    const std::string other = Temp("cli_other.dat");
    { std::ofstream(other, std::ios::binary) << "[General]\r\nModemRestartPeriodMinutes=5\r\n"; }
    for (const std::string& path : {junk, empty, other}) {
        SCOPED_TRACE(path);
        // The group command takes a phone list before the settings file, so its arguments are
        // built separately. phones.txt is never created, and the complaint about the settings file
        // must appear all the same.
        for (const char* command : {"write-all", "group"}) {
            const std::vector<std::string> args =
                std::string(command) == "group"
                    ? std::vector<std::string>{"group", Temp("phones.txt"), path}
                    : std::vector<std::string>{command, path};
            const Outcome o = Cli(On(args));
            EXPECT_EQ(o.status, 1) << o.err;
            EXPECT_NE(o.err.find("Файл " + path + " не является файлом настроек модема"),
                      std::string::npos) << o.err;
        }
        EXPECT_EQ(Cli(On({"write", "1", path})).status, 1);
        EXPECT_EQ(Cli({"diff", path, path}).status, 1);
    }
    // The log is not cleared anywhere in this case, so zero covers every command and every file
    // above.
    EXPECT_EQ(m_Sim.RequestCount(), 0u);
}

// A value no board can hold would reach the board as another value: the
// file is refused with the key, its value and what is allowed, and the line
// is not touched. The same file saved as UTF-8 (with or without its mark)
// writes what its Windows-1251 twin writes.
TEST_F(CliE2E, SettingsValuesAreCheckedAndUtf8FilesReadAsTheirTwins) {
    SettingsImage wanted;
    test::FillNonDefault(wanted);
    const std::string text = SettingsText(wanted);
    // Returns a copy of the good file with one value replaced, so each bad case differs from a
    // valid file in a single line.
    auto with = [&](const std::string& key, const std::string& value) {
        std::string t = text;
        // The line break in front ties the match to a whole key; without it, a longer key with the
        // same ending could match first.
        const std::size_t at = t.find("\r\n" + key + "=");
        // An ASSERT macro returns without a value, which a lambda returning a string does not
        // allow, so EXPECT is used here.
        EXPECT_NE(at, std::string::npos) << key;
        // Skips CR LF, the key and the equals sign. For TCPMode that is 2 + 7 + 1 = 10 characters
        // past the match, and the value runs from there to the next CR.
        const std::size_t from = at + 2 + key.size() + 1;
        t.replace(from, t.find('\r', from) - from, value);
        return t;
    };
    // The period is kept in 16 bits, which hold at most 65535, so 99999999 cannot be stored as it
    // is. The other rows try a sign, letters and a text that its list does not have.
    const struct {
        const char* name;
        std::string bytes;
        std::string says;
    } bad[] = {
        {"above the field", with("ModemRestartPeriodMinutes", "99999999"),
         "ModemRestartPeriodMinutes=99999999"},
        {"negative", with("ModemRestartPeriodMinutes", "-5"), "ModemRestartPeriodMinutes=-5"},
        {"not a number", with("ModemRestartPeriodMinutes", "abc"), "ModemRestartPeriodMinutes=abc"},
        {"unknown list text", with("TCPMode", "Maybe"), "TCPMode=Maybe"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        const std::string path = Temp("cli_bad.dat");
        { std::ofstream(path, std::ios::binary) << c.bytes; }
        const Outcome o = Cli(On({"write-all", path}));
        EXPECT_EQ(o.status, 1) << o.err;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("допустимо"), std::string::npos) << o.err;
    }
    const std::string longBin = Temp("cli_long.bin");
    { std::ofstream(longBin, std::ios::binary) << std::string(5000, '\x5A'); }
    const Outcome l = Cli(On({"write-all", longBin}));
    EXPECT_EQ(l.status, 1) << l.err;
    // The refusal has to name the file's size, 5000 bytes.
    EXPECT_NE(l.err.find("5000"), std::string::npos) << l.err;
    EXPECT_EQ(m_Sim.RequestCount(), 0u);

    const std::string utf8 = Cp1251ToUtf8(text);
    // If the text were plain ASCII, its UTF-8 form would be the same bytes and the twins would
    // prove nothing.
    ASSERT_NE(utf8, text);  // the file holds Cyrillic texts
    const struct {
        const char* name;
        std::string bytes;
    } twins[] = {{"windows-1251", text}, {"utf-8", utf8}, {"utf-8 with its mark", "\xEF\xBB\xBF" + utf8}};
    std::string first;  // what the Windows-1251 file put on the board
    for (const auto& c : twins) {
        SCOPED_TRACE(c.name);
        // Each twin starts from a fresh image. Otherwise a file that wrote nothing would pass on
        // what the previous twin left on the board.
        m_Sim.WithBoard([](sim::SimBoard& b) { b.m_Image = SettingsImage{}; });
        const std::string path = Temp("cli_twin.dat");
        { std::ofstream(path, std::ios::binary) << c.bytes; }
        const Outcome o = Cli(On({"write-all", path}));
        EXPECT_EQ(o.status, 0) << o.err;
        SettingsImage board = m_Sim.Board().m_Image;
        if (first.empty()) first = SettingsText(board);
        EXPECT_EQ(SettingsText(board), first);
        // The twins agreeing with each other is not enough, since they could all have failed in
        // the same way; this ties the result to the value the file holds.
        EXPECT_EQ(board.U16(0), wanted.U16(0));
    }
}

// --json: one document for scripts, in file order, the password masked
// unless asked; the settings file and the tab lines stay the default.
TEST_F(CliE2E, JsonDocumentsOfAReadAndADiff) {
    m_Sim.WithBoard([](sim::SimBoard& b) {
        b.m_Image.SetDefaults();
        // The image stores Windows-1251, so the Cyrillic name is converted on the way in, while
        // the JSON below is expected in UTF-8. Rows 8, 9 and 10 are the server, user name and
        // password of block 7.
        ConvertValue(b.m_Image, ConvertDir::ToImage, 8, Utf8ToCp1251("инет.ru"));
        // The quotes and the backslash are there to be escaped: gsm "a\b" must come out with a
        // backslash before each of the three.
        ConvertValue(b.m_Image, ConvertDir::ToImage, 9, "gsm \"a\\b\"");
        ConvertValue(b.m_Image, ConvertDir::ToImage, 10, "s3cret");
    });
    const std::string out = Temp("cli_json_out.txt");
    Outcome o = Cli(On({"read", "7", "--json"}), out);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(ReadAll(out),
              "{\n"
              "  \"settings\": [\n"
              "    {\n"
              "      \"section\": \"ApnParameters\",\n"
              "      \"key\": \"Server\",\n"
              "      \"value\": \"инет.ru\"\n"
              "    },\n"
              "    {\n"
              "      \"section\": \"ApnParameters\",\n"
              "      \"key\": \"Username\",\n"
              "      \"value\": \"gsm \\\"a\\\\b\\\"\"\n"
              "    },\n"
              "    {\n"
              "      \"section\": \"ApnParameters\",\n"
              "      \"key\": \"Password\",\n"
              "      \"value\": \"••••\"\n"
              "    }\n"
              "  ]\n"
              "}\n");
    o = Cli(On({"read", "7", "--json", "--show-passwords", "-o", Temp("cli_json_file.txt")}));
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(ReadAll(Temp("cli_json_file.txt")).find("\"value\": \"s3cret\"\n"), std::string::npos);
    // read-all: every key of the profile's rows, nothing else on standard output.
    o = Cli(On({"--profile", "1", "read-all", "--json"}), out);
    EXPECT_EQ(o.status, 0) << o.err;
    const std::string all = ReadAll(out);
    // rfind with position 0 can match only at the very start, so a result of 0 means that the text
    // begins with this piece.
    EXPECT_EQ(all.rfind("{\n  \"settings\": [\n    {\n      \"section\": \"Parameters\",\n"
                        "      \"key\": \"ModemRestartPeriodMinutes\",\n      \"value\": \"1440\"\n",
                        0),
              0u)
        << all;
    // The document's last six characters: two spaces, the bracket and LF, then the brace and LF.
    // Anything printed after it would show here.
    EXPECT_EQ(all.substr(all.size() - 6), "  ]\n}\n");
    EXPECT_NE(all.find("\"value\": \"••••\""), std::string::npos);

    SettingsImage a;
    a.SetDefaults();
    SettingsImage b = a;
    ConvertValue(b, ConvertDir::ToImage, 1, "720");
    ConvertValue(b, ConvertDir::ToImage, 10, "s3cret");
    const std::string fa = Temp("cli_json_a.dat");
    const std::string fb = Temp("cli_json_b.dat");
    ASSERT_TRUE(CSettingsFile(a).WriteSettingsText(fa));
    ASSERT_TRUE(CSettingsFile(b).WriteSettingsText(fb));
    // Status 8 means that differences were found and 0 that there were none. The first file's
    // empty password is masked just like s3cret in the second, so the mask does not even tell that
    // one is unset. The second row swaps the files, and the values swap with them.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string document;
    } diffs[] = {
        {{"diff", "--json", fa, fb}, 8,
         "{\n"
         "  \"differences\": [\n"
         "    {\n"
         "      \"section\": \"Parameters\",\n"
         "      \"key\": \"ModemRestartPeriodMinutes\",\n"
         "      \"value1\": \"1440\",\n"
         "      \"value2\": \"720\"\n"
         "    },\n"
         "    {\n"
         "      \"section\": \"ApnParameters\",\n"
         "      \"key\": \"Password\",\n"
         "      \"value1\": \"••••\",\n"
         "      \"value2\": \"••••\"\n"
         "    }\n"
         "  ]\n"
         "}\n"},
        {{"diff", "--json", "--show-passwords", fb, fa}, 8,
         "{\n"
         "  \"differences\": [\n"
         "    {\n"
         "      \"section\": \"Parameters\",\n"
         "      \"key\": \"ModemRestartPeriodMinutes\",\n"
         "      \"value1\": \"720\",\n"
         "      \"value2\": \"1440\"\n"
         "    },\n"
         "    {\n"
         "      \"section\": \"ApnParameters\",\n"
         "      \"key\": \"Password\",\n"
         "      \"value1\": \"s3cret\",\n"
         "      \"value2\": \"\"\n"
         "    }\n"
         "  ]\n"
         "}\n"},
        {{"diff", "--json", fa, fa}, 0, "{\n  \"differences\": []\n}\n"},
    };
    for (const auto& c : diffs) {
        o = Cli(c.args, out);
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_EQ(ReadAll(out), c.document);
    }
    // The board against a file: the board's value first.
    m_Sim.WithBoard([](sim::SimBoard& bd) { bd.m_Image.SetU16(0, 99); });
    o = Cli(On({"--profile", "1", "diff", "--board", "--json", fa}), out);
    EXPECT_EQ(o.status, 8) << o.err;
    // Only a fragment is looked for, because the board still holds the server, user name and
    // password set at the start of the case and the document lists more than the period.
    EXPECT_NE(ReadAll(out).find("\"value1\": \"99\",\n      \"value2\": \"1440\"\n"),
              std::string::npos)
        << ReadAll(out);
}

TEST_F(CliE2E, DiffOfTwoFilesAndOfTheBoardAgainstAFile) {
    SettingsImage a;
    a.SetDefaults();
    SettingsImage b = a;
    ConvertValue(b, ConvertDir::ToImage, 1, "720");
    ConvertValue(b, ConvertDir::ToImage, 10, "s3cret");
    const std::string fa = Temp("cli_diff_a.dat");
    const std::string fb = Temp("cli_diff_b.dat");
    ASSERT_TRUE(CSettingsFile(a).WriteSettingsText(fa));
    ASSERT_TRUE(CSettingsFile(b).WriteSettingsText(fb));
    const std::string out = Temp("cli_diff_out.txt");

    Outcome o = Cli({"diff", fa, fb}, out);
    EXPECT_EQ(o.status, 8) << o.err;
    // Four columns parted by tabs: section, key, the first file's value and the second's. A hidden
    // password still gets its line, so the change is seen though the values are not.
    EXPECT_EQ(ReadAll(out), "Parameters\tModemRestartPeriodMinutes\t1440\t720\n"
                            "ApnParameters\tPassword\t••••\t••••\n");
    o = Cli({"diff", "--show-passwords", fa, fb}, out);
    EXPECT_EQ(o.status, 8) << o.err;
    EXPECT_NE(ReadAll(out).find("ApnParameters\tPassword\t\ts3cret\n"), std::string::npos);
    o = Cli({"diff", fa, fa}, out);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(ReadAll(out), "");
    EXPECT_EQ(Cli({"diff", fa}).status, 2);
    EXPECT_EQ(Cli({"diff", fa, Temp("no_such.dat")}).status, 1);

    // The board holds the defaults but for the period: the board's value first.
    m_Sim.WithBoard([](sim::SimBoard& bd) {
        bd.m_Image.SetDefaults();
        bd.m_Image.SetU16(0, 99);
    });
    o = Cli(On({"--profile", "1", "diff", "--board", fa}), out);
    EXPECT_EQ(o.status, 8) << o.err;
    // SetDefaults above made the board equal to the file in everything but the period, so here the
    // whole output can be compared.
    EXPECT_EQ(ReadAll(out), "Parameters\tModemRestartPeriodMinutes\t99\t1440\n");
    EXPECT_EQ(Cli(On({"--profile", "1", "diff", "--board", Temp("no_such.dat")})).status, 1);
}

// The settings file as each kind of standard output gets it: the file's
// own Windows-1251 bytes wherever it is redirected ("-o -" too), UTF-8 on
// a terminal. The board holds Cyrillic text, so the two differ.
TEST_F(CliE2E, SettingsTextIsUtf8OnATerminalAndTheFilesBytesElsewhere) {
    const std::string redirected = Temp("read1_out.dat"), dash = Temp("read1_dash.dat"),
                      named = Temp("read1_named.dat");
    ASSERT_EQ(Cli(On({"read", "1"}), redirected).status, 0);
    const std::string bytes = ReadAll(redirected);
    ASSERT_NE(bytes.find("\r\n"), std::string::npos);
    // Without a byte above 0x7F the Windows-1251 and UTF-8 forms would be identical, and the
    // terminal part below could not tell them apart.
    ASSERT_TRUE(std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; }));
    EXPECT_EQ(Cli(On({"read", "1", "-o", "-"}), dash).status, 0);
    EXPECT_EQ(ReadAll(dash), bytes);
    EXPECT_EQ(Cli(On({"read", "1", "-o", named})).status, 0);
    EXPECT_EQ(ReadAll(named), bytes);

    test::Pty pty;
    ASSERT_FALSE(pty.path.empty());
    termios raw{};
    // The modes belong to the terminal device, not to this descriptor, so they also hold when the
    // shell opens the same terminal by its path.
    ASSERT_EQ(::tcgetattr(pty.slave, &raw), 0);
    ::cfmakeraw(&raw);  // the bytes as written: no CR added before LF
    ASSERT_EQ(::tcsetattr(pty.slave, TCSANOW, &raw), 0);
    // The empty text stands for no -o at all; both ways must be treated as writing to the
    // terminal.
    for (const char* output : {"", "-"}) {
        std::vector<std::string> args = On({"read", "1"});
        if (*output) args.insert(args.end(), {"-o", output});
        Outcome o;
        std::atomic<bool> ended{false};
        // The tool runs on its own thread because Cli returns only when it has ended, and a full
        // terminal buffer would keep it from ending. This thread makes no Temp or Cli call
        // meanwhile, as those share the file list.
        std::thread run([&] {
            o = Cli(args, pty.path);
            ended = true;
        });
        // Read while it writes: a terminal holds only so much.
        std::string shown;
        for (;;) {
            char buf[4096];
            // The loop relies on this read coming back when nothing is waiting; a read that
            // blocked would never let it look at the flag.
            const ssize_t n = ::read(pty.master, buf, sizeof buf);
            if (n > 0) shown.append(buf, static_cast<std::size_t>(n));
            else if (ended) break;
            else std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The outcome is written by the other thread and may be read only after the join.
        run.join();
        EXPECT_EQ(o.status, 0) << o.err;
        // Only the encoding differs on a terminal: the CR LF line ends of the file are still
        // expected.
        EXPECT_EQ(shown, Cp1251ToUtf8(bytes)) << output;
    }
    EXPECT_FALSE(std::ifstream("-").good());  // "-o -" made no file named "-"
}

// --quiet leaves the errors alone.
TEST_F(CliE2E, QuietLeavesOnlyErrors) {
    // The first two rows compare standard error as a whole, so --quiet has to leave it empty. The
    // third checks only the start, since a hint follows the error text.
    const struct {
        bool quiet;
        bool silentBoard;
        int status;
        const char* err;
    } cases[] = {
        {false, false, 0, "Данные считаны из модема\n"},
        {true, false, 0, ""},
        {true, true, 4, "Too few bytes read"},
    };
    for (const auto& c : cases) {
        sim::SimFaults f;
        f.m_NoReply = c.silentBoard ? -1 : 0;
        m_Sim.SetFaults(f);
        std::vector<std::string> args = On({"read-all"});
        if (c.quiet) args.push_back("--quiet");
        const Outcome o = Cli(args);
        EXPECT_EQ(o.status, c.status) << o.err;
        if (c.status == 0) EXPECT_EQ(o.err, c.err);
        else EXPECT_EQ(o.err.rfind(c.err, 0), 0u) << o.err;
    }
}

// A forked child holding a port the way another program would (open and
// locked) until it is killed.
pid_t HoldPort(const std::string& path) {
    // The caller has to kill and reap the child, which never ends by itself once it has the port.
    // If fork fails, -1 is returned and no child exists.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // O_NOCTTY keeps the terminal from becoming the child's controlling terminal.
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
        // _exit leaves without running the exit handlers and stream flushes copied from the test
        // process.
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
        for (;;) ::pause();
    }
    return pid;
}

// Each common failure: its own text as before, then one line saying what
// to try.
TEST_F(CliE2E, CommonFailuresEndWithAHint) {
    const std::string missing = Temp("no-such-port");
    // For most rows err is the full end of standard error. In the busy row it stops just before
    // the holder's process number, which is known only once the child has been started.
    const struct {
        std::vector<std::string> args;
        bool silentBoard;
        bool holdPort;
        int status;
        std::string err;
    } cases[] = {
        {On({"read", "1"}), true, false, 4,
         "Too few bytes read\n"
         "Подсказка: плата не ответила - проверьте её адрес (--address, --through), подключение "
         "(--direct - напрямую, без него - через системный блок) и скорость (--baud)\n"},
        {{"--port", missing, "read-all"}, false, false, 3,
         "CreateFile " + missing + " failed with error 2 No such file or directory\n"
         "Подсказка: устройства " + missing + " нет; подключённые порты: ls /dev/serial/by-id/ "
         "(или ls /dev/ttyUSB* /dev/ttyACM*)\n"},
        {{"--port", "/dev/null", "read-all"}, false, false, 3,
         "GetCommState failed with error 25 Inappropriate ioctl for device\n"
         "Подсказка: /dev/null - не последовательный порт; укажите в --port устройство порта "
         "(например /dev/ttyUSB0)\n"},
        {On({"read-all"}), false, true, 3, "Подсказка: порт " + m_Sim.SlavePath() + " занят процессом "},
    };
    for (const auto& c : cases) {
        sim::SimFaults f;
        f.m_NoReply = c.silentBoard ? -1 : 0;
        m_Sim.SetFaults(f);
        pid_t holder = 0;
        if (c.holdPort) {
            holder = HoldPort(m_Sim.SlavePath());
            // Gives the child time to open and lock the port; a tool that got there first would
            // find it free.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        const Outcome o = Cli(c.args);
        // A failed fork leaves -1 here, and kill with -1 would signal every process this user may
        // signal. Waiting after the kill reaps the child, so it is gone before the next step.
        if (holder > 0) {
            ::kill(holder, SIGKILL);
            ::waitpid(holder, nullptr, 0);
        }
        EXPECT_EQ(o.status, c.status) << o.err;
        if (!c.holdPort) {
            EXPECT_TRUE(o.err.ends_with(c.err)) << o.err;
            continue;
        }
        // Busy: the holder named by its number (and name when /proc tells it).
        EXPECT_NE(o.err.find("failed with error 16"), std::string::npos) << o.err;
        // The number must follow the hint directly, which shows that the tool named this very
        // process and not just some holder.
        EXPECT_NE(o.err.find(c.err + std::to_string(holder)), std::string::npos) << o.err;
    }
}

// --profile auto finds the board as production does and takes its kind's
// profile: through the simulated controller's slot table, or a lone board
// answering the board check on its own. A board production cannot name is
// refused before any settings command is sent.
TEST_F(CliE2E, ProfileAutoTakesTheProfileOfTheBoardFound) {
    // Each row gives the board's kind and whether it stands alone, then the status and the start
    // of standard error. The wifi row ends with 6, the status production gives when its board is
    // not found.
    const struct {
        const char* kind;
        bool lone;
        int status;
        const char* said;
    } cases[] = {
        {"gsm", false, 0, "--profile auto: профиль 1 (GSM модем Ostrel)\n"},
        {"ethernet", false, 0, "--profile auto: профиль 4 (Плата Ethernet)\n"},
        {"gsm", true, 0, "--profile auto: профиль 1 (GSM модем Ostrel)\n"},
        {"wifi", false, 6, "--profile auto: плата не найдена ни через системный блок, ни напрямую\n"},
    };
    for (const auto& c : cases) {
        // A server of its own for each row, because the options are fixed at the start and the
        // fixture's board is already running. For the same reason the arguments are built here and
        // not by On, which would name the fixture's port.
        sim::SimServer server;
        sim::SimOptions opt;
        // Without a system address there is no controller to ask, so the board has to be found by
        // its own answer.
        if (c.lone) opt.m_SystemAddr = 0;
        ASSERT_TRUE(server.Start(opt)) << server.m_Message;
        sim::BoardKind kind = sim::BoardKind::Universal;
        ASSERT_TRUE(sim::ParseBoardKind(c.kind, kind));
        server.WithBoard([&](sim::SimBoard& b) {
            sim::SetBoardKind(b, kind);
            // The slot table reports this text, so it has to change together with the kind;
            // otherwise the controller would describe another board than the one fitted.
            b.m_SlotText = sim::SlotTextOfKind(kind);
        });
        std::vector<std::string> args = {"--port", server.SlavePath(), "--timeout", "150",
                                          "--profile", "auto", "read-all"};
        if (c.lone) args.insert(args.begin(), "--direct");
        const std::string out = Temp("auto.dat");
        const Outcome o = Cli(args, out);
        server.Stop();
        EXPECT_EQ(o.status, c.status) << c.kind << ": " << o.err;
        EXPECT_EQ(o.err.rfind(c.said, 0), 0u) << c.kind << ": " << o.err;
        // Only the blocks the kind knows were asked for: no refusal.
        EXPECT_EQ(o.err.find("Неизвестная/запрещенная команда"), std::string::npos) << o.err;
        if (c.status == 0) {
            EXPECT_NE(ReadAll(out).find("ModemRestartPeriodMinutes="), std::string::npos);
        }
    }
}

// list needs no line: every group with its number, commands and profiles,
// then the profiles and the control commands.
TEST_F(CliE2E, ListTellsTheGroupsProfilesAndControlCommands) {
    const std::string out = Temp("list.txt");
    const Outcome o = Cli({"list"}, out);
    EXPECT_EQ(o.status, 0) << o.err;
    const std::string text = ReadAll(out);
    // Columns are the number, the commands, the profiles and the title. Group 11 can only be read,
    // and 224 shows a dash for its commands, which is why reading it is a usage error in the exit
    // status case.
    for (const char* line : {"1\tread,write\t0 1 2 3 4 5 6\tПериод перезапуска модема\n",
                             "11\tread\t0 1 2 3\tТекущий IP-адрес\n",
                             "73\tread,write\t0 4\tПараметры для настройки Ethernet\n",
                             "224\t-\t0 2\t", "4\tПлата Ethernet\n", "\nrestart-tcp-client\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_EQ(m_Sim.RequestCount(), 0u);
}

}  // namespace
}  // namespace zentavo

#endif
