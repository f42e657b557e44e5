#pragma once
// The run functions of zentavo-cli's commands, one file each; the command
// table (command_table.cpp) names them in its rows.
#include <string>

#include "options.h"

namespace zentavo::cli {

// read-all, write-all, read, write, control (settings_commands.cpp).
int RunSettings(const Options& o);
// connect, hangup, abort (connection_command.cpp).
int RunConnection(const Options& o);
// group (group_command.cpp).
int RunGroup(const Options& o);
// produce: production mode from a script (produce.cpp).
int RunProduce(const Options& o);
// at, at-answer, modem-buffer, integral-buffer (cli_modem.cpp).
int RunModem(const Options& o);
// diff (cli_diff.cpp).
int RunDiff(const Options& o);
// list: the settings groups, profiles and control commands (list_command.cpp).
int RunList(const Options& o);
std::string ListText();
// fleet start, resume, stop, status, history, restore, export (fleet_command.cpp;
// built only with the fleet store).
int RunFleet(const Options& o);

}  // namespace zentavo::cli
