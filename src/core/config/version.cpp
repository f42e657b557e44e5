/*
 * Puts the version text together, leaving out the commit part when kBuildCommit is empty;
 * VersionLine prefixes the program's name.
 */
#include "config/version.h"

#include "zentavo_commit.h"
#include "zentavo_version.h"

namespace zentavo {

std::string VersionText() {
    std::string text = kVersionText;
    if (kBuildCommit[0] != '\0') text += std::string(" (commit ") + kBuildCommit + ")";
    return text;
}

std::string VersionLine(const char* program) { return std::string(program) + ' ' + VersionText(); }

}  // namespace zentavo
