/*
 * Finds rows of the command and option tables by linear search and decides whether an option fits
 * a command. The decision starts from the option row's own list (Goes); OffersWith widens it by
 * the row's place and by the option it accompanies.
 */
#include "row_lookup.h"

#include <algorithm>

namespace zentavo::cli {

namespace {

// Command::None is refused even when the list holds it.
bool Lists(const CommandList& commands, Command c) {
    return std::find(commands.begin(), commands.end(), c) != commands.end() && c != Command::None;
}

}  // namespace

const CommandRow* CommandNamed(std::string_view name) {
    for (const CommandRow& c : Commands())
        if (c.name == name) return &c;
    return nullptr;
}

const CommandRow* CommandOf(Command command) {
    for (const CommandRow& c : Commands())
        if (c.command == command) return &c;
    return nullptr;
}

std::string NameOf(Command command) {
    const CommandRow* c = CommandOf(command);
    return c ? std::string(c->name) : std::string();
}

bool HasSubcommands(Command c) {
    const CommandRow* row = CommandOf(c);
    return row && !row->subs.empty();
}

// An empty alias is skipped, or an empty name could match an option that has no alias.
std::size_t OptionIndex(std::string_view name) {
    const std::span<const OptionRow> rows = OptionRows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].name == name || (!rows[i].alias.empty() && rows[i].alias == name)) return i;
    return rows.size();
}

// `except` turns the whole answer round, action test included: a row excepting one subcommand
// still goes with the others.
bool Goes(const OptionRow& r, Command c, FleetAction a) {
    const bool listed = Lists(r.commands, c) &&
                        (r.actions == 0 || !HasSubcommands(c) || (r.actions & ActionBit(a)) != 0);
    return r.except ? !listed : listed;
}

// `with` must name an existing row, as the index goes unchecked, and the chain must end.
bool OffersWith(const OptionRow& r, Command c, FleetAction a) {
    switch (r.place) {
        case Place::Anywhere: return true;
        case Place::OwnCommand: return Goes(r, c, a);
        case Place::OnlyWith:
            return Goes(r, c, a) ||
                   (!r.with.empty() && OffersWith(OptionRows()[OptionIndex(r.with)], c, a));
    }
    return false;
}

bool OffersWithAny(const OptionRow& r, const CommandRow& c) {
    if (c.subs.empty()) return OffersWith(r, c.command, FleetAction::None);
    return std::any_of(c.subs.begin(), c.subs.end(),
                       [&](const SubcommandRow& sub) { return OffersWith(r, c.command, sub.action); });
}

}  // namespace zentavo::cli
