#pragma once
// zentavo-cli's help, laid out from the command table's rows: --help, and
// one command's (help CMD, CMD --help). Both are UTF-8 and built once.
#include <string>
#include <string_view>

#include "options.h"

namespace zentavo::cli {

// --help.
const std::string& HelpText();
// `help CMD` and `CMD --help`: that command's entries and options alone; the
// whole help for an empty or unknown name.
const std::string& HelpFor(const std::string& command);
// A help text of the rows with the defaults it shows ({name}) filled in.
std::string WithDefaults(std::string_view text);
// help's run function: the help asked for on standard output.
int RunHelp(const Options& o);

}  // namespace zentavo::cli
