#pragma once
// The window's commands, one row each: text, toolbar icon, status prompt,
// when it is enabled and checked, and who handles it. The menus, the
// toolbar, the prompts and the enable states are all made from these rows.
//
// Adding a menu command: a number in Cmd (command_id.h), a row in kCommands
// (registry.cpp), its place in the menu (frame/frame_tables.cpp) and one
// handler: in the global table (commands/global_commands.cpp) or, for a
// command that acts on the current tab, an On(...) line in that page.
#include <array>
#include <optional>
#include <span>

#include "commands/command_id.h"

namespace zentavo::gui {

// What the enable and check rules look at.
struct EnableState {
    int tab = 0;                 // current tab; outside 0..4 rules testing it keep their state
    bool group = false;          // group mode on
    std::array<bool, kEnableSlots> flags{true, true, true, true, true, true, true, true, true, true};
    bool busy = false;           // a board job runs
    bool periodicRunning = false;
    int groupState = 0;          // 0 idle, 1 running, 2 stop requested
    int lastSymbol = 0;
    bool verifyWrites = false;   // "Проверять запись"
    bool changedOnly = false;    // "Только изменённые"
    bool canUndo = false;        // the settings tree has a step to undo
    bool canRedo = false;        // ... or to do again
    int language = 0;            // the stored window language (Language, app/language.h)

    bool Slot(EnableSlot s) const { return flags[static_cast<std::size_t>(s)]; }
};

// A set of tabs; 0 means the rule does not look at the tab.
using TabMask = unsigned;
inline constexpr TabMask kAnyTab = 0;
constexpr TabMask Tabs(std::initializer_list<Tab> tabs) {
    TabMask m = 0;
    for (Tab t : tabs) m |= 1u << TabNo(t);
    return m;
}

// Who runs a command: the global table whatever the tab, or the current page.
enum class Handled : uint8_t { Global, Page };

using StateTest = bool (*)(const EnableState&);

struct CommandRow {
    Cmd id;
    const char* text;            // UTF-8: the menu item, or the toolbar button's text and tooltip
    const char* prompt;          // status-bar prompt, UTF-8; nullptr: none
    const char* icon;            // toolbar icon under :/icons; nullptr: not on the toolbar
    Handled handled;
    // The enable rule: off in group mode (notGroup), off while the slot is
    // clear, on only on the tabs of the mask, and the further test.
    bool notGroup = false;
    std::optional<EnableSlot> slot = std::nullopt;
    TabMask tabs = kAnyTab;
    StateTest enabledIf = nullptr;
    // A check item when set: whether it shows its mark.
    StateTest checked = nullptr;
};

struct EnableResult {
    bool enabled = true;
    bool checked = false;
    bool checkable = false;
};

// The rows' texts and prompts are the Russian words, in the catalog under
// the context "Command"; the frame shows them translated.

// Every command of the window.
std::span<const CommandRow> Commands();
// The row of a command; nullptr for a number that is none.
const CommandRow* FindCommand(Cmd id);
const CommandRow* FindCommand(int number);

// The rule of a row. nullopt: the rule tests the tab and the tab is out of
// range, so the item keeps whatever state it had.
std::optional<EnableResult> EnableRule(const CommandRow& row, const EnableState& s);
std::optional<EnableResult> EnableRule(Cmd id, const EnableState& s);

}  // namespace zentavo::gui
