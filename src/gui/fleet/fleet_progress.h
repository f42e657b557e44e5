#pragma once
// The figures above the fleet table: how many numbers stand in each state,
// how many are still to be worked, boards per hour and the time left. Worked
// out from the numbers' rows alone, so that a run worked by another process
// on the same store gets the same figures.
#include <cstdint>
#include <optional>
#include <vector>

#include "fleet/fleet_types.h"

namespace zentavo::gui {

struct FleetProgress {
    fleet::StateCounts m_Counts;
    // Pending, in progress, stopped, and failed with attempts left.
    int m_Remaining = 0;
    // Numbers ended per hour; none until two have ended within the last hour.
    std::optional<double> m_PerHour;
    // m_Remaining at m_PerHour; 0 when nothing remains, none without a rate
    // (or without a number).
    std::optional<int64_t> m_SecondsLeft;
};

// The rate looks back this far: a run resumed after a pause is measured on
// what it does now.
inline constexpr int64_t kRateWindowSeconds = 3600;

// A number has ended when it is written (done, board errors) or failed with
// no attempt left. The rate counts the ends of the last hour: the ones after
// the first of them, over the time from that first one to `now`, so that a
// run that stalls shows its rate falling.
FleetProgress MeasureProgress(const std::vector<fleet::NumberRow>& rows, int maxAttempts,
                              int64_t now);

}  // namespace zentavo::gui
