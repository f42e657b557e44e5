#pragma once
// The AT command's terminator `LastSymbol` (configuration key "LastSymbol",
// one byte, default 0) and the four items of the submenu
// "Завершить символом" that pick it.
#include <cstdint>
#include <string_view>

namespace zentavo {

struct Terminator {
    uint8_t value;         // LastSymbol
    int commandId;         // menu item
    const char* label;     // as the menu shows it
    std::string_view bytes;
};

// In the submenu's order.
inline constexpr Terminator kTerminators[] = {
    {1, 32792, "Ctrl-z", std::string_view("\x1A", 1)},
    {2, 32793, "ESC", std::string_view("\x1B", 1)},
    {0, 32794, "\\r", std::string_view("\r", 1)},
    {3, 32860, "\\r\\n", std::string_view("\r\n", 2)},
};

// The item that carries the check mark for `lastSymbol`; nullptr for a
// value no item has (such a value still ends the command with CR).
constexpr const Terminator* TerminatorOf(uint8_t lastSymbol) {
    for (const auto& t : kTerminators)
        if (t.value == lastSymbol) return &t;
    return nullptr;
}

constexpr const Terminator* TerminatorForCommand(int commandId) {
    for (const auto& t : kTerminators)
        if (t.commandId == commandId) return &t;
    return nullptr;
}

constexpr std::string_view TerminatorBytes(uint8_t lastSymbol) {
    const Terminator* t = TerminatorOf(lastSymbol);
    return t ? t->bytes : std::string_view("\r", 1);
}

}  // namespace zentavo
