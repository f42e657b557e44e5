// Any bytes as a phone-list file: rows of 1..127 characters without line
// ends, nothing lost but the line ends, and the written list reads back alike.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "remote/phone_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace zentavo;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto rows = ParsePhoneList(bytes);
    std::string kept;
    for (const auto& r : rows) {
        if (r.empty() || r.size() > kPhoneRowMax) std::abort();
        if (r.find_first_of("\r\n") != std::string::npos) std::abort();
        kept += r;
    }
    std::string want;
    for (const char c : bytes)
        if (c != '\r' && c != '\n') want.push_back(c);
    if (kept != want) std::abort();
    if (ParsePhoneList(PhoneListText(rows)) != rows) std::abort();
    for (const auto& r : rows) (void)IsPhoneNumber(r);
    return 0;
}
