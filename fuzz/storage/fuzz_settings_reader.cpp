// Any bytes as a settings file: reading never crashes and what it reads
// writes out again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "storage/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace zentavo;
    SettingsImage img;
    img.SetDefaults();
    ApplySettingsText(std::string_view(reinterpret_cast<const char*>(data), size), img);
    const std::string text = SettingsText(img);
    SettingsImage again;
    again.SetDefaults();
    ApplySettingsText(text, again);
    return 0;
}
