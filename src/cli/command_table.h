#pragma once
// zentavo-cli's command line as two tables: one row a command (its name,
// positional arguments, help line and run function) and one row an option
// (its name, value, range, the commands it belongs to, help line). Parsing,
// the "only with" refusals, --help and the bash completion are all read
// off these rows (command_table.cpp).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "options.h"

namespace zentavo::cli {

// A word an option or a command's argument takes, and what it stands for.
struct Choice {
    std::string_view word;
    int value;
};

// One entry of --help: the left column and the lines beside it ('\n' apart).
struct HelpEntry {
    std::string_view usage;
    std::string_view text;
};

// Takes a command's words after its name into `o`; false with `error`.
using TakeArgs = bool (*)(const std::vector<std::string>& args, std::string_view name, Options& o,
                          std::string& error);

// A subcommand: the command's first word names it ("fleet start"), the rest
// are its own arguments.
struct SubcommandRow {
    std::string_view word;
    FleetAction action;
    std::string_view args;          // as --help names them
    TakeArgs take;
    HelpEntry help;
};

struct CommandRow {
    std::string_view name;
    Command command;
    std::string_view args;          // the positional arguments, as --help names them
    std::span<const Choice> words;  // the first argument's words, if it is one of them
    TakeArgs take;                  // null for a command of subcommands
    int (*run)(const Options& o);
    std::array<HelpEntry, 2> help;  // the second for a command with two forms
    std::span<const SubcommandRow> subs{};  // then `help` is theirs
};

// The subcommands an option goes with, as bits of FleetAction; 0: all.
constexpr uint16_t ActionBit(FleetAction a) { return static_cast<uint16_t>(1u << static_cast<unsigned>(a)); }

enum class OptionKind : uint8_t {
    Flag,     // no value
    Text,     // any text; given when not empty (unless m_EmptyCounts)
    Number,   // a whole number within [lo, hi]
    Choice,   // one of `choices`
    Help,     // --help: the rest of the line does not matter
    Version,  // --version (main answers it before parsing)
};

// Where an option may stand.
enum class Place : uint8_t {
    Anywhere,
    OwnCommand,  // one command's own ("параметр X не относится к команде C")
    OnlyWith,    // "X допустим только с ..." the commands listed (or the option `with`)
};

// The order in which the "only with" checks and the line's other rules run:
// the first broken one is the error told.
enum class Check : uint8_t {
    None, Files, Wait, Phone, Simulate, Group, Output, Log, ProfileFile, SimOptions, SimKind,
    Verify, Ports, Store, Attempts, Json, Fleet, Line
};

// The commands an option goes with (Command::None ends the list).
using CommandList = std::array<Command, 6>;

struct OptionRow {
    std::string_view name{};
    std::string_view alias{};
    OptionKind kind = OptionKind::Flag;
    std::string_view value{};  // the value's name in --help
    long long lo = 0;
    long long hi = 0;
    std::span<const Choice> choices{};
    void (*store)(Options& o, const std::string& text, long long n) = nullptr;
    Place place = Place::Anywhere;
    CommandList commands{};             // Place::OwnCommand: the first; Command::None ends
    uint16_t actions = 0;               // with a command of subcommands: ActionBit()s; 0: all
    bool except = false;                // `commands` are the ones it does NOT go with
    std::string_view with{};            // OnlyWith: this option given admits it too
    Check check = Check::None;          // rows with one check are refused together
    // The refusal names every row of the check that goes with the same
    // commands, not only the last given.
    bool together = false;
    bool emptyCounts = false;       // Text: given even when empty
    std::string_view refusal{};     // a refusal of its own instead of the derived one
    std::string_view help{};        // empty: shown in its command's usage line only
};

std::span<const CommandRow> Commands();
// control's words.
std::span<const Choice> ControlWords();
std::span<const OptionRow> OptionRows();

// Parses the arguments after the program's name; on a usage error returns
// false with the reason (UTF-8).
bool ParseArgs(const std::vector<std::string>& args, Options& o, std::string& error);
// --help (UTF-8).
const std::string& HelpText();
// `help CMD` and `CMD --help`: that command's entries and options alone; the
// whole help for an empty or unknown name.
const std::string& HelpFor(const std::string& command);
// The command named on the line (skipping the options' values); empty when none.
std::string CommandWord(const std::vector<std::string>& args);
// A usage error as told: the reason, then where the help is, one line each.
std::string UsageErrorText(const std::vector<std::string>& args, const std::string& error);
// The bash completion of zentavo-cli.
std::string BashCompletion();
// Runs the parsed command; its exit status.
int Run(const Options& o);

}  // namespace zentavo::cli
