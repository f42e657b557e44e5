// Any bytes as a line of the station's journal: never a crash or a hang.
// An entry that was taken is written again as a line that reads back as
// the same entry, and writes again as the same line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fleet/fleet_journal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace zentavo::fleet;
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    JournalEntry e;
    if (!ParseJournalLine(line, e)) return 0;
    const std::string again = JournalLine(e);
    JournalEntry back;
    if (!ParseJournalLine(std::string_view(again).substr(0, again.size() - 1), back))
        std::abort();
    if (JournalLine(back) != again) std::abort();
    return 0;
}
