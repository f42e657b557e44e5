// Arbitrary text into every ParamId: the image stays in bounds and every
// value renders again afterwards.
#include <cstddef>
#include <cstdint>
#include <string>

#include "params/settings_image.h"
#include "params/value_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace zentavo;
    SettingsImage img;
    img.SetDefaults();
    // The first byte picks a starting image: defaults or one filled with it.
    if (size > 0 && data[0] & 1) img.m_Data.fill(data[0]);
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int id = -1; id <= 290; ++id) ConvertValue(img, ConvertDir::ToImage, id, text);
    for (int id = -1; id <= 290; ++id) {
        const std::string shown = ConvertValue(img, ConvertDir::FromImage, id);
        ConvertValue(img, ConvertDir::ToImage, id, shown);
    }
    return 0;
}
