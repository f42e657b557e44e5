#pragma once
// The binary record of all board settings, in the board's own layout (16-bit
// fields low byte first). The read handlers fill it from replies, the write
// handlers build requests from it, a .bin settings file is a copy of it, and
// the tree's value texts are converted to and from it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace zentavo {

struct SettingsImage {
    static constexpr std::size_t kSize = 1624;

    std::array<uint8_t, kSize> m_Data{};

    // Values the tree shows but that live next to the record: read from the
    // board, never written to it nor to settings files.
    uint8_t m_SignalStrength = 0;   // ParamId 66
    uint8_t m_BitErrorRate = 0;     // ParamId 67
    std::string m_ModemIdText;      // ParamId 70, Windows-1251; "Нет данных" until read

    // The record after a fresh start: every default of the layout.
    void SetDefaults();

    uint16_t U16(std::size_t off) const {
        return static_cast<uint16_t>(m_Data[off] | (m_Data[off + 1] << 8));
    }
    void SetU16(std::size_t off, uint16_t v) {
        m_Data[off] = static_cast<uint8_t>(v & 0xFF);
        m_Data[off + 1] = static_cast<uint8_t>(v >> 8);
    }
};

}  // namespace zentavo
