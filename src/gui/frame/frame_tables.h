#pragma once
// The frame's tables: the menus of both faces and the toolbar, as data, and
// which of them a program mode shows (chosen once, when the frame is made).
#include <cstddef>
#include <span>

#include "config/program_config.h"

namespace zentavo::gui {

// Menus as data: a submenu opens with Sub and closes with End.
enum class M { Item, Sub, End, Sep };
struct MenuRow {
    M kind;
    int command;
    const char* text;    // UTF-8
    const char* prompt;  // status-bar prompt, UTF-8; nullptr: none
};

struct ToolRow {
    int command;
    const char* icon;    // resource name under :/icons
    const char* prompt;  // status-bar prompt, UTF-8
    const char* tip;     // tooltip, UTF-8
    bool separatorAfter;
};

// What a program mode shows around the view.
struct FrameFace {
    std::span<const MenuRow> menu;
    std::span<const ToolRow> toolBar;  // empty: the toolbar stays empty
    bool clampPlacement;               // production: the fixed window size range, never min/max
};

const FrameFace& FaceFor(ProgramMode mode);

}  // namespace zentavo::gui
