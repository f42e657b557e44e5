#pragma once
// zentavo-cli's manual page, its commands, options and exit codes made from
// the command table (the same rows as --help); the build writes it with
// zentavo-cli-manpage.
#include <string>

namespace zentavo::cli {

// The page (troff, UTF-8): `page` with "@ZENTAVO_CLI_TABLES@" (a line of
// its own) replaced by the sections made from the tables, and
// "@PROJECT_VERSION@" by `version`.
std::string ManualPage(const std::string& page, const std::string& version);

}  // namespace zentavo::cli
