#pragma once
// Files of a remote call as the tests and benchmarks set them up.
#include <filesystem>
#include <initializer_list>
#include <string>

namespace zentavo::test {

// The three sequence files of a call (before the dial, the dial, the end of
// the call) as the simulated external modem answers them, in `files` (made
// when missing).
void WriteCallSequences(const std::filesystem::path& files);

// A settings file's text without the lines of `keys` (those a board keeps for
// itself, so that what was written and what is read back compare).
std::string WithoutKeys(std::string text, std::initializer_list<const char*> keys);

}  // namespace zentavo::test
