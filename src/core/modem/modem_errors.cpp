/*
 * Recognises a modem error result in a text line and turns its number into words. Parse stores the
 * kind and the code in the decoder, and Explain later looks that code up in the table of that
 * kind, so Parse has to come first and each new Parse replaces the earlier result. The tables are
 * constant data with static lifetime, which keeps the spans and text pointers handed out valid for
 * the whole run.
 */
#include "modem/modem_errors.h"

#include <iterator>
#include <limits>

namespace zentavo {
namespace {

// The numbering has gaps (8, 9 and 19, for example), so a code cannot serve as an index and is
// searched for by value. A code must appear once, since the search stops at its first match.
constexpr ModemErrorText kCme[] = {
    {0, "phone failure"},
    {1, "no connection to phone"},
    {2, "phone-adaptor link reserved"},
    {3, "operation not allowed"},
    {4, "operation not supported"},
    {5, "PH-SIM PIN required"},
    {6, "PH-FSIM PIN required"},
    {7, "PH-FSIM PUK required"},
    {10, "SIM not inserted"},
    {11, "SIM PIN required"},
    {12, "SIM PUK required"},
    {13, "SIM failure"},
    {14, "SIM busy"},
    {15, "SIM wrong"},
    {16, "incorrect password"},
    {17, "SIM PIN2 required"},
    {18, "SIM PUK2 required"},
    {20, "memory full"},
    {21, "invalid index"},
    {22, "not found"},
    {23, "memory failure"},
    {24, "text string too long"},
    {25, "invalid characters in text string"},
    {26, "dial string too long"},
    {27, "invalid characters in dial string"},
    {30, "no network service"},
    {31, "network timeout"},
    {32, "network not allowed - emergency calls only"},
    {40, "network personalization PIN required"},
    {41, "network personalization PUK required"},
    {42, "network subset personalization PIN required"},
    {43, "network subset personalization PUK required"},
    {44, "service provider personalization PIN required"},
    {45, "service provider personalization PUK required"},
    {46, "corporate personalization PIN required"},
    {47, "corporate personalization PUK required"},
    {99, "Resource limitation"},
    {100, "Unknown"},
    {103, "illegal MS"},
    {106, "illegal ME"},
    {107, "GPRS services not allowed"},
    {111, "PLMN not allowed"},
    {112, "location area not allowed"},
    {113, "roaming not allowed in this location area"},
    {132, "service option not supported"},
    {133, "requested service option not subscribed"},
    {134, "service option temporarily out of order"},
    {148, "unspecified GPRS error"},
    {149, "PDP authentication failure"},
    {150, "invalid mobile class"},
};

// These codes start at 300, above the last equipment code, 150. The tables still stay apart,
// because the same condition is worded differently in each: "SIM pin necessary" for 311 here, "SIM
// PIN required" for 11 there.
constexpr ModemErrorText kCms[] = {
    {300, "ME failure"},
    {301, "SMS ME reserved"},
    {302, "Operation not allowed"},
    {303, "Operation not supported"},
    {304, "Invalid PDU mode"},
    {305, "Invalid text mode"},
    {310, "SIM not inserted"},
    {311, "SIM pin necessary"},
    {312, "PH SIM pin necessary"},
    {313, "SIM failure"},
    {314, "SIM busy"},
    {315, "SIM wrong"},
    {316, "SIM PUK required"},
    {317, "SIM PIN2 required"},
    {318, "SIM PUK2 required"},
    {320, "Memory failure"},
    {321, "Invalid memory index"},
    {322, "Memory full"},
    {323, "Invalid parameter"},
    {324, "Invalid input format"},
    {330, "SMSC address unknown"},
    {331, "No network"},
    {332, "Network timeout"},
    {340, "No CNMA ack"},
    {500, "Unknown"},
    {512, "SIM not ready"},
    {513, "Unread records on SIM"},
    {514, "CB error unknown"},
    {515, "PS busy"},
    {517, "SM not ready"},
    {528, "Invalid (non-hex) chars inPDU"},
    {529, "Incorrect PDU length"},
    {530, "Invalid MTI"},
    {531, "Invalid (non-hex) chars in address"},
    {532, "Invalid address (no digits read)"},
    {533, "Incorrect PDU length (UDL)"},
    {534, "Incorrect SCA length"},
    {536, "Invalid First Octet (should be 2 or 34)"},
    {537, "Invalid Command type"},
    {538, "SRR bit not set"},
    {539, "SRR bit set"},
    {540, "Invalid User Data Header IE"},
    {753, "CRSM missing parameter"},
    {754, "CRSM invalid command"},
    {755, "CRSM invalid file ID"},
    {756, "CRSM missing P parameter"},
    {757, "CRSM invalid P parameter"},
    {758, "CRSM missing command data"},
    {759, "CRSM invalid characters in command data."},
    {765, "Invalid input value"},
    {766, "Unsupported mode"},
    {767, "Operation failed"},
    {768, "Mux already running"},
    {769, "Unable to get control"},
    {770, "SIM network reject"},
    {771, "Call setup in progress"},
    {772, "SIM powered down"},
    {773, "SIM file not present"},
};

// Adding or dropping an entry stops the build here until the count is changed too; the header's
// comments quote the same two numbers.
static_assert(std::size(kCme) == 50);
static_assert(std::size(kCms) == 58);

}  // namespace

std::span<const ModemErrorText> EquipmentErrors() { return kCme; }
std::span<const ModemErrorText> MessageServiceErrors() { return kCms; }

ModemErrorKind CModemErrorDecoder::Parse(std::string_view line) {
    // Cleared first, so that every early return below leaves None and 0 rather than the result of
    // an earlier line.
    m_Kind = ModemErrorKind::None;
    m_Code = 0;
    ModemErrorKind kind = ModemErrorKind::Equipment;
    // The equipment prefix wins wherever it stands, even behind a message service one. Once it is
    // found the other is not tried, not even when no digits follow it.
    std::size_t at = line.find(kCmePrefix);
    if (at == std::string_view::npos) {
        kind = ModemErrorKind::MessageService;
        at = line.find(kCmsPrefix);
        if (at == std::string_view::npos) return m_Kind;
    }
    // For "+CME ERROR: 10" the prefix is found at 0, so i is 12 and the loop reads 1, then 10.
    // Prefixes of different lengths would need their own offsets here.
    std::size_t i = at + kCmePrefix.size();  // both prefixes are 12 characters
    // The bounds test comes first because the line may end right behind the prefix. A second blank
    // or a minus sign there also gives None, since kind is still only a local value.
    if (i >= line.size() || line[i] < '0' || line[i] > '9') return m_Kind;
    uint64_t code = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        // A number past 32 bits is no code of either table.
        code = code * 10 + static_cast<uint64_t>(line[i] - '0');
        // Clamping at each digit also keeps the 64-bit product from overflowing, however long the
        // number is: 99999999999 ends as 4294967295, which Explain reports as unknown. Digits end
        // the number, so any text behind them is ignored.
        if (code > std::numeric_limits<uint32_t>::max()) code = std::numeric_limits<uint32_t>::max();
    }
    m_Kind = kind;
    m_Code = static_cast<uint32_t>(code);
    return m_Kind;
}

std::string CModemErrorDecoder::Explain() const {
    if (m_Kind == ModemErrorKind::None) return {};
    // The kind picks the table, so "+CMS ERROR: 10" is unknown although the equipment table has a
    // 10.
    const auto table = m_Kind == ModemErrorKind::Equipment ? EquipmentErrors() : MessageServiceErrors();
    for (const auto& e : table)
        if (e.code == m_Code) return std::string(" ") + e.text;
    // Differs from the listed codes 100 and 500, whose own text is " Unknown".
    return " Unknown error";
}

}  // namespace zentavo
