// zentavo-cli fleet: its command line, and the JSON and CSV it writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli.h"
#include "fleet_text.h"

namespace zentavo::cli {
namespace {

// Pins down the text that the fleet command takes in and gives out. On the way in, tables of
// command lines go through the parser and are checked against option fields or an exact refusal,
// with the joined line as the failure message. On the way out, hand-built number rows go through
// the JSON, CSV and station-count writers and are compared as whole strings. Spacing, key order
// and line ends are therefore part of what is tested, and a change in wording has to be made here
// too.
std::string Joined(const std::vector<std::string>& args) {
    std::string out;
    for (const auto& a : args) out += a + " ";
    return out;
}

TEST(FleetArgs, SubcommandsTakeTheirArguments) {
    // The word after the subcommand is a run name for resume, stop, status, export and work, but a
    // phone number for history and restore. start takes its name from --name. restore's --run does
    // not land in m_RunName, which stays empty in that row.
    const struct {
        std::vector<std::string> args;
        FleetAction action;
        std::string runName;
        std::string phone;
    } cases[] = {
        {{"fleet", "start", "p.txt", "s.dat", "--ports", "/dev/a,/dev/b"}, FleetAction::Start, "", ""},
        {{"fleet", "start", "p.txt", "s.dat", "--ports", "/dev/a", "--name", "n1"},
         FleetAction::Start, "n1", ""},
        {{"fleet", "resume", "n1", "--ports", "/dev/a"}, FleetAction::Resume, "n1", ""},
        {{"fleet", "stop", "n1"}, FleetAction::Stop, "n1", ""},
        {{"fleet", "status"}, FleetAction::Status, "", ""},
        {{"fleet", "status", "n1", "--json"}, FleetAction::Status, "n1", ""},
        {{"fleet", "history"}, FleetAction::History, "", ""},
        {{"fleet", "history", "+7900", "--json"}, FleetAction::History, "", "+7900"},
        {{"fleet", "restore", "+7900", "--ports", "/dev/a", "--run", "n1"}, FleetAction::Restore,
         "", "+7900"},
        {{"fleet", "export", "n1", "--csv"}, FleetAction::Export, "n1", ""},
        {{"--store", "x.db", "fleet", "export", "n1", "--json"}, FleetAction::Export, "n1", ""},
        {{"fleet", "work", "n1", "--store", "postgresql://st@db/fleet", "--ports", "/dev/a",
          "--station", "north"},
         FleetAction::Work, "n1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        Options o;
        std::string error;
        // Fatal, because the fields checked below mean nothing after a failed parse. The first row
        // that does not parse therefore ends the test.
        ASSERT_TRUE(ParseArgs(c.args, o, error)) << error;
        EXPECT_EQ(o.m_Command, Command::Fleet);
        EXPECT_EQ(o.m_FleetAction, c.action);
        EXPECT_EQ(o.m_RunName, c.runName);
        EXPECT_EQ(o.m_FleetPhone, c.phone);
    }
}

TEST(FleetArgs, StartOptionsReachTheirFields) {
    Options o;
    std::string error;
    // Options are accepted on both sides of the command: --profile and --baud stand before fleet,
    // the others after the subcommand's arguments.
    ASSERT_TRUE(ParseArgs({"--profile", "2", "--baud", "9600", "fleet", "start", "p.txt", "s.dat",
                           "--ports", "/dev/a,/dev/b", "--store", "f.db", "--files", "seq",
                           "--wait-answer", "300", "--wait-connect", "9000", "--max-attempts",
                           "5", "--verify", "--no-snapshot", "--canary", "4", "--max-failures",
                           "25", "--lease", "30", "--report", "r.csv"},
                          o, error))
        << error;
    EXPECT_EQ(o.m_PhoneFile, "p.txt");
    EXPECT_EQ(o.m_File, "s.dat");
    EXPECT_EQ(o.m_Ports, "/dev/a,/dev/b");
    EXPECT_EQ(o.m_Store, "f.db");
    EXPECT_EQ(o.m_FilesDir, "seq");
    EXPECT_EQ(o.m_WaitAnswer, 300u);
    // The value alone cannot show whether the user gave it, so a flag goes with it. The bare
    // resume below checks that the flag stays false.
    EXPECT_TRUE(o.m_WaitAnswerGiven);
    EXPECT_EQ(o.m_WaitConnect, 9000u);
    EXPECT_TRUE(o.m_WaitConnectGiven);
    EXPECT_EQ(o.m_MaxAttempts, 5);
    EXPECT_TRUE(o.m_Verify);
    EXPECT_TRUE(o.m_NoSnapshot);
    EXPECT_EQ(o.m_Canary, 4);
    EXPECT_EQ(o.m_MaxFailures, 25);
    EXPECT_EQ(o.m_LeaseSeconds, 30);
    EXPECT_EQ(o.m_Report, "r.csv");
    EXPECT_EQ(o.m_Profile, 2);
    EXPECT_EQ(o.m_Baud, 9600);
    // Not given: a resume keeps the run's own.
    Options bare;
    ASSERT_TRUE(ParseArgs({"fleet", "resume", "n", "--ports", "/dev/a"}, bare, error)) << error;
    EXPECT_FALSE(bare.m_WaitAnswerGiven);
    EXPECT_FALSE(bare.m_WaitConnectGiven);
    // 0 can stand for "not given" because an explicit --max-attempts 0 is refused as a bad value.
    EXPECT_EQ(bare.m_MaxAttempts, 0);
    EXPECT_TRUE(bare.m_FilesDir.empty());
    EXPECT_TRUE(bare.m_Station.empty());
    // A station's name goes with every subcommand that works a run.
    for (const char* action : {"start", "resume", "restore", "work"}) {
        Options s;
        std::vector<std::string> args = {"fleet", action, "a", "--ports", "/dev/a", "--station",
                                         "north-2"};
        // start takes two arguments where the other three take one, so a second is put in at index
        // 3, right after "a" and before --ports.
        if (std::string(action) == "start") args.insert(args.begin() + 3, "b");
        ASSERT_TRUE(ParseArgs(args, s, error)) << action << ": " << error;
        EXPECT_EQ(s.m_Station, "north-2") << action;
    }
}

// Each refusal names what the line got wrong, in the words of the
// subcommand given; the other commands' refusals stay as they were.
TEST(FleetArgs, UsageErrorsSayExactlyWhy) {
    // A complete, valid start line. Rows built on it with with() go wrong through the added
    // options alone, not through a missing argument or port.
    const std::vector<std::string> start = {"fleet", "start", "p", "s", "--ports", "/dev/a"};
    auto with = [&start](std::vector<std::string> more) {
        more.insert(more.begin(), start.begin(), start.end());
        return more;
    };
    // Where a line has more than one fault, its row also fixes which check speaks first. "fleet
    // work" lacks both its run name and its ports, and the argument count is what gets reported.
    // The port list is checked for empty entries, including one after a trailing comma, and for
    // repeats. For --max-failures the value 101 is already out of range.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"fleet"},
         "не задано действие команды fleet (start, resume, stop, status, history, restore, "
         "export, work)"},
        {{"fleet", "go"},
         "неизвестное действие команды fleet: go (start, resume, stop, status, history, restore, "
         "export, work)"},
        {{"fleet", "start", "p"}, "неверное число аргументов команды fleet start"},
        {{"fleet", "status", "a", "b"}, "неверное число аргументов команды fleet status"},
        {{"fleet", "restore"}, "неверное число аргументов команды fleet restore"},
        {{"fleet", "start", "p", "s"}, "не заданы порты внешних модемов (--ports)"},
        {{"fleet", "resume", "n"}, "не заданы порты внешних модемов (--ports)"},
        {{"fleet", "work", "n", "--store", "postgresql://db/fleet"},
         "не заданы порты внешних модемов (--ports)"},
        {{"fleet", "work"}, "неверное число аргументов команды fleet work"},
        {{"fleet", "status", "--station", "a"},
         "параметр --station не относится к команде fleet status"},
        {{"fleet", "work", "n", "--ports", "/dev/a", "--wait-answer", "5"},
         "--wait-answer допустим только с fleet start, fleet resume и fleet restore"},
        {{"fleet", "restore", "+7900", "--ports", ""}, "не заданы порты внешних модемов (--ports)"},
        {{"fleet", "start", "p", "s", "--ports", "/dev/a,,/dev/b"},
         "неверный список портов: /dev/a,,/dev/b"},
        {{"fleet", "start", "p", "s", "--ports", "/dev/a,"}, "неверный список портов: /dev/a,"},
        {{"fleet", "start", "p", "s", "--ports", "/dev/a,/dev/b,/dev/a"}, "порт /dev/a указан дважды"},
        {with({"--port", "/dev/x"}),
         "fleet работает с внешними модемами на портах --ports: --port и --simulate не нужны"},
        {{"--simulate", "fleet", "status"},
         "fleet работает с внешними модемами на портах --ports: --port и --simulate не нужны"},
        {{"fleet", "status", "--ports", "/dev/a"},
         "--ports допустим только с fleet start, fleet resume, fleet restore и fleet work"},
        {{"fleet", "status", "--canary", "4"}, "параметр --canary не относится к команде fleet status"},
        {{"fleet", "resume", "n", "--ports", "a", "--name", "m"},
         "параметр --name не относится к команде fleet resume"},
        {with({"--run", "n"}), "параметр --run не относится к команде fleet start"},
        {with({"--csv"}), "параметр --csv не относится к команде fleet start"},
        {with({"--canary", "4"}), "--canary задаётся вместе с --max-failures"},
        {with({"--canary", "0", "--max-failures", "10"}),
         "неверное значение параметра --canary: 0"},
        {with({"--max-failures", "101"}), "неверное значение параметра --max-failures: 101"},
        {with({"--max-attempts", "0"}), "неверное значение параметра --max-attempts: 0"},
        {with({"--json"}), "--json допустим только с fleet status, fleet history и fleet export"},
        {{"fleet", "export", "n"}, "fleet export: не задан вид вывода (--csv или --json)"},
        {{"fleet", "export", "n", "--csv", "--json"},
         "fleet export: --csv и --json не задаются вместе"},
        {{"fleet", "status", "--report", "r"}, "--report допустим только с fleet start"},
        {{"fleet", "status", "--max-passes", "2"},
         "--max-passes и --remaining допустимы только с group"},
        {{"fleet", "stop", "n", "--verify"}, "--verify допустим только с fleet start"},
        {{"fleet", "history", "--files", "d"},
         "--files допустим только с fleet start, fleet resume и fleet restore"},
        {{"fleet", "stop", "n", "--wait-answer", "5"},
         "--wait-answer допустим только с fleet start, fleet resume и fleet restore"},
        // The other commands name only their own kind.
        {{"--port", "x", "--json", "write-all", "f"},
         "--json допустим только с read-all, read и diff"},
        {{"--port", "x", "--store", "f.db", "read-all"}, "--store допустим только с fleet"},
        {{"--port", "x", "--files", "d", "read-all"},
         "--files допустим только с connect, hangup, abort и group"},
        {{"--port", "x", "--report", "r", "read-all"},
         "--max-passes, --remaining и --report допустимы только с group"},
        {{"--port", "x", "--canary", "3", "group", "p", "f"},
         "параметр --canary не относится к команде group"},
    };
    for (const auto& c : cases) {
        Options o;
        std::string error;
        // Not fatal, so one wrong message does not hide the rows after it.
        EXPECT_FALSE(ParseArgs(c.args, o, error)) << Joined(c.args);
        // Compared whole, not searched for a part: a row fails if even the list of subcommands
        // inside a message changes.
        EXPECT_EQ(error, c.error) << Joined(c.args);
    }
}

TEST(FleetArgs, HelpListsEverySubcommandAndTheHaltCode) {
    const std::string help = HelpText();
    // The fragments include the indentation and the padding up to the description column, so
    // realigning the help text breaks them as surely as rewording it. The last one ties exit code
    // 9 to a run halted by its failure threshold.
    for (const char* lines :
         {"  fleet start НОМЕРА ФАЙЛ --ports ПОРТЫ\n"
          "                              записать файл настроек во все удалённые модемы из\n",
          "  fleet stop ИМЯ              остановить рассылку, идущую в другом процессе\n",
          "  fleet status [ИМЯ] [--json] число номеров рассылки (по умолчанию последней) в\n",
          "  fleet export ИМЯ --csv|--json\n",
          "  fleet work ИМЯ --store ХРАНИЛИЩЕ --ports ПОРТЫ\n",
          "  --station ИМЯ               fleet: имя этой станции в рассылке и истории (по\n",
          "  --ports ПОРТЫ               fleet: порты внешних модемов через запятую\n",
          "  9  fleet: рассылка остановлена порогом неудач (--canary, --max-failures)\n"})
        EXPECT_NE(help.find(lines), std::string::npos) << lines;
}

TEST(FleetText, JsonStringsEscapeControlsAndKeepUtf8) {
    // Strings with raw control bytes are built with an explicit length; without it "a\0b" would
    // end at its zero byte and the row would test just "a". 0x7f is escaped as well, although JSON
    // does not demand it. Malformed input gives one replacement per byte, not per sequence: the
    // two bytes left of a cut three-byte character become two U+FFFD.
    const struct {
        std::string in;
        const char* out;
    } cases[] = {
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\n\r\t", "\"\\n\\r\\t\""},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
        {std::string("a\0b", 3), "\"a\\u0000b\""},
        {"Нет ответа", "\"Нет ответа\""},
        {"\xe2\x80\xa2\xe2\x80\xa2", "\"\xe2\x80\xa2\xe2\x80\xa2\""},  // the masked password
        {"\xf0\x9f\x93\x9e", "\"\xf0\x9f\x93\x9e\""},                    // four bytes
        // Bytes that are no UTF-8 character: one U+FFFD each.
        {"\xcd\xe5\xf2", "\"\\ufffd\\ufffd\\ufffd\""},  // Windows-1251, raw
        {"\xc0\xaf", "\"\\ufffd\\ufffd\""},             // overlong '/'
        {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},  // a surrogate
        {"ok\xe2\x80", "\"ok\\ufffd\\ufffd\""},         // cut short
    };
    for (const auto& c : cases) EXPECT_EQ(JsonString(c.in), c.out) << c.in;
    // The core's Windows-1251 texts are converted before they are written.
    EXPECT_EQ(AsUtf8("\xcd\xe5\xf2"), "Нет");
    // Text that is already UTF-8 passes through unchanged, so a caller may convert without knowing
    // which encoding it holds. The order matters: the same Windows-1251 bytes given straight to
    // JsonString above turn into replacement characters and the text is lost.
    EXPECT_EQ(AsUtf8("Нет"), "Нет");
}

// A number counts for the station and modem of its last attempt; numbers
// never called count for none.
TEST(FleetText, StatusCountsEachStationAndModem) {
    // The rows are out of order and /dev/ttyUSB1 appears under both stations, so the test shows
    // that stations are sorted and that a modem is counted within its station, not by path alone.
    const struct {
        const char* station;
        const char* modem;
        fleet::NumberState state;
        int attempts;
    } table[] = {
        {"south", "/dev/ttyUSB1", fleet::NumberState::Done, 1},
        {"north", "/dev/ttyUSB0", fleet::NumberState::Done, 1},
        {"north", "/dev/ttyUSB1", fleet::NumberState::Failed, 3},
        {"north", "/dev/ttyUSB0", fleet::NumberState::Writing, 1},
        {"north", "/dev/ttyUSB0", fleet::NumberState::Done, 2},
        {"", "", fleet::NumberState::Pending, 0},
    };
    std::vector<fleet::NumberRow> rows;
    for (const auto& t : table) {
        fleet::NumberRow r;
        r.m_Station = t.station;
        r.m_Modem = t.modem;
        r.m_State = t.state;
        r.m_Attempts = t.attempts;
        rows.push_back(r);
    }
    // north has four of the rows: two done, one writing, one failed. Three of them used
    // /dev/ttyUSB0 and one /dev/ttyUSB1. The number with 3 attempts still counts once. States are
    // listed in a fixed order, writing before done, although a done row comes first in the table.
    EXPECT_EQ(StationsText(CountByStation(rows)),
              "станция north: 4 (writing 1, done 2, failed 1)\n"
              "  модем /dev/ttyUSB0: 3 (writing 1, done 2)\n"
              "  модем /dev/ttyUSB1: 1 (failed 1)\n"
              "станция south: 1 (done 1)\n"
              "  модем /dev/ttyUSB1: 1 (done 1)\n");
    // The last row has no attempts, so it yields no station at all, not even one with an empty
    // name.
    EXPECT_EQ(StationsText(CountByStation({rows.back()})), "");
}

TEST(FleetText, StatusAndExportSpellTheirKeysAndFields) {
    std::vector<fleet::NumberRow> rows(2);
    // This row leaves m_Reason and m_Updated unset, and both come out as empty CSV fields.
    rows[0].m_Phone = "+79000000001";
    rows[0].m_State = fleet::NumberState::Done;
    rows[0].m_Attempts = 1;
    rows[0].m_Modem = "/dev/pts/3";
    rows[0].m_Message = "Записано";
    rows[1].m_Phone = "+79000000002";
    rows[1].m_State = fleet::NumberState::BoardErrors;
    rows[1].m_Reason = fleet::FailReason::None;
    rows[1].m_Attempts = 2;
    // A comma, quotes and a line break in one message, to exercise the escaping of both formats.
    rows[1].m_Message = "a, \"b\"\r\nc";
    // 86400 seconds is one day after the epoch, hence 1970-01-02T00:00:00Z in the CSV.
    rows[1].m_Updated = 86400;
    // Neither row has a station, yet both were attempted, so they are counted under an empty
    // station name. The second row's empty modem sorts before /dev/pts/3, which reverses the row
    // order in the modem list.
    EXPECT_EQ(StatusJson("r-1", rows),
              "{\"run\": \"r-1\", \"numbers\": [\n"
              "  {\"phone\": \"+79000000001\", \"state\": \"done\", \"attempts\": 1, "
              "\"modem\": \"/dev/pts/3\", \"message\": \"Записано\"},\n"
              "  {\"phone\": \"+79000000002\", \"state\": \"board-errors\", \"attempts\": 2, "
              "\"modem\": \"\", \"message\": \"a, \\\"b\\\"\\r\\nc\"}\n"
              "], \"stations\": [\n"
              "  {\"station\": \"\", \"numbers\": 2, \"states\": {\"done\": 1, \"board-errors\": 1}, "
              "\"modems\": [\n"
              "      {\"modem\": \"\", \"numbers\": 1, \"states\": {\"board-errors\": 1}},\n"
              "      {\"modem\": \"/dev/pts/3\", \"numbers\": 1, \"states\": {\"done\": 1}}\n"
              "    ]}\n"
              "]}\n");
    // A run without numbers still has both arrays, so a script can read them without testing for
    // the keys.
    EXPECT_EQ(StatusJson("r-2", {}), "{\"run\": \"r-2\", \"numbers\": [], \"stations\": []}\n");
    // The message with special characters is wrapped in quotes, its own quotes are doubled, and
    // its CR LF stays inside the field. A reader that splits the output on line ends would
    // therefore cut this record in two.
    EXPECT_EQ(ExportCsv(rows),
              "phone,state,reason,attempts,modem,station,message,updated\r\n"
              "+79000000001,done,,1,/dev/pts/3,,Записано,\r\n"
              "+79000000002,board-errors,,2,,,\"a, \"\"b\"\"\r\nc\",1970-01-02T00:00:00Z\r\n");
}

}  // namespace
}  // namespace zentavo::cli
