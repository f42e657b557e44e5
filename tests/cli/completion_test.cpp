// zentavo-cli's bash completion, as built and installed, run by bash.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "command_table.h"

namespace zentavo::cli {
namespace {

#ifdef ZENTAVO_CLI_COMPLETION

// What the completion offers for the words typed (the last one being
// completed).
std::set<std::string> Offered(const std::vector<std::string>& words) {
    // Each word gets its own single quotes, so an empty last word stays an element of the array
    // instead of vanishing. A word that itself holds a single quote would end the quoting early.
    std::string line;
    for (const std::string& w : words) line += " '" + w + "'";
    // Appended piece by piece: GCC 12 at -O2 warns falsely (-Warray-bounds)
    // about a literal's std::string + chain here.
    std::string script = "source '";
    script += ZENTAVO_CLI_COMPLETION;
    // The program name takes index 0 of COMP_WORDS, so the number of words is also the index of
    // the last one: {"at", "--end", ""} gives COMP_CWORD=3, the empty word being completed.
    script += "'; COMP_WORDS=(zentavo-cli" + line + "); COMP_CWORD=";
    script += std::to_string(words.size());
    // With an empty COMPREPLY printf still runs its format once and prints a blank line, which the
    // loop below has to drop.
    script += "; _zentavo_cli; printf '%s\\n' \"${COMPREPLY[@]}\"";
    std::string quoted;
    // popen hands the line to a shell, which reads the script inside double quotes. Without these
    // backslashes that outer shell would expand ${COMPREPLY[@]} itself, before bash had filled it.
    for (char c : script) quoted += c == '"' || c == '$' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    // The user's own bash startup files are kept out, so they cannot change what is offered.
    std::FILE* p = ::popen(("bash --norc --noprofile -c \"" + quoted + "\"").c_str(), "r");
    std::set<std::string> out;
    if (!p) return out;
    char buf[512];
    std::string text;
    while (std::fgets(buf, sizeof buf, p)) text += buf;
    ::pclose(p);
    std::size_t from = 0;
    // Only text between two newlines counts and empty lines are skipped, so "at\n\n" gives one
    // entry. The set drops order and repeats: the tests compare what is offered, not how it is
    // listed.
    for (std::size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1)
        if (nl > from) out.insert(text.substr(from, nl - from));
    return out;
}

TEST(CliCompletion, OffersEveryCommandFirst) {
    const std::set<std::string> offered = Offered({""});
    for (const CommandRow& c : Commands()) EXPECT_EQ(offered.count(std::string(c.name)), 1u) << c.name;
    // Together with the loop above, equal sizes rule out any extra word.
    EXPECT_EQ(offered.size(), Commands().size());
    // The value of --port must not be taken for the command, or "wr" would no longer be completed
    // as one.
    EXPECT_EQ(Offered({"--port", "/dev/ttyUSB0", "wr"}), (std::set<std::string>{"write-all", "write"}));
}

TEST(CliCompletion, OffersACommandsOwnOptionsAndNotAnothers) {
    const std::set<std::string> at = Offered({"--simulate", "at", "--"});
    for (const char* o : {"--end", "--fetch-after", "--port", "--simulate", "--quiet", "--help"})
        EXPECT_EQ(at.count(o), 1u) << o;
    // These belong to other commands, so a completion that offered one list for all would fail
    // here.
    for (const char* o : {"--follow", "--period", "--board", "--show-passwords", "--verify", "-o",
                          "--phone", "--max-passes"})
        EXPECT_EQ(at.count(o), 0u) << o;
    const std::set<std::string> group = Offered({"group", "--"});
    for (const char* o : {"--max-passes", "--remaining", "--report", "--verify", "--files"})
        EXPECT_EQ(group.count(o), 1u) << o;
    EXPECT_EQ(group.count("--end"), 0u);
    // Options admitted by another option: --log with produce, or with
    // integral-buffer's --follow; the simulated board's with the board's commands.
    EXPECT_EQ(Offered({"produce", "--l"}), (std::set<std::string>{"--log"}));
    EXPECT_EQ(Offered({"integral-buffer", "--l"}), (std::set<std::string>{"--log"}));
    EXPECT_EQ(Offered({"read-all", "--l"}), (std::set<std::string>{}));
    EXPECT_EQ(Offered({"read-all", "--sim-d"}), (std::set<std::string>{"--sim-dump"}));
    EXPECT_EQ(Offered({"hangup", "--sim"}), (std::set<std::string>{}));
}

TEST(CliCompletion, OffersTheWordsAValueOrArgumentTakes) {
    // The empty word right after --end asks for its values, not for further options.
    EXPECT_EQ(Offered({"at", "--end", ""}), (std::set<std::string>{"cr", "ctrl-z", "esc", "crlf"}));
    EXPECT_EQ(Offered({"--sim-kind", "e"}), (std::set<std::string>{"ethernet"}));
    EXPECT_EQ(Offered({"--simulate", "control", "restart-tcp-"}),
              (std::set<std::string>{"restart-tcp-server", "restart-tcp-client"}));
    EXPECT_TRUE(Offered({"--baud", ""}).empty());  // a number: nothing to offer
}

#ifdef ZENTAVO_HAVE_FLEET
// fleet: its subcommands after it, then each subcommand's own options.
TEST(CliCompletion, OffersFleetsSubcommandsAndTheirOptions) {
    using Set = std::set<std::string>;
    EXPECT_EQ(Offered({"fleet", "st"}), (Set{"start", "stop", "status"}));
    // Here --store and its value stand before fleet, and the subcommand is still completed.
    EXPECT_EQ(Offered({"--store", "f.db", "fleet", "re"}), (Set{"resume", "restore"}));
    EXPECT_EQ(Offered({"fleet", "start", "--ma"}), (Set{"--max-attempts", "--max-failures"}));
    // The same prefix gives --json after status, so the options follow the subcommand and not
    // fleet as a whole.
    EXPECT_EQ(Offered({"fleet", "start", "--j"}), Set{});
    EXPECT_EQ(Offered({"fleet", "status", "--j"}), (Set{"--json"}));
    // A phone number already typed does not stop the options from being offered.
    EXPECT_EQ(Offered({"fleet", "restore", "+7900", "--r"}), (Set{"--run"}));
    EXPECT_EQ(Offered({"fleet", "--st"}), (Set{"--store"}));
    // The --canary of fleet start must not show up under group.
    EXPECT_EQ(Offered({"group", "--c"}), Set{});
}
#endif

#endif

}  // namespace
}  // namespace zentavo::cli
