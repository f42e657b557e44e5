#pragma once
// Every board setting as one row: where it stands in the tree, its editor,
// its texts, and the image field its value lives in (offsets from
// image_layout.h). The tree is built from these rows in their order and the
// values are converted by their formats.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "params/param_tree.h"
#include "params/value_format.h"

namespace zentavo {

// How a value is kept in the image.
enum class Fmt : uint8_t {
    None,       // no value (a heading)
    U16,        // decimal, low byte first
    U8,         // decimal
    Hex,        // one byte, "0x%02x"
    Ip,         // four bytes, dotted decimal
    Mac,        // six bytes, "%02X" with colons
    Time,       // hour and minute bytes, "HH:MM"; reading clamps them
    Counted,    // a length byte, then at most m_Max characters
    Apn,        // an APN text (m_Shift: server, user, password) after its length
    Fixed,      // at most m_Max characters in m_Size bytes, NUL-ended when shorter
    ListCode,   // one byte: the list entry's index
    ListBits,   // m_Width bits from m_Shift: the list entry's index
    MacEth,     // Ethernet MAC kind: bit 4 factory, else bit 3
    WifiMode,   // bits 0-1 hold the mode + 1 (0: no data)
    ConnState,  // a connection state's name
    Nibble,     // the low four bits, decimal
    Dns3,       // one DNS field (m_Off inside a record) common to the TCP connection records
    Signal,     // beside the image: signal strength
    Ber,        // beside the image: bit error rate
    IdText,     // beside the image: the modem's identifier
};

inline constexpr uint8_t kZeroFill = 1;    // Fixed: zero the bytes after the terminator
inline constexpr uint8_t kTermOnRead = 2;  // Fixed: reading puts a zero at position m_Max

struct Format {
    Fmt m_Kind = Fmt::None;
    uint16_t m_Off = 0;
    uint8_t m_Size = 0;   // texts: the field's bytes
    uint8_t m_Max = 0;    // texts: most characters
    uint8_t m_Shift = 0;  // bit fields; APN: which text
    uint8_t m_Width = 0;
    uint8_t m_Flags = 0;
};

// The first byte after the field's bytes in the image (m_Off for values
// kept beside it).
constexpr std::size_t FieldEnd(const Format& f);

struct SettingRow {
    int16_t m_Id = 0;                     // ParamId
    int16_t m_Parent = 0;                 // 0: a block's top row, under the root
    std::optional<EditorKind> m_Editor = std::nullopt;  // none: the value is not edited
    ListId m_List = ListId::None;         // a drop-down's entries, and the format's codes
    const char* m_Name = "";              // UTF-8 here; "%1" takes m_Number
    const char* m_Comment = "";           // UTF-8 here; "%1" takes m_Number
    Format m_Format{};
    int16_t m_Group = 0;                  // the item's GroupId
    int16_t m_Gate = 0;                   // the GroupId the profile is asked for the row's block
    uint8_t m_Number = 1;                 // the repetition's number, from 1
};

// Every row in display order (parents before their children).
std::span<const SettingRow> SettingRows();
// The row of a ParamId, or null.
const SettingRow* FindSettingRow(int paramId);

constexpr std::size_t FieldEnd(const Format& f) {
    switch (f.m_Kind) {
        case Fmt::U16:
        case Fmt::Time: return f.m_Off + 2u;
        case Fmt::Ip: return f.m_Off + 4u;
        case Fmt::Mac: return f.m_Off + 6u;
        case Fmt::Counted: return f.m_Off + 1u + f.m_Size;
        case Fmt::Fixed: return f.m_Off + std::size_t{f.m_Size};
        case Fmt::Apn: return f.m_Off + 1u;  // the length; the text lies in the APN texts
        case Fmt::None:
        case Fmt::Signal:
        case Fmt::Ber:
        case Fmt::IdText: return f.m_Off;
        case Fmt::Dns3: return f.m_Off + 4u;  // inside a record
        default: return f.m_Off + 1u;
    }
}

}  // namespace zentavo
