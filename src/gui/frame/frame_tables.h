#pragma once
// The frame's tables: where the commands stand in the menus of both faces
// and on the toolbar, and which of them a program mode shows (chosen once,
// when the frame is made). The items' texts, prompts and icons are the
// command rows' (commands/registry.h).
#include <cstddef>
#include <span>

#include "commands/command_id.h"
#include "config/program_config.h"

namespace zentavo::gui {

// Menus as data: a submenu opens with Sub (its title) and closes with End.
// Recent: the settings files last loaded or saved, after a separator (both
// hidden while there are none).
enum class M { Item, Sub, End, Sep, Recent };
struct MenuRow {
    M kind;
    Cmd command;       // Item
    const char* text;  // Sub: the submenu's title, UTF-8, in the catalog under "Menu"
};

struct ToolRow {
    Cmd command;
    bool separatorAfter;
};

// A key of a command. Window: the key runs it wherever the window has the
// focus. Shown: an alias of a Window key's command on another tab (the
// menu's "Записать в файл" items of Save): the menu shows the key, which
// acts only inside the open menu, so that the window's key stays one.
enum class KeyScope { Window, Shown };
struct ShortcutRow {
    Cmd command;
    const char* key;  // in QKeySequence's portable text
    KeyScope scope;
};

// What a program mode shows around the view.
struct FrameFace {
    std::span<const MenuRow> menu;
    std::span<const ToolRow> toolBar;  // empty: the toolbar stays empty
    bool clampPlacement;               // production: the fixed window size range, never min/max
    std::span<const ShortcutRow> shortcuts;
};

const FrameFace& FaceFor(ProgramMode mode);
// Both faces, for the tests that walk them.
std::span<const FrameFace* const> AllFaces();

}  // namespace zentavo::gui
