// Any bytes as a settings file the way a load takes them: decoded (UTF-8 or
// Windows-1251), checked, applied when nothing is refused. Never crashes,
// and what the program then writes passes the same check.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "storage/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace zentavo;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const SettingsFileText file = DecodeSettingsFile(input);
    const SettingsTextCheck check = CheckSettingsText(file);
    RefusedValuesText(check.m_Refused);
    if (!check.m_Refused.empty()) return 0;
    SettingsImage img;
    img.SetDefaults();
    ApplySettingsText(file.m_Text, img);
    SettingsFileText written;
    written.m_Text = SettingsText(img);
    const SettingsTextCheck again = CheckSettingsText(written);
    if (!again.m_Refused.empty() || !again.m_UnknownKeys.empty()) __builtin_trap();
    return 0;
}
