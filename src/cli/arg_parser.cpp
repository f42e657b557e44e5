#include "arg_parser.h"

#include <algorithm>

#include "arg_rules.h"
#include "base/parse_number.h"
#include "command_table.h"
#include "exit_codes.h"
#include "row_lookup.h"

namespace zentavo::cli {

namespace {

// The word `v` among the row's choices; null when none.
const Choice* ChoiceOf(const OptionRow& r, const std::string& v) {
    const auto word = std::find_if(r.choices.begin(), r.choices.end(),
                                   [&](const Choice& c) { return c.word == v; });
    return word != r.choices.end() ? &*word : nullptr;
}

}  // namespace

std::string CommandWord(const std::vector<std::string>& args) {
    const std::span<const OptionRow> rows = OptionRows();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::size_t row = OptionIndex(args[i]);
        if (row < rows.size()) {
            if (TakesValue(rows[row].kind)) ++i;
            continue;
        }
        if (args[i].size() > 1 && args[i][0] == '-') continue;
        return CommandNamed(args[i]) ? args[i] : std::string();
    }
    return {};
}

std::string UsageErrorText(const std::vector<std::string>& args, const std::string& error) {
    const std::string command = CommandWord(args);
    return "zentavo-cli: " + error + "\nСправка: zentavo-cli " +
           (command.empty() || command == "help" ? "" : command + " ") + "--help\n";
}

bool ParseArgs(const std::vector<std::string>& args, Options& o, std::string& error) {
    const std::span<const OptionRow> rows = OptionRows();
    Given given;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const std::size_t row = OptionIndex(a);
        if (row == rows.size()) {
            if (a.size() > 1 && a[0] == '-') {
                error = "неизвестный параметр " + a;
                return false;
            }
            positional.push_back(a);
            continue;
        }
        const OptionRow& r = rows[row];
        std::string v;
        long long n = 0;
        if (TakesValue(r.kind)) {
            if (i + 1 >= args.size()) {
                error = "не задано значение параметра " + a;
                return false;
            }
            v = args[++i];
            bool good = true;
            if (r.kind == OptionKind::Number) {
                // A number, or one of the words it also takes (--profile auto).
                if (const Choice* word = ChoiceOf(r, v)) n = word->value;
                else good = ParseNumber(v, r.lo, r.hi, n);
            } else if (r.kind == OptionKind::Choice) {
                const Choice* word = ChoiceOf(r, v);
                good = word != nullptr;
                if (good) n = word->value;
            }
            if (!good) {
                error = "неверное значение параметра " + a + ": " + v;
                return false;
            }
        }
        r.store(o, v, n);
        if (r.kind == OptionKind::Help) o.m_HelpTopic = CommandWord(args);
        if (r.kind == OptionKind::Help || r.kind == OptionKind::Version) return true;
        given.Add(row, static_cast<int>(i), v);
    }
    if (positional.empty()) {
        error = "не задана команда";
        return false;
    }
    std::string name = positional[0];
    const CommandRow* command = CommandNamed(name);
    if (!command) {
        error = "неизвестная команда " + name;
        return false;
    }
    std::vector<std::string> rest(positional.begin() + 1, positional.end());
    TakeArgs take = command->take;
    if (!command->subs.empty()) {
        // "fleet start ...": the subcommand is the first word after the command.
        std::string words;
        for (const SubcommandRow& sub : command->subs)
            words += (words.empty() ? "" : ", ") + std::string(sub.word);
        if (rest.empty()) {
            error = "не задано действие команды " + name + " (" + words + ")";
            return false;
        }
        const auto sub = std::find_if(command->subs.begin(), command->subs.end(),
                                      [&](const SubcommandRow& r) { return r.word == rest[0]; });
        if (sub == command->subs.end()) {
            error = "неизвестное действие команды " + name + ": " + rest[0] + " (" + words + ")";
            return false;
        }
        name += " " + rest[0];
        rest.erase(rest.begin());
        take = sub->take;
        o.m_FleetAction = sub->action;
    }
    if (!take(rest, name, o, error)) return false;
    o.m_Command = command->command;
    return CheckLine(o, name, given, error);
}

int Run(const Options& o) {
    const CommandRow* command = CommandOf(o.m_Command);
    return command ? command->run(o) : kExitUsage;
}

}  // namespace zentavo::cli
