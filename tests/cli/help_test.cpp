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

// Each line must be refused by ParseArgs first; UsageErrorText then gets the same arguments again
// along with the reason. The second line of the text points at the command found in the arguments
// even when the mistake comes before it: "--timeout abc read-all" fails on the time-out, yet sends
// the user to the help of read-all. Where no known command is found, as with "--wat" or "frob", it
// points at the general help.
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
    for (const auto& c : cases) {
        Options o;
        std::string error;
        // ParseArgs has to fail before its error means anything, so a case that parses ends the
        // test here. The expected text is streamed to show which case that was.
        ASSERT_FALSE(ParseArgs(c.args, o, error)) << c.text;
        EXPECT_EQ(UsageErrorText(c.args, error), c.text);
    }
}

// A request for help is a successful parse: the command becomes Help and the topic goes to
// m_HelpTopic, whether it was asked for by the word help, by --help or by -h after a command.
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
        // An unknown word after --help, as in the "bogus" case, is no error and leaves the topic
        // empty. After the word help it is an error, which the "help frob" case of the test above
        // holds.
        ASSERT_TRUE(ParseArgs(c.args, o, error)) << c.topic << ": " << error;
        EXPECT_EQ(o.m_Command, Command::Help) << c.topic;
        EXPECT_EQ(o.m_HelpTopic, c.topic);
    }
    // The empty topic and the topic "help" both lead to the whole text, not to a page of their
    // own.
    EXPECT_EQ(HelpFor(""), HelpText());
    EXPECT_EQ(HelpFor("help"), HelpText());

    const std::string& connect = HelpFor("connect");
    // rfind with position 0 can only match at the very start, so comparing with 0 is a test for a
    // prefix; a text found further on gives npos and fails.
    EXPECT_EQ(connect.rfind("Использование: zentavo-cli [параметры] connect\n\n"
                            "  connect --phone НОМЕР       установить соединение с удаленным "
                            "модемом через\n",
                            0),
              0u)
        << connect;
    // Its own options with their help, the common ones by name, nobody else's.
    for (const char* word : {"--files ПАПКА", "--wait-connect MS", "Общие параметры: --port, "})
        EXPECT_NE(connect.find(word), std::string::npos) << word;
    // Another command, options that are not for connect and the heading of the exit codes must be
    // absent. They stand for what the full text has and a single command's help leaves out.
    for (const char* word : {"read-all", "--max-passes", "--verify", "Коды завершения"})
        EXPECT_EQ(connect.find(word), std::string::npos) << word;

    const std::string& write = HelpFor("write-all");
    EXPECT_NE(write.find("--verify"), std::string::npos);
    EXPECT_EQ(write.find("--files"), std::string::npos);
}

TEST(CliHelp, EveryExitCodeIsListed) {
    const std::string help = HelpText();
    // The line break and the two spaces on each side tie the number to the start of a row, so a
    // digit inside some description can't pass for a listed code.
    for (int code = 0; code <= 8; ++code)
        EXPECT_NE(help.find("\n  " + std::to_string(code) + "  "), std::string::npos) << code;
    // Equal positions mean that the first row 7 begins exactly this text, with row 8 right after
    // it. Two missing texts would compare equal as well (npos on both sides), but the loop above
    // has already required row 7.
    EXPECT_EQ(help.find("  7  --verify: значения, считанные из модема после записи, отличаются от "
                        "записанных\n"
                        "  8  diff: настройки различаются\n"),
              help.find("  7  "));
}

// Reads the page's template as raw bytes from the path that the build passes in as a macro. A file
// that can't be opened is not reported here: the result is then an empty string.
std::string Template() {
    std::ifstream in(ZENTAVO_CLI_MANPAGE_IN, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text as the page spells it.
std::string Troffed(std::string_view text) {
    std::string out;
    // Only the hyphen changes, so "--verify" becomes "\-\-verify". Going byte by byte does not
    // harm the Russian texts, because no byte of a multi-byte UTF-8 character equals '-'. Both
    // branches have to be std::string to have a common type.
    for (char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

TEST(CliHelp, TheManualPageListsWhatHelpLists) {
    const std::string page = ManualPage(Template(), "9.8.7");
    ASSERT_FALSE(page.empty());
    // No '@' may be left anywhere in the page, so the texts filled into it must not contain one
    // either.
    EXPECT_EQ(page.find('@'), std::string::npos);
    EXPECT_NE(page.find("\"zentavo 9.8.7\""), std::string::npos);
    for (const CommandRow& c : Commands()) {
        for (const HelpEntry& e : c.help) {
            if (e.usage.empty()) continue;
            // The closing \fR directly after the usage makes this a match of the whole entry
            // title, not just of its beginning. Entries without a usage have no title to look for
            // and are skipped above.
            EXPECT_NE(page.find(".TP\n\\fB" + Troffed(e.usage) + "\\fR\n"), std::string::npos)
                << e.usage;
        }
        for (const SubcommandRow& sub : c.subs)
            EXPECT_NE(page.find(Troffed(sub.help.usage)), std::string::npos) << sub.help.usage;
    }
    for (const OptionRow& r : OptionRows()) {
        if (r.help.empty()) continue;
        // Only the start of the title is matched, without a closing \fR, because an option's name
        // can be followed by its argument, as in "--baud N".
        EXPECT_NE(page.find(".TP\n\\fB" + Troffed(r.name)), std::string::npos) << r.name;
    }
    for (const ExitCodeRow& row : ExitCodeRows())
        EXPECT_NE(page.find(".TP\n\\fB" + std::to_string(row.code) + "\\fR\n" + Troffed(row.text)),
                  std::string::npos)
            << row.code;
}

// The defaults the help shows are the code's (Options, the call waits,
// production's, a new fleet run's), filled into the rows' texts: the lines
// as the user reads them.
TEST(CliHelp, TheHelpShowsTheDefaultsTheCodeUses) {
    const std::string help = HelpText();
    // Neighbouring literals join into one text and a comma ends it, so an entry of several lines
    // also fixes the line breaks and the indentation. Changing a default or wrapping a row
    // differently means changing its entry here too.
    const char* const lines[] = {
        "                              (по умолчанию ProdSettingLog.txt в папке программы);\n"
        "                              скорость 115200, ответы с битом ответа. На\n",
        "                              завершающим символом (по умолчанию cr), через MS мс\n"
        "                              (по умолчанию 500) принять ответ (команда 56) и\n",
        "                              паузой S с (1-255, по умолчанию 3) до SIGINT/SIGTERM,\n",
        "  --baud N                    скорость обмена, бит/с (по умолчанию 115200)\n"
        "  --timeout MS                таймаут ответа, мс (по умолчанию 500)\n"
        "  --address N                 адрес платы (по умолчанию 1000000001)\n"
        "  --through N                 адрес системного блока (по умолчанию 1111)\n",
        "  --profile N                 профиль команд 0-7 (по умолчанию 0 - все команды);\n"
        "                              7 - профиль из файла, задаваемого --profile-file;\n",
        "  --profile-file ФАЙЛ         файл профиля (.prof) для --profile 7\n",
        "                              abort и group (по умолчанию files рядом с программой)\n"
        "  --wait-answer MS            время ожидания ответа внешнего модема, мс (2000)\n"
        "  --wait-connect MS           время ожидания соединения при наборе номера, мс\n"
        "                              (50000)\n",
#ifdef ZENTAVO_HAVE_FLEET
        "  --store ФАЙЛ                fleet: хранилище рассылок (по умолчанию\n"
        "                              files/fleet.db в папке программы) или сервер\n",
        "  --max-attempts N            fleet: звонков на номер (по умолчанию 3)\n",
        "                              (по умолчанию 100 - без порога)\n",
        "                              процесса вернётся в очередь (по умолчанию 60)\n",
#endif
    };
    for (const char* text : lines) EXPECT_NE(help.find(text), std::string::npos) << text;
}

// A default is named in a row's text as {name}; the help, every command's
// help and the manual page show none unfilled.
TEST(CliHelp, NoTextShowsADefaultUnfilled) {
    std::vector<std::string> texts = {HelpText(), ManualPage(Template(), "1.0")};
    for (const CommandRow& c : Commands()) texts.push_back(HelpFor(std::string(c.name)));
    for (const std::string& text : texts) {
        // The search covers the finished texts as a whole, so a help text can't use a brace for
        // any other purpose.
        EXPECT_EQ(text.find('{'), std::string::npos) << text;
        EXPECT_EQ(text.find('}'), std::string::npos) << text;
    }
    // Known names are replaced, while an unknown name and a brace that is never closed stay as
    // written. The second check does the same for a closing brace that comes before the opening
    // one.
    EXPECT_EQ(WithDefaults("{wait-answer}/{wait-connect} мс, {nope}, {wait-answer"),
              "2000/50000 мс, {nope}, {wait-answer");
    EXPECT_EQ(WithDefaults("без имён } {"), "без имён } {");
}

}  // namespace
}  // namespace zentavo::cli
