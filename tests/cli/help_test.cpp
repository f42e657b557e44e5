// What zentavo-cli says about its own line: the two lines of a usage error,
// one command's help, and the manual page made from the same rows.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"
#include "manual_page.h"

namespace zentavo::cli {
namespace {

// Checks the texts zentavo-cli prints about its own use by calling the parser and the text
// builders directly, without starting the tool. Argument lists go through ParseArgs; on a refusal
// its error goes on to UsageErrorText, and on a help request the topic it leaves in Options is
// compared. HelpFor gives the help of a single command, and HelpText the whole text. The manual
// page is built from the template and searched for the rows of the Commands, OptionRows and
// ExitCodeRows tables, so a row that is missing from the page makes a test fail.
TEST(CliHelp, AUsageErrorIsItsReasonAndWhereTheHelpIs) {
    const struct {
        std::vector<std::string> args;
        const char* text;
    } cases[] = {
        {{"--timeout", "abc", "read-all"},
         "zentavo-cli: неверное значение параметра --timeout: abc\n"
         "Справка: zentavo-cli read-all --help\n"},
        // The value of an option is no command, even when it reads like one.
        {{"-o", "read", "--simulate", "control", "reboot"},
         "zentavo-cli: неизвестная команда модему reboot\n"
         "Справка: zentavo-cli control --help\n"},
        {{"--wat"}, "zentavo-cli: неизвестный параметр --wat\nСправка: zentavo-cli --help\n"},
        {{"--simulate", "frob"},
         "zentavo-cli: неизвестная команда frob\nСправка: zentavo-cli --help\n"},
        {{"--port", "/dev/x", "connect"},
         "zentavo-cli: connect: не задан номер телефона (--phone НОМЕР)\n"
         "Справка: zentavo-cli connect --help\n"},
        {{"help", "frob"}, "zentavo-cli: неизвестная команда frob\nСправка: zentavo-cli --help\n"},
    };
    // Options and error are made anew for every case, so nothing parsed earlier can show up in a
    // later text.
    for (const auto& c : cases) {
        Options o;
        std::string error;
        ASSERT_FALSE(ParseArgs(c.args, o, error)) << c.text;
        // UsageErrorText needs the arguments as well as the error, because its second line names
        // the command found on the line. In the first case the bad value stands before read-all,
        // yet the help line still points to read-all.
        EXPECT_EQ(UsageErrorText(c.args, error), c.text);
    }
}

TEST(CliHelp, HelpOfOneCommandIsThatCommandsAlone) {
    const struct {
        std::vector<std::string> args;
        const char* topic;
    } cases[] = {
        {{"help", "read-all"}, "read-all"},
        {{"read-all", "--help"}, "read-all"},
        {{"--port", "/dev/x", "connect", "-h"}, "connect"},
        {{"--help"}, ""},
        {{"help"}, ""},
        {{"--port", "/dev/x", "--help", "bogus"}, ""},
    };
    for (const auto& c : cases) {
        Options o;
        std::string error;
        // Words after --help are not judged: "--help bogus" has to parse, although "help frob" is
        // refused in the test above.
        ASSERT_TRUE(ParseArgs(c.args, o, error)) << c.topic << ": " << error;
        EXPECT_EQ(o.m_Command, Command::Help) << c.topic;
        EXPECT_EQ(o.m_HelpTopic, c.topic);
    }
    EXPECT_EQ(HelpFor(""), HelpText());
    EXPECT_EQ(HelpFor("help"), HelpText());

    const std::string& connect = HelpFor("connect");
    // rfind with position 0 can match at the very start or not at all, so a result of 0 means that
    // the help begins with this text.
    EXPECT_EQ(connect.rfind("Использование: zentavo-cli [параметры] connect\n\n"
                            "  connect --phone НОМЕР       установить соединение с удаленным "
                            "модемом через\n",
                            0),
              0u)
        << connect;
    // Its own options with their help, the common ones by name, nobody else's.
    for (const char* word : {"--files ПАПКА", "--wait-connect MS", "Общие параметры: --port, "})
        EXPECT_NE(connect.find(word), std::string::npos) << word;
    // The exit code section belongs to the general help, so its heading must be absent here along
    // with the options of other commands.
    for (const char* word : {"read-all", "--max-passes", "--verify", "Коды завершения"})
        EXPECT_EQ(connect.find(word), std::string::npos) << word;

    const std::string& write = HelpFor("write-all");
    // The mirror of the connect checks: --verify belongs to write-all and --files to connect, and
    // neither may leak into the other's help.
    EXPECT_NE(write.find("--verify"), std::string::npos);
    EXPECT_EQ(write.find("--files"), std::string::npos);
}

TEST(CliHelp, EveryExitCodeIsListed) {
    const std::string help = HelpText();
    // The newline and the two spaces on either side tie the digit to the start of a listed line;
    // the same digit inside a sentence does not count.
    for (int code = 0; code <= 8; ++code)
        EXPECT_NE(help.find("\n  " + std::to_string(code) + "  "), std::string::npos) << code;
    // Equal positions mean that the first "  7  " in the help opens exactly these two lines, with
    // 8 right after 7. The loop above is what requires code 7 to be present, since two failed
    // searches would compare equal too.
    EXPECT_EQ(help.find("  7  --verify: значения, считанные из модема после записи, отличаются от "
                        "записанных\n"
                        "  8  diff: настройки различаются\n"),
              help.find("  7  "));
}

std::string Template() {
    // The path is a macro set by the build. If the file can't be opened, the result is an empty
    // text.
    std::ifstream in(ZENTAVO_CLI_MANPAGE_IN, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text as the page spells it.
std::string Troffed(std::string_view text) {
    std::string out;
    // A plain hyphen is written as \- in the page source, so "--verify" becomes "\-\-verify".
    // Other bytes pass unchanged, which keeps UTF-8 text whole.
    for (char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

TEST(CliHelp, TheManualPageListsWhatHelpLists) {
    const std::string page = ManualPage(Template(), "9.8.7");
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.find('@'), std::string::npos);
    EXPECT_NE(page.find("\"zentavo 9.8.7\""), std::string::npos);
    for (const CommandRow& c : Commands()) {
        for (const HelpEntry& e : c.help) {
            // An entry without a usage text has no heading to search for.
            if (e.usage.empty()) continue;
            // .TP starts a tagged paragraph, and \fB and \fR switch bold on and off; the usage has
            // to be the whole tag.
            EXPECT_NE(page.find(".TP\n\\fB" + Troffed(e.usage) + "\\fR\n"), std::string::npos)
                << e.usage;
        }
        // For a subcommand the text alone is required, so the page is free to place it in any kind
        // of paragraph.
        for (const SubcommandRow& sub : c.subs)
            EXPECT_NE(page.find(Troffed(sub.help.usage)), std::string::npos) << sub.help.usage;
    }
    for (const OptionRow& r : OptionRows()) {
        if (r.help.empty()) continue;
        // The pattern stops after the name, without \fR, because a value word may follow it in the
        // tag, as in "--files ПАПКА".
        EXPECT_NE(page.find(".TP\n\\fB" + Troffed(r.name)), std::string::npos) << r.name;
    }
    for (const ExitCodeRow& row : ExitCodeRows())
        EXPECT_NE(page.find(".TP\n\\fB" + std::to_string(row.code) + "\\fR\n" + Troffed(row.text)),
                  std::string::npos)
            << row.code;
}

}  // namespace
}  // namespace zentavo::cli
