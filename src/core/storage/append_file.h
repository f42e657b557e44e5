#pragma once
// Appends to a log file: the bytes go out in one write at the file's end,
// so a line is in the file whole or not at all, never torn by a crash or
// interleaved with another writer.
#include <string>
#include <string_view>

namespace zentavo {

// Creates the file when it is missing. False with the system's text in
// `error` when it cannot be opened or the bytes did not all go out.
bool AppendToFile(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace zentavo
