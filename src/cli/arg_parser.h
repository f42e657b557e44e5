#pragma once
// zentavo-cli's command line read off the command table (command_table.h):
// the options and the command into Options, the usage error as told, and
// the run of the command parsed.
#include <string>
#include <vector>

#include "options.h"

namespace zentavo::cli {

// Parses the arguments after the program's name; on a usage error returns
// false with the reason (UTF-8).
bool ParseArgs(const std::vector<std::string>& args, Options& o, std::string& error);
// The command named on the line (skipping the options' values); empty when none.
std::string CommandWord(const std::vector<std::string>& args);
// A usage error as told: the reason, then where the help is, one line each.
std::string UsageErrorText(const std::vector<std::string>& args, const std::string& error);
// Runs the parsed command; its exit status.
int Run(const Options& o);

}  // namespace zentavo::cli
