// zentavo-cli fleet: how a run's end becomes the program's exit status.
#include <gtest/gtest.h>

#include <algorithm>

#include "exit_codes.h"
#include "fleet/fleet_pool.h"

namespace zentavo::cli {
namespace {

using fleet::FleetEnd;

// The numbers are the program's interface: scripts test them.
TEST(FleetExitCodes, EveryEndHasItsStatus) {
    const struct {
        FleetEnd end;
        int exit;
    } cases[] = {
        {FleetEnd::AllDone, 0},  {FleetEnd::BoardErrors, 5}, {FleetEnd::Remaining, 4},
        {FleetEnd::Stopped, 4},  {FleetEnd::Halted, 9},      {FleetEnd::StoreFailed, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.end));
        EXPECT_EQ(ExitOf(c.end), c.exit);
    }
}

// Every status a run can end with is one --help lists.
TEST(FleetExitCodes, HelpListsEveryStatusARunEndsWith) {
    const auto rows = ExitCodeRows();
    for (FleetEnd end : {FleetEnd::AllDone, FleetEnd::BoardErrors, FleetEnd::Remaining,
                         FleetEnd::Stopped, FleetEnd::Halted, FleetEnd::StoreFailed}) {
        const int code = ExitOf(end);
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                                [code](const ExitCodeRow& r) { return r.code == code; }))
            << code;
    }
}

}  // namespace
}  // namespace zentavo::cli
