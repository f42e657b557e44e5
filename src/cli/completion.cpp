/*
 * Builds the bash completion script as one string from the command and option tables. A pass over
 * the option rows and another over the command rows collect fragments of shell text, word lists
 * and arms of case statements, and the final expression splices them into a fixed frame, the shell
 * function _zentavo_cli. Table text is pasted in unescaped, so names and words must hold no blank,
 * quote or $.
 */
#include "completion.h"

#include "command_table.h"
#include "row_lookup.h"

namespace zentavo::cli {

namespace {

std::string Words(std::span<const Choice> choices) {
    std::string out;
    for (const Choice& c : choices) out += (out.empty() ? "" : " ") + std::string(c.word);
    return out;
}

// What completes a value named so: files, folders, or nothing (numbers, texts).
std::string_view CompgenOfValue(std::string_view value) {
    // Compared whole with the value's name in the help: renaming a value in the table without
    // changing these tests silently ends its file or folder completion.
    if (value == "ПАПКА") return "-d";
    if (value == "ФАЙЛ" || value == "ЖУРНАЛ" || value == "УСТРОЙСТВО") return "-f";
    return "";
}

// Keeps the table's order and lists the main name only, not the alias. Plain commands are asked
// about with FleetAction::None.
std::string OptionsOffered(Command c, FleetAction a) {
    std::string options;
    for (const OptionRow& r : OptionRows())
        if (OffersWith(r, c, a)) options += (options.empty() ? "" : " ") + std::string(r.name);
    return options;
}

// What completes positional arguments named so: files, or nothing.
bool ArgsAreFiles(std::string_view args) {
    // A search within the text, since it may name several arguments. One match offers files at
    // every argument position, as the script does not count positions.
    return args.find("ФАЙЛ") != std::string_view::npos ||
           args.find("НОМЕРА") != std::string_view::npos;
}

}  // namespace

std::string BashCompletion() {
    std::string commands, all, valued, prevCases, commandCases, argCases;
    for (const CommandRow& c : Commands()) commands += (commands.empty() ? "" : " ") + std::string(c.name);
    for (const OptionRow& r : OptionRows()) {
        all += (all.empty() ? "" : " ") + std::string(r.name);
        if (!TakesValue(r.kind)) continue;
        // Joined with '|' because the list becomes a case pattern in the script's word loop, not a
        // word list for compgen.
        valued += (valued.empty() ? "" : "|") + std::string(r.name);
        std::string reply;
        // Listed words win over the value's name, whatever the option's kind.
        if (!r.choices.empty())
            reply = "COMPREPLY=($(compgen -W \"" + Words(r.choices) + "\" -- \"$cur\"))";
        else if (const std::string_view g = CompgenOfValue(r.value); !g.empty())
            reply = "COMPREPLY=($(compgen " + std::string(g) + " -- \"$cur\"))";
        // The arm returns even without a reply: a plain number gives "--x) return ;;", which
        // leaves COMPREPLY empty instead of offering commands in the value's place.
        prevCases += "        " + std::string(r.name) + ") " + reply + (reply.empty() ? "" : "; ") +
                     "return ;;\n";
    }
    for (const CommandRow& c : Commands()) {
        if (!c.subs.empty()) {
            // The options and arguments of the subcommand typed ($action).
            std::string options, args, words;
            for (const SubcommandRow& sub : c.subs) {
                options += "                " + std::string(sub.word) + ") options=\"" +
                           OptionsOffered(c.command, sub.action) + "\" ;;\n";
                if (ArgsAreFiles(sub.args))
                    args += "            " + std::string(sub.word) +
                            ") COMPREPLY=($(compgen -f -- \"$cur\")) ;;\n";
                words += (words.empty() ? "" : " ") + std::string(sub.word);
            }
            // The command's own options are set first and the inner case replaces them, so they
            // stay in force while no known subcommand has been typed.
            commandCases += "            " + std::string(c.name) + ")\n"
                            "                options=\"" + OptionsOffered(c.command, FleetAction::None) +
                            "\"\n"
                            "                case $action in\n" + options +
                            "                esac ;;\n";
            // The empty $action arm offers the subcommands; once one is typed, only those that
            // take files have an arm.
            argCases += "        " + std::string(c.name) + ")\n"
                        "            case $action in\n"
                        "            '') COMPREPLY=($(compgen -W \"" + words + "\" -- \"$cur\")) ;;\n" +
                        args + "            esac ;;\n";
            continue;
        }
        commandCases += "            " + std::string(c.name) + ") options=\"" +
                        OptionsOffered(c.command, FleetAction::None) + "\" ;;\n";
        std::string reply;
        if (!c.words.empty())
            reply = "COMPREPLY=($(compgen -W \"" + Words(c.words) + "\" -- \"$cur\"))";
        else if (ArgsAreFiles(c.args))
            reply = "COMPREPLY=($(compgen -f -- \"$cur\"))";
        // Without words or files no arm is written, and the script then offers nothing for the
        // arguments.
        if (!reply.empty()) argCases += "        " + std::string(c.name) + ") " + reply + " ;;\n";
    }
    // The script answers for the previous word first, then looks for the command among the words
    // before the cursor. With "--wait-answer 5 connect --", i=1 is an option with a value, so i is
    // raised twice and lands on connect; without that skip 5 would be taken for the command. An
    // unknown or absent command keeps the full option list.
    return "# bash completion for zentavo-cli, made from its command table\n"
           "_zentavo_cli()\n"
           "{\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
           "    COMPREPLY=()\n"
           "    case $prev in\n" +
           prevCases +
           "    esac\n"
           "    local command= action= i\n"
           "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
           "        case ${COMP_WORDS[i]} in\n"
           "            " + valued + ") ((i++)) ;;\n"
           "            -*) ;;\n"
           "            *) if [[ -z $command ]]; then command=${COMP_WORDS[i]}; else action=${COMP_WORDS[i]}; break; fi ;;\n"
           "        esac\n"
           "    done\n"
           "    if [[ $cur == -* ]]; then\n"
           "        local options=\"" + all + "\"\n"
           "        case $command in\n" +
           commandCases +
           "        esac\n"
           "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
           "        return\n"
           "    fi\n"
           "    case $command in\n"
           "        '') COMPREPLY=($(compgen -W \"" + commands + "\" -- \"$cur\")) ;;\n" +
           argCases +
           "    esac\n"
           "}\n"
           "complete -F _zentavo_cli zentavo-cli\n";
}

}  // namespace zentavo::cli
