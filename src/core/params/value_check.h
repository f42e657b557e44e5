#pragma once
// What a settings value may be before it goes into the image: a number in
// its field's range, a time of day, an IP or MAC address, a text that fits,
// a phone number, one of the list's texts. The settings-file loader and the
// window's editors ask the same rules, so a value one of them takes the
// other takes too, and nothing reaches the image cut or wrapped.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "params/settings_rows.h"

namespace zentavo {

struct ValueCheck {
    bool m_Ok = true;
    std::string m_Allowed;  // Windows-1251: what the field takes, e.g. "целое число от 0 до 255"
};

// `text` is Windows-1251, as the image's conversions take it. Rows without
// a value (headings) take anything.
ValueCheck CheckSettingValue(const SettingRow& row, std::string_view text);
// By ParamId; an unknown id takes anything.
ValueCheck CheckSettingValue(int paramId, std::string_view text);

// The numbers a decimal field takes (an editor's bounds), or none for other
// fields. m_ZeroToo: 0 is taken too, below m_Min (the feature off).
struct NumberRange {
    uint32_t m_Min = 0;
    uint32_t m_Max = 0;
    bool m_ZeroToo = false;
};
std::optional<NumberRange> SettingNumberRange(const SettingRow& row);

}  // namespace zentavo
