#pragma once
// The command table's rows found by name or command, and which commands an
// option row goes with; the parser, its rules, the help and the completion
// all ask here.
#include <cstddef>
#include <string>
#include <string_view>

#include "command_table.h"

namespace zentavo::cli {

// The row of a command; null when none.
const CommandRow* CommandNamed(std::string_view name);
const CommandRow* CommandOf(Command command);
// The command's name; empty when it has no row.
std::string NameOf(Command command);
bool HasSubcommands(Command c);

// The index in OptionRows() of the option named so (or by its alias);
// OptionRows().size() when none.
std::size_t OptionIndex(std::string_view name);

// The command (and subcommand) the row goes with, by its list alone:
// `commands`, `actions` and `except`.
bool Goes(const OptionRow& r, Command c, FleetAction a);
// The row may stand on a line of the command: as Goes for an option of a
// command's own, or by the option `with` too; every command for one that
// stands anywhere.
bool OffersWith(const OptionRow& r, Command c, FleetAction a);
// As OffersWith, with the command or any of its subcommands.
bool OffersWithAny(const OptionRow& r, const CommandRow& c);

}  // namespace zentavo::cli
