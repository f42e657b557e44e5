#pragma once
// The modem error decoder: finds a "+CME ERROR: " (equipment) or
// "+CMS ERROR: " (message service) result in a line and explains its code.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zentavo {

enum class ModemErrorKind : uint8_t { None = 0, Equipment = 1, MessageService = 2 };

struct ModemErrorText {
    uint32_t code;
    const char* text;
};

std::span<const ModemErrorText> EquipmentErrors();       // 50 "+CME ERROR: " codes
std::span<const ModemErrorText> MessageServiceErrors();  // 58 "+CMS ERROR: " codes

class CModemErrorDecoder {
public:
    static constexpr std::string_view kCmePrefix = "+CME ERROR: ";
    static constexpr std::string_view kCmsPrefix = "+CMS ERROR: ";

    // The first "+CME ERROR: " of the line, else the first "+CMS ERROR: ",
    // and the decimal number right after it. A prefix without digits after
    // it (a modem in verbose mode) counts as no result: kind None.
    ModemErrorKind Parse(std::string_view line);
    // After a result: a blank and the code's text ("Unknown error" when the
    // table lacks it); after none: empty.
    std::string Explain() const;

    ModemErrorKind Kind() const { return m_Kind; }
    uint32_t Code() const { return m_Code; }

private:
    ModemErrorKind m_Kind = ModemErrorKind::None;
    uint32_t m_Code = 0;
};

}  // namespace zentavo
