// All command tables of the simulated board. A new file of commands adds
// its table here with one line.
#include "sim_board.h"

namespace zentavo::sim {
namespace {

using TableFn = std::span<const SimCommand> (*)();

constexpr TableFn kTables[] = {
    SettingsCommands,  // first: it applies the board kind, then hands simple commands to the basic table
    BasicCommands,
    ModemCommands,
};

}  // namespace

const SimCommand* FindSimCommand(uint8_t code) {
    for (TableFn table : kTables)
        for (const auto& c : table())
            if (c.m_Code == code) return &c;
    return nullptr;
}

}  // namespace zentavo::sim
