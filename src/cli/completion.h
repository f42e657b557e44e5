#pragma once
// zentavo-cli's bash completion, made from the command table's rows (the
// build writes it with zentavo-cli-completion).
#include <string>

namespace zentavo::cli {

// The bash completion of zentavo-cli.
std::string BashCompletion();

}  // namespace zentavo::cli
