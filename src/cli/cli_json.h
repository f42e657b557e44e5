#pragma once
// read-all, read and diff with --json: one JSON document on standard output
// (or in -o FILE) for scripts, in the settings file's key order. Values are
// UTF-8; secrets come masked unless asked otherwise.
#include <string>
#include <vector>

#include "options.h"
#include "params/settings_image.h"
#include "storage/settings_diff.h"

namespace zentavo::cli {

// {"settings": [{"section", "key", "value"}, ...]}: the keys of `params`
// (the rows the board answered for), in file order.
std::string SettingsJson(const SettingsImage& image, const std::vector<int>& params,
                         bool showSecrets);

// {"differences": [{"section", "key", "value1", "value2"}, ...]}: value1 is
// the first file's (or the board's), value2 the second file's.
std::string DiffJson(const std::vector<SettingsDifference>& diffs);

// The document to -o FILE, or to standard output; an exit code.
int WriteJson(const Options& o, const std::string& document);

}  // namespace zentavo::cli
