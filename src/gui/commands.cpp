/*
 * Answers two separate questions about a command from plain data: whether its item is enabled and
 * checked, and which action it means on a given tab. EnableRule looks in kRules first, where a
 * row's tests must all pass, and falls through to a switch for commands whose conditions do not
 * fit a row. Route consults neither the table nor EnableState, only the command and the tab. Both
 * keep no state, so the answer follows from the arguments alone.
 */
#include "commands.h"

#include "modem/last_symbol.h"

namespace zentavo::gui {

namespace {

// Bit n stands for tab n: Tabs({S, I}) sets bits 0 and 2 and gives 5. An empty list would give 0,
// the same as kAnyTab, and so mean "no tab test" rather than "on no tab".
constexpr unsigned Tabs(std::initializer_list<Tab> tabs) {
    unsigned m = 0;
    for (Tab t : tabs) m |= 1u << TabNo(t);
    return m;
}
constexpr Tab S = Tab::Settings;
constexpr Tab C = Tab::Commands;
constexpr Tab I = Tab::IntegralBuffer;
constexpr Tab M = Tab::ModemBuffer;
constexpr Tab A = Tab::AtCommands;
constexpr unsigned kAnyTab = 0;  // the rule does not test the tab

// The plain rules: not G (when notGroup), slot set (when slot >= 0), tab in
// the mask (when the mask is not zero).
struct Rule {
    int command;
    bool notGroup;
    // Must stay below 10, the length of EnableState::flags, because EnableRule indexes with it
    // unchecked.
    int slotNo;
    unsigned tabs;
};

// One row per command: EnableRule returns at the first match, so a second row, or a case for the
// same command in its switch, would never be reached.
constexpr Rule kRules[] = {
    {cmd::LoadFile, false, 0, Tabs({S})},
    {cmd::Save, false, 1, Tabs({S, I, M, A})},
    {cmd::ReadSelected, true, 2, Tabs({S, A})},
    {cmd::WriteSelected, true, 3, Tabs({S, C, A})},
    {cmd::ReadAll, true, 4, Tabs({S, I, M})},
    {cmd::WriteAll, true, 5, Tabs({S})},
    {cmd::ClearWindow, true, -1, Tabs({I, M, A})},
    {cmd::MenuReadSetting, true, 2, Tabs({S})},
    {cmd::MenuWriteSetting, true, 2, Tabs({S})},
    {cmd::MenuReadAll, true, 2, Tabs({S})},
    {cmd::MenuWriteAll, true, 2, Tabs({S})},
    {cmd::MenuLoadFile, true, 2, Tabs({S})},
    {cmd::MenuSaveFile, true, 2, Tabs({S})},
    {cmd::CompareFile, true, 2, Tabs({S})},
    {cmd::VerifyWrites, false, -1, Tabs({S})},
    {cmd::ChangedOnly, false, -1, Tabs({S})},
    {cmd::SendToModem, true, 3, Tabs({C})},
    {cmd::IntRead, true, 4, Tabs({I})},
    {cmd::IntClear, true, 4, Tabs({I})},
    {cmd::IntSave, true, 4, Tabs({I})},
    {cmd::Periodic, true, 6, Tabs({I})},
    {cmd::IntReadAll, true, 6, Tabs({I})},
    {cmd::ModRead, true, 2, Tabs({M})},
    {cmd::ModClear, true, 2, Tabs({M})},
    {cmd::ModSave, true, 2, Tabs({M})},
    {cmd::AtSend, true, 3, Tabs({A})},
    {cmd::AtReceive, true, 3, Tabs({A})},
    {cmd::AtClear, true, 3, Tabs({A})},
    {cmd::AtSave, true, 3, Tabs({A})},
    {cmd::TermCtrlZ, true, 3, Tabs({A})},
    {cmd::TermEsc, true, 3, Tabs({A})},
    {cmd::TermCr, true, 3, Tabs({A})},
    {cmd::TermCrLf, true, 3, Tabs({A})},
    {cmd::Connect, true, -1, kAnyTab},
    {cmd::EndCall, true, -1, kAnyTab},
    {cmd::AbortConnect, true, -1, kAnyTab},
    {cmd::ConnectTb, true, 2, kAnyTab},
    {cmd::EndCallTb, true, 2, kAnyTab},
};

// The menu's terminator items are the core's.
static_assert(TerminatorForCommand(cmd::TermCtrlZ)->value == 1 &&
              TerminatorForCommand(cmd::TermEsc)->value == 2 &&
              TerminatorForCommand(cmd::TermCr)->value == 0 &&
              TerminatorForCommand(cmd::TermCrLf)->value == 3);

bool TabValid(int tab) { return tab >= 0 && tab < kTabCount; }

}  // namespace

std::optional<EnableResult> EnableRule(int command, const EnableState& s) {
    EnableResult r;
    for (const Rule& rule : kRules) {
        if (rule.command != command) continue;
        // Comes before the shift below, which is undefined for a negative tab. It also takes
        // precedence over the other tests: the item keeps its state even if group mode or a
        // cleared slot would disable it.
        if (rule.tabs != kAnyTab && !TabValid(s.tab)) return std::nullopt;
        bool on = true;
        if (rule.notGroup && s.group) on = false;
        if (rule.slotNo >= 0 && s.flags[rule.slotNo] == 0) on = false;
        // Save, for example, has the mask 1 + 4 + 8 + 16 = 29; on tab 1 the tested bit is 2, which
        // 29 lacks, so it is off.
        if (rule.tabs != kAnyTab && !(rule.tabs & (1u << s.tab))) on = false;
        r.enabled = on;
        // The terminator items behave like a radio group: the one whose value equals lastSymbol is
        // checked, even while disabled. The default lastSymbol of 0 checks TermCr.
        if (const Terminator* t = TerminatorForCommand(command)) {
            r.checkable = true;
            r.checked = s.lastSymbol == t->value;
        }
        if (command == cmd::VerifyWrites || command == cmd::ChangedOnly) {
            r.checkable = true;
            r.checked = command == cmd::VerifyWrites ? s.verifyWrites : s.changedOnly;
        }
        return r;
    }
    switch (command) {
    case cmd::GroupMode:
        // The mode cannot be switched during a periodic reading or while a group run is active or
        // stopping; the check mark keeps showing the current mode meanwhile.
        r.enabled = !s.periodicRunning && s.groupState == 0;
        r.checkable = true;
        r.checked = s.group;
        break;
    case cmd::GroupOpen:
        r.enabled = s.group && s.groupState == 0;
        break;
    case cmd::GroupSaveFile:
    case cmd::GroupStart:
    case cmd::GroupStop:
        r.enabled = s.group;
        break;
    case cmd::GroupWrite:
        if (!TabValid(s.tab)) return std::nullopt;
        // Needs group mode on, the opposite of what a row's notGroup can express, hence a case
        // here instead of a row in kRules.
        r.enabled = s.flags[7] != 0 && s.tab == TabNo(Tab::Settings) && s.group;
        break;
    default:
        break;  // always enabled
    }
    return r;
}

// Toolbar and menu twins share a case and so act alike. The enable rules are not applied here:
// MenuReadSetting on tab 4 routes to AtReceive, although its rule enables it on tab 0 only.
Action Route(int command, int tab) {
    // One action per tab, in the order of Tab.
    auto byTab = [tab](Action settings, Action commands, Action integral, Action modem,
                       Action at) {
        switch (tab) {
        case TabNo(Tab::Settings): return settings;
        case TabNo(Tab::Commands): return commands;
        case TabNo(Tab::IntegralBuffer): return integral;
        case TabNo(Tab::ModemBuffer): return modem;
        case TabNo(Tab::AtCommands): return at;
        // An out-of-range tab gives Nothing for the commands routed through byTab; the rest return
        // NotTabDependent whatever the tab.
        default: return Action::Nothing;
        }
    };
    const Action N = Action::Nothing;
    switch (command) {
    case cmd::ReadSelected:
    case cmd::MenuReadSetting:
    case cmd::AtReceive:
        return byTab(Action::ReadSelected, N, N, N, Action::AtReceive);
    case cmd::ReadAll:
    case cmd::MenuReadAll:
    case cmd::IntRead:
    case cmd::ModRead:
        return byTab(Action::ReadAll, N, Action::IntBufferRead, Action::ModemBufferRead, N);
    case cmd::WriteSelected:
    case cmd::MenuWriteSetting:
    case cmd::SendToModem:
    case cmd::AtSend:
        return byTab(Action::WriteSelected, Action::ControlCommand, N, N, Action::AtSend);
    case cmd::WriteAll:
    case cmd::MenuWriteAll:
        return byTab(Action::WriteAll, N, N, N, N);
    case cmd::LoadFile:
    case cmd::MenuLoadFile:
        return byTab(Action::LoadSettings, N, N, N, N);
    case cmd::Save:
    case cmd::MenuSaveFile:
    case cmd::IntSave:
    case cmd::ModSave:
    case cmd::AtSave:
        return byTab(Action::SaveSettings, N, Action::SaveWindowLines, Action::SaveWindowLines,
                     Action::SaveWindowLines);
    case cmd::ClearWindow:
    case cmd::IntClear:
    case cmd::ModClear:
    case cmd::AtClear:
        return byTab(N, N, Action::ClearList, Action::ClearList, Action::ClearList);
    case cmd::Periodic:
    case cmd::IntReadAll:
        return byTab(N, N, Action::PeriodicToggle, N, N);
    case cmd::CompareFile: return byTab(Action::CompareFile, N, N, N, N);
    case cmd::VerifyWrites: return byTab(Action::ToggleVerify, N, N, N, N);
    case cmd::ChangedOnly: return byTab(Action::ToggleChangedOnly, N, N, N, N);
    default:
        return Action::NotTabDependent;
    }
}

}  // namespace zentavo::gui
