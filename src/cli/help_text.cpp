/*
 * Lays out the help from the command table's rows and fills in the defaults that their texts name.
 * AddEntry sets a usage and its text in two columns; BuildHelp and BuildCommandHelp gather such
 * entries into the whole help and into one text per command. The defaults and both kinds of help
 * are function-local statics, built on first use and kept from then on, so the references handed
 * out stay valid. WithDefaults also serves the manual page, which lays out the same rows its own
 * way.
 */
#include "help_text.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "command_table.h"
#include "commands/production.h"
#include "exit_codes.h"
#include "row_lookup.h"
#ifdef ZENTAVO_HAVE_FLEET
#include "fleet/fleet_store.h"
#include "fleet/fleet_types.h"
#endif

namespace zentavo::cli {

namespace {

// The defaults the help shows, each taken from where the code keeps it: a
// row's text names one as {name}.
using Shown = std::pair<std::string_view, std::string>;

std::vector<Shown> BuildShownDefaults() {
    const Options o;  // as a line without options leaves them
    const OptionRow& period = OptionRows()[OptionIndex("--period")];
    std::string end;
    // The default is kept as a number, so its word is looked up among the option's choices;
    // without a match {end} would be shown as nothing.
    for (const Choice& c : OptionRows()[OptionIndex("--end")].choices)
        if (c.value == o.m_LastSymbol) end = c.word;
    std::vector<Shown> shown = {
        {"baud", std::to_string(o.m_Baud)},
        {"timeout", std::to_string(o.m_TimeOut)},
        {"address", std::to_string(o.m_Address)},
        {"through", std::to_string(o.m_Through)},
        {"profile", std::to_string(o.m_Profile)},
        {"file-profile", std::to_string(kFileProfile)},
        // The folder and the store are the program folder's: shown without it.
        {"files", FilesFolder(o)},
        {"wait-answer", std::to_string(kWaitAnswerMs)},
        {"wait-connect", std::to_string(kWaitConnectMs)},
        {"production-log", kProductionLogName},
        {"production-baud", std::to_string(kProductionBaud)},
        {"end", end},
        {"fetch-after", std::to_string(o.m_FetchAfterMs)},
        {"period", std::to_string(o.m_PeriodSeconds)},
        {"period-lo", std::to_string(period.lo)},
        {"period-hi", std::to_string(period.hi)},
    };
#ifdef ZENTAVO_HAVE_FLEET
    // A new run's (fleet start without the options).
    const fleet::RunOptions run;
    // Without the fleet these names are not in the list, and WithDefaults would leave {store} or
    // {lease} in a text as written.
    shown.insert(shown.end(), {
        {"store", fleet::DefaultStorePath(o.m_ProgramFolder)},
        {"max-attempts", std::to_string(run.m_MaxAttempts)},
        {"max-failures", std::to_string(run.m_MaxFailuresPercent)},
        {"lease", std::to_string(run.m_LeaseSeconds)},
    });
#endif
    return shown;
}

const std::vector<Shown>& ShownDefaults() {
    // Built once from a fresh Options, so the help shows the program's defaults even when the line
    // being run sets other values.
    static const std::vector<Shown> shown = BuildShownDefaults();
    return shown;
}

std::size_t Columns(std::string_view utf8) {
    std::size_t n = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted: "ФАЙЛ" is 8 bytes
    // but 4 columns.
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

// "  USAGE" and the text from column 30 (under it when the usage is longer).
void AddEntry(std::string& out, std::string_view usage, std::string_view shownText) {
    constexpr std::size_t kTextColumn = 30;
    const std::string text = WithDefaults(shownText);
    out += "  ";
    out += usage;
    std::size_t column = 2 + Columns(usage);
    bool first = true;
    std::size_t from = 0;
    // With <= an empty text still takes one pass, which ends the usage's line. After the last
    // piece from is text.size() + 1, and the loop stops.
    while (from <= text.size()) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        // At least one space must part usage and text. A usage of 27 columns ends at 29 and its
        // text follows on the same line; one of 28 ends at 30 and its text starts on the next.
        // Resetting column also keeps the unsigned subtraction below from wrapping for longer
        // usages.
        if (first && column + 1 > kTextColumn) {
            out += '\n';
            column = 0;
        }
        out.append(kTextColumn - column, ' ');
        out.append(text, from, end - from);
        out += '\n';
        column = 0;
        first = false;
        from = end + 1;
    }
}

// A command's entries: its own, or its subcommands'.
void AddCommandEntries(std::string& out, const CommandRow& c) {
    for (const HelpEntry& e : c.help)
        if (!e.usage.empty()) AddEntry(out, e.usage, e.text);
    for (const SubcommandRow& sub : c.subs) AddEntry(out, sub.help.usage, sub.help.text);
}

// The row's alias is not shown here; the manual page does list it.
void AddOptionEntry(std::string& out, const OptionRow& r) {
    std::string usage(r.name);
    if (!r.value.empty()) usage += " " + std::string(r.value);
    AddEntry(out, usage, r.help);
}

std::string BuildHelp() {
    std::string out = "Использование: zentavo-cli [параметры] КОМАНДА\n\nКоманды:\n";
    for (const CommandRow& c : Commands()) AddCommandEntries(out, c);
    out += "\nПараметры:\n";
    for (const OptionRow& r : OptionRows())
        if (!r.help.empty()) AddOptionEntry(out, r);
    out += "\n"
           "Сообщения выводятся в стандартный поток ошибок в UTF-8; строки обмена с внешним\n"
           "модемом (connect, hangup, abort) - в стандартный вывод. SIGINT или SIGTERM\n"
           "останавливает их перед следующим запросом или во время ожидания ответа.\n"
           "Строки, которые окно показало бы на вкладке модема платы (at, at-answer,\n"
           "modem-buffer, integral-buffer), - в стандартный вывод в UTF-8.\n"
           "\n";
    out += ExitCodesHelp();
    return out;
}

// One command's entries, the options of its own with their help, and the
// names of the options every command takes.
std::string BuildCommandHelp(const CommandRow& c) {
    std::string out = "Использование: zentavo-cli [параметры] " + std::string(c.name) +
                      (c.args.empty() ? "" : " " + std::string(c.args)) + "\n\n";
    AddCommandEntries(out, c);
    // One pass over the rows fills both, since the command's own options are printed in full
    // before the line of common names.
    std::string own, common;
    for (const OptionRow& r : OptionRows()) {
        if (r.help.empty() || r.kind == OptionKind::Help || r.kind == OptionKind::Version) continue;
        if (r.place == Place::Anywhere) common += (common.empty() ? "" : ", ") + std::string(r.name);
        else if (OffersWithAny(r, c)) AddOptionEntry(own, r);
    }
    if (!own.empty()) out += "\nПараметры команды:\n" + own;
    out += "\nОбщие параметры: " + common + "\n(zentavo-cli --help - вся справка)\n";
    return out;
}

}  // namespace

std::string WithDefaults(std::string_view text) {
    std::string out;
    for (;;) {
        const std::size_t open = text.find('{');
        // With no '{' open is npos, and a search from there finds nothing, so the one test below
        // ends the loop for a missing brace of either kind.
        const std::size_t close = text.find('}', open);
        if (close == std::string_view::npos) break;
        const std::string_view name = text.substr(open + 1, close - open - 1);
        const auto& shown = ShownDefaults();
        const auto it = std::find_if(shown.begin(), shown.end(),
                                     [&](const Shown& s) { return s.first == name; });
        out.append(text.substr(0, open));
        // An unknown name stays as written (the help tests look for it).
        if (it != shown.end()) out += it->second;
        else out.append(text.substr(open, close + 1 - open));
        // Only the rest of the source text is searched again, so braces inside a value put in,
        // such as a folder's name, are not taken for a name. "N ({baud})" becomes "N (115200)".
        text.remove_prefix(close + 1);
    }
    out.append(text);
    return out;
}

const std::string& HelpText() {
    static const std::string help = BuildHelp();
    return help;
}

const std::string& HelpFor(const std::string& command) {
    // All commands' texts are made at the first call, in the order of Commands(), so that an index
    // into the rows is also an index into helps.
    static const std::vector<std::string> helps = [] {
        std::vector<std::string> all;
        for (const CommandRow& c : Commands()) all.push_back(BuildCommandHelp(c));
        return all;
    }();
    const std::span<const CommandRow> commands = Commands();
    // The help command's own row is passed over, so asking for help on it gives the whole help.
    for (std::size_t i = 0; i < commands.size(); ++i)
        if (commands[i].name == command && commands[i].command != Command::Help) return helps[i];
    return HelpText();
}

int RunHelp(const Options& o) {
    const std::string& text = HelpFor(o.m_HelpTopic);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? kExitOk : kExitFile;
}

}  // namespace zentavo::cli
