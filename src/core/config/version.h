#pragma once
// The version every program prints for --version and the window's About box
// shows: the project's version, and the commit when built from a checkout.
#include <string>

namespace zentavo {

// "2.22" or "2.22 (commit 0123456789ab)".
std::string VersionText();
// "<program> 2.22 (commit ...)", the first line of --version.
std::string VersionLine(const char* program);

}  // namespace zentavo
