#include "arg_rules.h"

#include "command_table.h"
#include "row_lookup.h"

namespace zentavo::cli {

Given::Given() : m_Last(OptionRows().size(), -1), m_Value(OptionRows().size()) {}

void Given::Add(std::size_t row, int at, const std::string& value) {
    m_Last[row] = at;
    m_Value[row] = value;
    m_Order.push_back(row);
}

bool Given::Has(std::size_t row) const {
    if (m_Last[row] < 0) return false;
    const OptionRow& r = OptionRows()[row];
    return r.kind != OptionKind::Text || r.emptyCounts || !m_Value[row].empty();
}

bool Given::Has(std::string_view name) const { return Has(OptionIndex(name)); }

namespace {

bool Admits(const OptionRow& r, Command c, FleetAction a, const Given& given) {
    bool ok = Goes(r, c, a);
    if (!ok && !r.with.empty()) ok = given.Has(r.with);
    return ok;
}

// The commands `r` goes with as a refusal names them: those of the kind of
// `c` (a command's subcommands, or the commands without) when it goes with
// any, else all of them; then the option that admits it too.
std::vector<std::string> WhereNames(const OptionRow& r, Command c) {
    std::vector<std::string> same, other;
    for (Command w : r.commands) {
        const CommandRow* row = w == Command::None ? nullptr : CommandOf(w);
        if (!row) continue;
        std::vector<std::string>& into = row->subs.empty() == !HasSubcommands(c) ? same : other;
        if (row->subs.empty() || r.actions == 0) {
            into.emplace_back(row->name);
            continue;
        }
        for (const SubcommandRow& sub : row->subs)
            if (r.actions & ActionBit(sub.action))
                into.push_back(std::string(row->name) + " " + std::string(sub.word));
    }
    std::vector<std::string> where = same.empty() ? other : same;
    if (!r.with.empty()) {
        const OptionRow& with = OptionRows()[OptionIndex(r.with)];
        std::string item(r.with);
        if (with.place == Place::OwnCommand)
            item = NameOf(with.commands[0]) + " " + item;
        where.push_back(item);
    }
    return where;
}

// "a", "a и b", "a, b и c".
std::string Enumerate(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += i + 1 == items.size() ? " и " : ", ";
        out += items[i];
    }
    return out;
}

// "X допустим только с ..." for the rows of `check` given where their command
// does not take them. A row that is `together` is refused with the rows of
// its check that go with the same commands.
bool CheckOnlyWith(Check check, Command c, FleetAction a, const Given& given, std::string& error) {
    const std::span<const OptionRow> rows = OptionRows();
    const OptionRow* named = nullptr;  // the last given of the refused
    int namedAt = -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const OptionRow& r = rows[i];
        if (r.check != check || r.place != Place::OnlyWith) continue;
        if (given.Has(i) && !Admits(r, c, a, given) && given.LastAt(i) > namedAt) {
            named = &r;
            namedAt = given.LastAt(i);
        }
    }
    if (!named) return true;
    if (!named->refusal.empty()) {
        error = named->refusal;
        return false;
    }
    const std::vector<std::string> where = WhereNames(*named, c);
    std::vector<std::string> names;
    if (named->together) {
        for (const OptionRow& r : rows)
            if (r.check == check && r.place == Place::OnlyWith && WhereNames(r, c) == where)
                names.emplace_back(r.name);
    }
    if (names.size() > 1)
        error = Enumerate(names) + " допустимы только с " + Enumerate(where);
    else
        error = std::string(named->name) + " допустим только с " + Enumerate(where);
    return false;
}

// ---- the line's rules that are no option's place ----

bool ProfileFileGiven(const Options& o, std::string& error) {
    if (o.m_Profile != kFileProfile || !o.m_ProfileFile.empty()) return true;
    error = "для --profile " + std::to_string(kFileProfile) + " нужен --profile-file";
    return false;
}

bool SimKindKnown(const Options& o, std::string& error) {
    if (o.m_SimKind.empty()) return true;
    for (const Choice& k : OptionRows()[OptionIndex("--sim-kind")].choices)
        if (o.m_SimKind == k.word) return true;
    error = "неизвестный тип платы " + o.m_SimKind;
    return false;
}

bool PortsListed(const Options& o, std::string& error) {
    std::vector<std::string> ports;
    return o.m_Ports.empty() || SplitPorts(o.m_Ports, ports, error);
}

// --canary without a threshold would stop nothing; export writes one form.
bool FleetOptionsFit(const Options& o, std::string& error) {
    if (o.m_Canary > 0 && o.m_MaxFailures < 0) {
        error = "--canary задаётся вместе с --max-failures";
        return false;
    }
    if (o.m_FleetAction == FleetAction::Export && o.m_Csv == o.m_Json) {
        error = o.m_Csv ? "fleet export: --csv и --json не задаются вместе"
                        : "fleet export: не задан вид вывода (--csv или --json)";
        return false;
    }
    return true;
}

bool LineGiven(const Options& o, std::string& error) {
    // help and list touch no line.
    if (o.m_Command == Command::Help || o.m_Command == Command::List) return true;
    // fleet's modems are its --ports; its other subcommands touch no line.
    if (o.m_Command == Command::Fleet) {
        if (!o.m_Port.empty() || o.m_Simulate) {
            error = "fleet работает с внешними модемами на портах --ports: --port и --simulate "
                    "не нужны";
            return false;
        }
        const bool calls = (kFleetWorkers & ActionBit(o.m_FleetAction)) != 0;
        if (!calls || !o.m_Ports.empty()) return true;
        error = "не заданы порты внешних модемов (--ports)";
        return false;
    }
    // Two files need no line.
    if (o.m_Command == Command::Diff && !o.m_DiffBoard) {
        if (o.m_Port.empty() && !o.m_Simulate) return true;
        error = "diff двух файлов не работает с модемом: --port и --simulate не нужны";
        return false;
    }
    if (!o.m_Port.empty() || o.m_Simulate) return true;
    error = "не задан порт (--port или --simulate)";
    return false;
}

// connect dials only the number it is given: no number of its own.
bool PhoneGiven(const Options& o, std::string& error) {
    if (o.m_Command != Command::Connect || !o.m_Phone.empty()) return true;
    error = "connect: не задан номер телефона (--phone НОМЕР)";
    return false;
}

// --profile auto identifies the board on the line of a settings command;
// elsewhere it would silently stand for profile 0 (or be stored with a run).
bool ProfileAutoFits(const Options& o, std::string& error) {
    if (o.m_Profile != kAutoProfile) return true;
    switch (o.m_Command) {
        case Command::ReadAll:
        case Command::WriteAll:
        case Command::Read:
        case Command::Write:
        case Command::Control: return true;
        default: break;
    }
    error = "--profile auto допустим только с read-all, write-all, read, write и control";
    return false;
}

struct Rule {
    Check check;
    bool (*holds)(const Options& o, std::string& error);
};
constexpr Rule kRules[] = {
    {Check::ProfileFile, ProfileFileGiven},
    {Check::ProfileFile, ProfileAutoFits},
    {Check::SimKind, SimKindKnown},
    {Check::Ports, PortsListed},
    {Check::Fleet, FleetOptionsFit},
    {Check::Line, LineGiven},
    {Check::Line, PhoneGiven},
};

}  // namespace

bool CheckLine(const Options& o, const std::string& name, const Given& given, std::string& error) {
    for (std::size_t row : given.Order()) {
        const OptionRow& r = OptionRows()[row];
        if (r.place == Place::OwnCommand && !Goes(r, o.m_Command, o.m_FleetAction)) {
            error = "параметр " + std::string(r.name) + " не относится к команде " + name;
            return false;
        }
    }
    for (auto check = static_cast<uint8_t>(Check::Files); check <= static_cast<uint8_t>(Check::Line);
         ++check) {
        if (!CheckOnlyWith(static_cast<Check>(check), o.m_Command, o.m_FleetAction, given, error))
            return false;
        for (const Rule& rule : kRules)
            if (static_cast<uint8_t>(rule.check) == check && !rule.holds(o, error)) return false;
    }
    return true;
}

}  // namespace zentavo::cli
