// Any bytes as a fleet phone list, and as a run name. Every number kept is
// dialable and kept once; every other non-blank line is refused with its own
// number, in order; nothing else is lost. A name is taken only when made of
// the allowed characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "fleet/fleet_phones.h"

namespace {

using namespace zentavo::fleet;

bool Dialable(const std::string& n) {
    if (n.empty() || n.size() > kFleetPhoneMax) return false;
    std::size_t digits = 0;
    for (std::size_t i = 0; i < n.size(); ++i) {
        if (n[i] >= '0' && n[i] <= '9') ++digits;
        else if (!(n[i] == '+' && i == 0)) return false;
    }
    return digits > 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const FleetPhones got = ReadFleetPhones(bytes);

    std::set<std::string> seen;
    for (const auto& n : got.m_Phones) {
        if (!Dialable(n)) std::abort();
        if (!seen.insert(n).second) std::abort();
    }
    std::size_t lines = 0;
    for (const char c : bytes) lines += c == '\n';
    lines += !bytes.empty() && bytes.back() != '\n';
    int last = 0;
    for (const auto& r : got.m_Refused) {
        if (r.m_Line <= last || static_cast<std::size_t>(r.m_Line) > lines) std::abort();
        if (r.m_Text.find('\n') != std::string::npos) std::abort();
        last = r.m_Line;
        (void)RefusedLineText(r);
    }
    if (got.m_Phones.size() + got.m_Refused.size() + static_cast<std::size_t>(got.m_Duplicates) >
        lines)
        std::abort();
    // The kept list reads back as itself.
    std::string again;
    for (const auto& n : got.m_Phones) again += n + "\r\n";
    const FleetPhones back = ReadFleetPhones(again);
    if (back.m_Phones != got.m_Phones || !back.m_Refused.empty() || back.m_Duplicates != 0)
        std::abort();

    const std::string_view name = bytes.substr(0, 80);
    const bool taken = RunNameProblem(name).empty();
    bool allowed = !name.empty() && name.size() <= kRunNameMax && name.front() != '-';
    for (const char c : name)
        allowed = allowed && ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                              (c >= 'a' && c <= 'z') || c == '.' || c == '_' || c == ':' || c == '-');
    if (taken != allowed) std::abort();
    return 0;
}
