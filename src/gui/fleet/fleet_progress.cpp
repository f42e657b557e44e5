/*
 * Makes one pass over the numbers' rows to count states, remaining work and recent ends, then
 * derives the rate and the time left from them.
 */
#include "fleet/fleet_progress.h"

#include <algorithm>
#include <cmath>

namespace zentavo::gui {

using fleet::NumberRow;
using fleet::NumberState;

namespace {

bool Ended(const NumberRow& r, int maxAttempts) {
    return fleet::IsWritten(r.m_State) ||
           (r.m_State == NumberState::Failed && r.m_Attempts >= maxAttempts);
}

}  // namespace

FleetProgress MeasureProgress(const std::vector<NumberRow>& rows, int maxAttempts, int64_t now) {
    FleetProgress p;
    int recent = 0;
    int64_t first = now;
    for (const NumberRow& r : rows) {
        ++p.m_Counts.m_Count[static_cast<int>(r.m_State)];
        if (!Ended(r, maxAttempts)) {
            ++p.m_Remaining;
            continue;
        }
        if (r.m_Updated > now - kRateWindowSeconds && r.m_Updated <= now) {
            ++recent;
            first = std::min(first, r.m_Updated);
        }
    }
    // Ends 1800, 900 and 600 seconds ago give (3 - 1) * 3600 / 1800 = 4 per hour; 6 remaining then
    // take 5400 seconds. The test on first prevents division by zero.
    if (recent >= 2 && now > first)
        p.m_PerHour = (recent - 1) * 3600.0 / static_cast<double>(now - first);
    if (rows.empty())
        return p;  // no run: nothing to tell
    if (p.m_Remaining == 0)
        p.m_SecondsLeft = 0;
    else if (p.m_PerHour && *p.m_PerHour > 0)
        p.m_SecondsLeft = static_cast<int64_t>(std::llround(p.m_Remaining * 3600.0 / *p.m_PerHour));
    return p;
}

}  // namespace zentavo::gui
