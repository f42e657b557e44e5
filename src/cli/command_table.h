#pragma once
// zentavo-cli's command line as two tables: one row a command (its name,
// positional arguments, help and run function) and one row an option (its
// name, value, range, the commands it belongs to, help). The rows are in
// command_table.cpp; what is made of them has a file of its own:
//   arg_parser.cpp   the parser (ParseArgs) and the usage error (UsageErrorText)
//   arg_rules.cpp    the line's rules (an option on the wrong command, ...) in order
//   command_args.cpp what takes each command's words after its name
//   help_text.cpp    --help, help CMD and CMD --help (HelpText, HelpFor)
//   completion.cpp   the bash completion (BashCompletion)
//   manual_page.cpp  the manual page
//   row_lookup.cpp   finding rows, and which commands an option goes with
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the callers use of it comes with the table.
#include "arg_parser.h"
#include "completion.h"
#include "help_text.h"
#include "options.h"

namespace zentavo::cli {

// A word an option or a command's argument takes, and what it stands for.
struct Choice {
    std::string_view word;
    int value;
};

// One entry of the help: the left column (the usage) and the lines beside
// it, '\n' apart. A text may show a default the code keeps elsewhere as
// {name}; the help fills it in (help_text.cpp's ShownDefaults).
struct HelpEntry {
    std::string_view usage;
    std::string_view text;
};

// Takes a command's words after its name into `o`; false with `error`.
// `name` is the command as the error tells it ("read", "fleet start").
using TakeArgs = bool (*)(const std::vector<std::string>& args, std::string_view name, Options& o,
                          std::string& error);

// A subcommand: the command's first word names it ("fleet start"), the rest
// are its own arguments.
struct SubcommandRow {
    std::string_view word;          // "start"
    FleetAction action;             // stored in Options::m_FleetAction; OptionRow::actions names it
    std::string_view args;          // its positional arguments, as the help names them; the
                                    // completion offers files for an ФАЙЛ or НОМЕРА among them
    TakeArgs take;                  // takes those arguments
    HelpEntry help;
};

struct CommandRow {
    std::string_view name;          // the word on the line
    Command command;
    std::string_view args;          // the positional arguments, as `CMD --help` names them; the
                                    // completion offers files for an ФАЙЛ or НОМЕРА among them
    std::span<const Choice> words;  // the first argument's words, if it is one of them (the
                                    // completion offers them: control's)
    TakeArgs take;                  // null for a command of subcommands (theirs take)
    int (*run)(const Options& o);
    std::array<HelpEntry, 2> help;  // the second for a command with two forms ("diff --board")
    std::span<const SubcommandRow> subs{};  // a command of subcommands: then `help` is empty and
                                            // the subcommands' entries stand in its place
};

// The subcommands an option goes with, as bits of FleetAction; 0: all.
constexpr uint16_t ActionBit(FleetAction a) { return static_cast<uint16_t>(1u << static_cast<unsigned>(a)); }

// fleet's subcommands that call through the external modems (and so take
// the call options), and those that work a run on this station's modems.
inline constexpr uint16_t kFleetCalls = ActionBit(FleetAction::Start) |
                                        ActionBit(FleetAction::Resume) |
                                        ActionBit(FleetAction::Restore);
inline constexpr uint16_t kFleetWorkers = kFleetCalls | ActionBit(FleetAction::Work);

enum class OptionKind : uint8_t {
    Flag,     // no value
    Text,     // any text; given when not empty (unless emptyCounts)
    Number,   // a whole number within [lo, hi]
    Choice,   // one of `choices`
    Help,     // --help: the rest of the line does not matter
    Version,  // --version (main answers it before parsing)
};

// The kinds whose option takes the next word as its value.
constexpr bool TakesValue(OptionKind k) {
    return k == OptionKind::Text || k == OptionKind::Number || k == OptionKind::Choice;
}

// Where an option may stand (see OptionRow).
enum class Place : uint8_t {
    Anywhere,
    OwnCommand,  // one command's own ("параметр X не относится к команде C")
    OnlyWith,    // "X допустим только с ..." the commands listed (or the option `with`)
};

// The steps of the line's checks, in the order they run: the first broken
// one is the error told. A step checks the OnlyWith rows of its value, then
// the line's rules of the same step that are no option's place
// (arg_rules.cpp: ProfileFile, SimKind, Ports, Fleet and Line have such).
enum class Check : uint8_t {
    None, Files, Wait, Phone, Simulate, Group, Output, Log, ProfileFile, SimOptions, SimKind,
    Verify, Ports, Store, Attempts, Json, Fleet, Line
};

// The commands an option goes with (Command::None ends the list).
using CommandList = std::array<Command, 6>;

// One option. Its name (or alias) on the line finds it; a value follows for
// the kinds that take one, and `store` puts it into Options. Where it may
// stand:
//
// - place Anywhere: with every command (`commands` and the rest unused).
// - place OwnCommand: only with the commands it goes with, else
//   "параметр X не относится к команде C". These are told first, in the
//   order the line gives them, right after the command's own arguments.
//   `check` stays None.
// - place OnlyWith: only with the commands it goes with, or on a line that
//   gives the option `with`, else "X допустим только с ...". These are
//   told step by step in the order of Check; `check` names the row's step.
//
// The commands an option goes with: those in `commands`; for a command of
// subcommands (fleet) only the subcommands whose ActionBit is in `actions`
// (0: all of them); with `except`, every command but those (--simulate:
// all but the external modem's connect, hangup, abort and group). For example
//   .place = Place::OnlyWith, .commands = kCallers, .actions = kFleetCalls,
//   .check = Check::Wait
// (--wait-answer) goes with connect, hangup, abort, group and fleet start,
// resume and restore, and `--wait-answer 5 read-all` is refused with
// "--wait-answer допустим только с connect, hangup, abort и group": the
// refusal names the commands of the kind of the one on the line (plain
// commands for read-all, fleet's subcommands for a fleet line), then the
// `with` option, if any ("--log допустим только с produce и
// integral-buffer --follow": --log's `with` is an OwnCommand option, told
// with its command).
//
// Within one step the refused option given last is named. When it is
// `together`, the refusal names every row of its step that goes with the
// same commands instead: --max-passes, --remaining and --report are all
// Check::Group and `together`, so `--report r read-all` is refused with
// "--max-passes, --remaining и --report допустимы только с group". A
// `refusal` of its own replaces the derived text (--simulate's).
//
// The help lists the rows that have a `help`, in the table's order (one
// command's help: those that may stand with it, and the Anywhere ones by
// name only). The completion offers an option after a command it may stand
// with; an OnlyWith one also wherever its `with` may.
struct OptionRow {
    std::string_view name{};        // "--port"
    std::string_view alias{};       // another name on the line ("-h"); the manual page shows it
    OptionKind kind = OptionKind::Flag;
    std::string_view value{};       // the value's name in the help; the completion offers
                                    // folders for ПАПКА, files for ФАЙЛ, ЖУРНАЛ and УСТРОЙСТВО
    long long lo = 0;               // Number: the range
    long long hi = 0;
    // Choice: the words it takes. Number: words it takes besides numbers
    // (--profile auto). Text: the words the completion offers (a rule of
    // the line checks them).
    std::span<const Choice> choices{};
    // Puts the value into `o`: the text as given, and the number (or the
    // choice's value).
    void (*store)(Options& o, const std::string& text, long long n) = nullptr;
    Place place = Place::Anywhere;
    CommandList commands{};         // the commands it goes with; Command::None ends. An
                                    // OwnCommand row that is another's `with` is told with
                                    // the first ("integral-buffer --follow")
    uint16_t actions = 0;           // with a command of subcommands: ActionBit()s; 0: all
    bool except = false;            // `commands` are the ones it does NOT go with
    std::string_view with{};        // OnlyWith: this option given admits it too
    Check check = Check::None;      // OnlyWith: the step that checks it; None for the others
    bool together = false;          // refused by the names of its step's rows with its commands
    bool emptyCounts = false;       // Text: given even when empty (--phone "")
    std::string_view refusal{};     // a refusal of its own instead of the derived one
    std::string_view help{};        // empty: shown in its command's usage line only
};

std::span<const CommandRow> Commands();
// control's words.
std::span<const Choice> ControlWords();
std::span<const OptionRow> OptionRows();

}  // namespace zentavo::cli
