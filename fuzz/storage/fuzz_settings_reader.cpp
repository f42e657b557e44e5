// Any bytes as a settings file: reading never crashes, what it reads writes
// out again, and what was written holds a settings section; the comparison
// of both reads never crashes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "storage/settings_diff.h"
#include "storage/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace zentavo;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    SettingsImage img;
    img.SetDefaults();
    HoldsSettingsSection(input);
    ApplySettingsText(input, img);
    const std::string text = SettingsText(img);
    if (!HoldsSettingsSection(text)) __builtin_trap();
    SettingsImage again;
    again.SetDefaults();
    ApplySettingsText(text, again);
    DiffSettings(img, again, true);
    return 0;
}
