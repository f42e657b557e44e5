// The command line of zentavo-cli.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli.h"
#include "command_table.h"

namespace zentavo::cli {
namespace {

// One command line and its expected outcome. `command` is compared only when `ok` is true; in
// refused rows Command::None merely fills the field.
struct ArgCase {
    std::vector<std::string> args;
    bool ok;
    Command command;
};

// Sorts whole command lines into accepted and refused. Refused rows need only some message here;
// UsageErrorsSayExactlyWhy pins the wording. Most refused rows name a port or --simulate, so that
// the missing port is not what refuses them. Keep that when adding a row, or it may pass for the
// wrong reason.
TEST(CliArgs, CommandsAndTheirArguments) {
    // The numeric rows sit on the edges of the ranges. 4294967295 is the largest 32-bit unsigned
    // value and is accepted for --wait-connect, while 4294967296 is refused there and for
    // --address. Zero is a valid --wait-answer but not a valid --timeout, --max-passes or group
    // number. Options may stand before or after the command, and --help is accepted even with an
    // unknown word behind it.
    const std::vector<ArgCase> cases = {
        {{"--port", "/dev/ttyUSB0", "read-all"}, true, Command::ReadAll},
        {{"read-all", "--port", "/dev/x", "-o", "out.dat"}, true, Command::ReadAll},
        {{"--simulate", "write-all", "f.dat"}, true, Command::WriteAll},
        {{"--simulate", "read", "32"}, true, Command::Read},
        {{"--simulate", "write", "7", "f.dat"}, true, Command::Write},
        {{"--simulate", "control", "end-session"}, true, Command::Control},
        {{"--port", "/dev/x", "produce", "f.dat"}, true, Command::Produce},
        {{"--simulate", "produce", "f.dat", "--log", "l.txt"}, true, Command::Produce},
        {{"--help"}, true, Command::Help},
        {{"--port", "/dev/x", "--help", "bogus"}, true, Command::Help},
        // usage errors
        {{}, false, Command::None},
        {{"--simulate"}, false, Command::None},
        {{"read-all"}, false, Command::None},                              // no port
        {{"--simulate", "write-all"}, false, Command::None},               // no file
        {{"--simulate", "read", "x"}, false, Command::None},               // bad GroupId
        {{"--simulate", "read", "0"}, false, Command::None},
        {{"--simulate", "read", "7", "extra"}, false, Command::None},
        {{"--simulate", "control", "reboot"}, false, Command::None},
        {{"--simulate", "frobnicate"}, false, Command::None},
        {{"--simulate", "--baud", "fast", "read-all"}, false, Command::None},
        {{"--simulate", "--baud"}, false, Command::None},
        {{"--simulate", "--timeout", "0", "read-all"}, false, Command::None},
        {{"--simulate", "--address", "4294967296", "read-all"}, false, Command::None},
        {{"--simulate", "--profile", "8", "read-all"}, false, Command::None},
        {{"--simulate", "--profile", "7", "read-all"}, false, Command::None},  // no file
        {{"--simulate", "--profile", "auto", "read-all"}, true, Command::ReadAll},
        // auto identifies the board of a settings command only
        {{"--simulate", "--profile", "auto", "produce", "f.dat"}, false, Command::None},
        {{"--port", "/dev/x", "--profile", "auto", "diff", "--board", "f.dat"}, false,
         Command::None},
        {{"--port", "/dev/x", "--profile", "auto", "group", "p.txt", "f.dat"}, false,
         Command::None},
        {{"--simulate", "--wat", "read-all"}, false, Command::None},
        {{"--simulate", "-o", "x", "write-all", "f"}, false, Command::None},
        {{"--simulate", "produce"}, false, Command::None},                 // no file
        {{"--simulate", "produce", "f.dat", "g.dat"}, false, Command::None},
        {{"--simulate", "--log", "l.txt", "write-all", "f"}, false, Command::None},
        {{"--simulate", "produce", "f.dat", "--log"}, false, Command::None},
        {{"produce", "f.dat"}, false, Command::None},                      // no port
        // the external modem's commands
        // connect dials no number of its own
        {{"--port", "/dev/x", "connect"}, false, Command::None},
        {{"--port", "/dev/x", "connect", "--phone", ""}, false, Command::None},
        {{"--port", "/dev/x", "connect", "--phone", "+7916", "--files", "f", "--wait-answer", "0",
          "--wait-connect", "4294967295"},
         true, Command::Connect},
        {{"--port", "/dev/x", "hangup"}, true, Command::Hangup},
        {{"--port", "/dev/x", "abort", "--wait-answer", "300"}, true, Command::Abort},
        {{"connect"}, false, Command::None},                                   // no port
        {{"--simulate", "connect"}, false, Command::None},                     // a board, not a modem
        {{"--port", "/dev/x", "hangup", "--phone", "1"}, false, Command::None},
        {{"--port", "/dev/x", "read-all", "--files", "f"}, false, Command::None},
        {{"--port", "/dev/x", "read-all", "--wait-answer", "5"}, false, Command::None},
        {{"--port", "/dev/x", "connect", "now"}, false, Command::None},
        {{"--port", "/dev/x", "connect", "--wait-connect", "-1"}, false, Command::None},
        {{"--port", "/dev/x", "connect", "--wait-connect", "4294967296"}, false, Command::None},
        // the group run
        {{"--port", "/dev/x", "group", "phones.txt", "f.dat"}, true, Command::Group},
        {{"--port", "/dev/x", "group", "phones.txt"}, false, Command::None},
        {{"--simulate", "group", "phones.txt", "f.dat"}, false, Command::None},
        {{"--port", "/dev/x", "--max-passes", "0", "group", "p", "f"}, false, Command::None},
        {{"--port", "/dev/x", "--report", "r.csv", "read-all"}, false, Command::None},
        {{"--port", "/dev/x", "--wait-answer", "-1", "group", "p", "f"}, false, Command::None},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        // The joined line names the failing row in the test output, since the loop goes on after a
        // failed expectation.
        SCOPED_TRACE(joined);
        // A fresh Options for each row keeps values parsed from one line from leaking into the
        // next.
        Options o;
        std::string error;
        EXPECT_EQ(ParseArgs(c.args, o, error), c.ok) << error;
        // An accepted line must also select the right command, and a refused one must leave a text
        // to show the user.
        if (c.ok) EXPECT_EQ(o.m_Command, c.command);
        else EXPECT_FALSE(error.empty());
    }
}

// The table's build-time check cannot look at function addresses in every
// build: every command row has what takes its arguments and what runs it.
TEST(CliArgs, CommandRowsHaveTheirFunctions) {
    for (const CommandRow& c : Commands()) {
        // help[0] is read before anything is checked, so each command row needs at least one help
        // entry.
        SCOPED_TRACE(std::string(c.help[0].usage));
        EXPECT_NE(c.run, nullptr);
        // A command with subcommands may leave its own `take` null, because each subcommand row
        // brings one. `run` is required either way, as it sits on the command row alone.
        if (c.subs.empty()) {
            EXPECT_NE(c.take, nullptr);
        }
        for (const SubcommandRow& sub : c.subs) EXPECT_NE(sub.take, nullptr) << sub.word;
    }
}

TEST(CliArgs, OptionsReachTheirFields) {
    Options o;
    std::string error;
    // Gives each option a value different from the others, so that two swapped fields would show.
    // It is an ASSERT because the fields mean nothing after a refused line. --profile 7 comes with
    // --profile-file since 7 is refused without one.
    ASSERT_TRUE(ParseArgs({"--port", "/dev/ttyS3", "--baud", "9600", "--timeout", "250",
                           "--address", "4294967295", "--through", "7", "--direct", "--profile",
                           "7", "--profile-file", "p.prof", "control", "restart-tcp-client"},
                          o, error))
        << error;
    EXPECT_EQ(o.m_Port, "/dev/ttyS3");
    EXPECT_EQ(o.m_Baud, 9600);
    EXPECT_EQ(o.m_TimeOut, 250);
    // 4294967295 is 2^32 - 1, which a signed 32-bit field could not hold; the next number up is
    // refused in CommandsAndTheirArguments.
    EXPECT_EQ(o.m_Address, 4294967295u);
    EXPECT_EQ(o.m_Through, 7u);
    EXPECT_TRUE(o.m_Direct);
    EXPECT_EQ(o.m_Profile, 7);
    EXPECT_EQ(o.m_ProfileFile, "p.prof");
    // The word after `control` is kept as a number, not as text: restart-tcp-client must give 3.
    EXPECT_EQ(o.m_ControlRow, 3);
}

TEST(CliArgs, JsonGoesWithReadsAndDiffs) {
    // --json is tried before and after the command, with and without --show-passwords, for both
    // reads and both forms of diff. The diff of two files names no port, as that form refuses one.
    const std::vector<std::string> lines[] = {
        {"--simulate", "read-all", "--json"},
        {"--simulate", "--json", "--show-passwords", "read", "7", "-o", "r.json"},
        {"diff", "--json", "a", "b"},
        {"--simulate", "diff", "--board", "--json", "--show-passwords", "a"},
    };
    for (const auto& line : lines) {
        Options o;
        std::string error;
        EXPECT_TRUE(ParseArgs(line, o, error)) << error;
        // line[1] only labels a failure, but it means that each line here needs at least two
        // words.
        EXPECT_TRUE(o.m_Json) << line[1];
    }
}

TEST(CliArgs, ModemOptionsReachTheirFields) {
    Options o;
    std::string error;
    // The defaults are checked before parsing, while the object is still untouched; afterwards the
    // given 700 and 9000 replace them.
    EXPECT_EQ(o.m_WaitAnswer, 2000u);
    EXPECT_EQ(o.m_WaitConnect, 50000u);
    EXPECT_EQ(o.m_Phone, "");
    ASSERT_TRUE(ParseArgs({"--port", "/dev/x", "--phone", "+7 916", "--files", "/tmp/seq",
                           "--wait-answer", "700", "--wait-connect", "9000", "connect"},
                          o, error))
        << error;
    // The number arrives as one argument and must keep its inner space.
    EXPECT_EQ(o.m_Phone, "+7 916");
    EXPECT_EQ(o.m_WaitAnswer, 700u);
    EXPECT_EQ(o.m_WaitConnect, 9000u);
    EXPECT_EQ(FilesFolder(o), "/tmp/seq");
    // Clearing the option's folder on the same object brings out the fallback: "files" under the
    // program folder. The folder ends in a slash here, and the result must not double it.
    o.m_FilesDir.clear();
    o.m_ProgramFolder = "/opt/zentavo/";
    EXPECT_EQ(FilesFolder(o), "/opt/zentavo/files");
}

TEST(CliArgs, GroupOptionsReachTheirFields) {
    Options o;
    std::string error;
    ASSERT_TRUE(ParseArgs({"--port", "/dev/x", "--files", "seq", "--wait-answer", "300",
                           "--wait-connect", "9000", "--max-passes", "3", "--remaining", "left.txt",
                           "--report", "r.csv", "group", "phones.txt", "fleet.dat"},
                          o, error))
        << error;
    EXPECT_EQ(FilesFolder(o), "seq");
    EXPECT_EQ(o.m_WaitAnswer, 300u);
    EXPECT_EQ(o.m_WaitConnect, 9000u);
    EXPECT_EQ(o.m_MaxPasses, 3);
    EXPECT_EQ(o.m_Remaining, "left.txt");
    EXPECT_EQ(o.m_Report, "r.csv");
    // The two plain arguments are told apart by position alone: the phone list first, then the
    // settings file.
    EXPECT_EQ(o.m_PhoneFile, "phones.txt");
    EXPECT_EQ(o.m_File, "fleet.dat");
}

// The refusal told when a line breaks several rules: the first rule in the
// checking order, and within an "only with" check the option given last.
TEST(CliArgs, UsageErrorsSayExactlyWhy) {
    // Several rows break two rules on purpose to pin the order. `--baud fast` without a port
    // reports the bad value, not the port; profile 7 without its file is told before the unknown
    // board kind foo, and foo before the misplaced --verify. The two rows with --wait-answer and
    // --wait-connect differ only in order, and each names the option that comes second. Moving a
    // check in the parser can change these texts.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{}, "не задана команда"},
        {{"--wat"}, "неизвестный параметр --wat"},
        {{"--simulate", "--baud"}, "не задано значение параметра --baud"},
        {{"--baud", "fast", "read-all"}, "неверное значение параметра --baud: fast"},
        {{"--simulate", "frob"}, "неизвестная команда frob"},
        {{"--simulate", "read", "0"}, "неверный номер группы 0"},
        {{"--simulate", "control", "reboot"}, "неизвестная команда модему reboot"},
        {{"--simulate", "diff", "--board", "a", "b"}, "неверное число аргументов команды diff"},
        {{"--end", "cr", "--follow", "at-answer"}, "параметр --end не относится к команде at-answer"},
        {{"--files", "d", "--wait-answer", "5", "read-all"},
         "--files допустим только с connect, hangup, abort и group"},
        {{"--wait-answer", "1", "--wait-connect", "2", "read-all"},
         "--wait-connect допустим только с connect, hangup, abort и group"},
        {{"--wait-connect", "2", "--wait-answer", "1", "read-all"},
         "--wait-answer допустим только с connect, hangup, abort и group"},
        {{"--port", "x", "--phone", "", "read-all"}, "--phone допустим только с connect"},
        {{"--simulate", "connect"},
         "--simulate имитирует плату, а не внешний модем; для connect, hangup, abort и group "
         "запустите zentavo-boardsim --external-modem и укажите его порт в --port"},
        {{"--port", "x", "--report", "r", "read-all"},
         "--max-passes, --remaining и --report допустимы только с group"},
        {{"--simulate", "-o", "x", "write-all", "f"}, "-o допустим только с read-all и read"},
        {{"--simulate", "--log", "l", "integral-buffer"},
         "--log допустим только с produce и integral-buffer --follow"},
        {{"--simulate", "--profile", "7", "--sim-kind", "foo", "read-all"},
         "для --profile 7 нужен --profile-file"},
        {{"--sim-dump", "d", "--port", "x", "read-all"},
         "--sim-kind, --sim-settings и --sim-dump допустимы только с --simulate"},
        {{"--simulate", "--sim-kind", "foo", "--verify", "read-all"}, "неизвестный тип платы foo"},
        {{"--simulate", "--verify", "read-all"},
         "--verify допустим только с write-all, write, group и produce"},
        {{"--port", "x", "diff", "a", "b"},
         "diff двух файлов не работает с модемом: --port и --simulate не нужны"},
        {{"read-all"}, "не задан порт (--port или --simulate)"},
        {{"--simulate", "--json", "write-all", "f"}, "--json допустим только с read-all, read и diff"},
        {{"--simulate", "--show-passwords", "read", "7"},
         "--show-passwords допустим только с diff и --json"},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        Options o;
        std::string error;
        EXPECT_FALSE(ParseArgs(c.args, o, error)) << joined;
        // The whole text is compared, so any change of wording in the parser has to be made here
        // too. `error` is a std::string, so this compares characters and not pointers.
        EXPECT_EQ(error, c.error) << joined;
    }
    // Given empty, a file option is not given at all.
    Options o;
    std::string error;
    // With a value, -o and --files are both refused beside write-all; empty, they must pass.
    // --phone differs: the row above with an empty --phone is still refused for read-all.
    EXPECT_TRUE(ParseArgs({"--port", "x", "-o", "", "--files", "", "write-all", "f"}, o, error))
        << error;
}

// The layout of --help: the text from column 30, under a longer usage.
TEST(CliArgs, HelpLaysOutItsEntries) {
    // Padding has to count characters, not bytes. `read-all [-o ФАЙЛ]` with its indent is 20
    // characters, so 10 spaces follow; in UTF-8 the four Cyrillic letters take 8 bytes, and
    // counting bytes would leave only 6. The produce usage ends at 29 and still fits with one
    // space, while the longer `at` usage pushes its text to the next line.
    const std::string help = HelpText();
    // Each piece is searched for by itself, so line breaks and spacing inside a piece are fixed,
    // but not the order of the pieces.
    for (const char* lines :
         {"Использование: zentavo-cli [параметры] КОМАНДА\n\nКоманды:\n"
          "  read-all [-o ФАЙЛ]          прочитать из модема все блоки профиля и записать\n",
          "  produce ФАЙЛ [--log ЖУРНАЛ] режим производства: найти плату (через системный\n"
          "                              блок или напрямую), записать в неё блоки её профиля\n",
          "  at [--end cr|crlf|ctrl-z|esc] [--fetch-after MS] ТЕКСТ\n"
          "                              передать АТ-команду модему платы (команда 55) с\n",
          "                              вывод; пароли показываются как \"••••\"\n"
          "  diff --board ФАЙЛ           прочитать из модема все блоки профиля и сравнить их\n",
          "  --help                      эта справка\n"
          "  --version                   версия программы (и коммит, из которого она собрана)\n"
          "\n"})
        EXPECT_NE(help.find(lines), std::string::npos) << lines;
}

TEST(CliArgs, HelpNamesEveryOptionCommandAndExitCode) {
    const std::string help = HelpText();
    // The exit codes are searched for with two spaces on both sides, so that a digit inside some
    // other number does not count. The other words match anywhere, even inside longer ones:
    // `--profile` is also found in `--profile-file`, and `connect` in `--wait-connect`, so for
    // those a hit proves less.
    for (const char* word : {"read-all", "write-all", "read GROUPID", "write GROUPID", "control",
                             "restart-modem", "restart-tcp-server", "restart-tcp-client",
                             "end-session", "--port", "--baud", "--timeout", "--address",
                             "--through", "--direct", "--profile", "--profile-file",
                             "--simulate", "--help", "-o", "produce", "--log", "connect",
                             "hangup", "abort", "--phone", "--files", "--wait-answer",
                             "--wait-connect", "group", "--max-passes", "--remaining", "--report",
                             "  0  ", "  1  ", "  2  ", "  3  ", "  4  ", "  5  ", "  6  "})
        EXPECT_NE(help.find(word), std::string::npos) << word;
}

}  // namespace
}  // namespace zentavo::cli
