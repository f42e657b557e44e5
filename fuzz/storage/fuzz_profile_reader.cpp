// Any bytes as a profile file: only GroupIds of the profile table come out.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "storage/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace zentavo;
    const auto list = ParseProfileText(std::string_view(reinterpret_cast<const char*>(data), size));
    // The result can't be longer than the table, which bounds repeated ids as well as the unknown
    // ones caught below.
    if (list.size() > ProfileItemTable.size()) std::abort();
    for (int32_t g : list) {
        const bool known = std::any_of(ProfileItemTable.begin(), ProfileItemTable.end(),
                                       [g](const ProfileItemRow& r) { return r.m_GroupId == g; });
        if (!known) std::abort();
    }
    // Writing the list and parsing it again must give the same ids in the same order, an empty
    // list included.
    if (ParseProfileText(ProfileText(list)) != list) std::abort();
    return 0;
}
