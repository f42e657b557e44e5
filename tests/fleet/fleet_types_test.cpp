// The names the store, `fleet status --json` and the window spell, both ways.
#include <gtest/gtest.h>

#include "fleet/fleet_types.h"

namespace zentavo::fleet {
namespace {

TEST(FleetNames, StatesReasonsAndRunStatusesSpellAndParseBack) {
    const std::pair<NumberState, const char*> states[] = {
        {NumberState::Pending, "pending"},     {NumberState::Calling, "calling"},
        {NumberState::Writing, "writing"},     {NumberState::Verifying, "verifying"},
        {NumberState::Done, "done"},           {NumberState::BoardErrors, "board-errors"},
        {NumberState::Failed, "failed"},       {NumberState::Stopped, "stopped"},
    };
    for (const auto& [s, name] : states) {
        EXPECT_STREQ(StateName(s), name);
        EXPECT_EQ(ParseState(name), s) << name;
    }
    // None is spelled as an empty string, so parsing "" succeeds and gives None. That is why the
    // list of bad names below has no empty entry: it would be valid for a reason.
    const std::pair<FailReason, const char*> reasons[] = {
        {FailReason::None, ""},
        {FailReason::Busy, "busy"},
        {FailReason::NoAnswer, "no-answer"},
        {FailReason::NoCarrier, "no-carrier"},
        {FailReason::ExchangeFailed, "exchange-failed"},
        {FailReason::VerifyFailed, "verify-failed"},
    };
    for (const auto& [r, name] : reasons) {
        EXPECT_STREQ(ReasonName(r), name);
        EXPECT_EQ(ParseReason(name), r) << name;
    }
    const std::pair<RunStatus, const char*> statuses[] = {
        {RunStatus::Active, "active"},   {RunStatus::StopRequested, "stop-requested"},
        {RunStatus::Stopped, "stopped"}, {RunStatus::Finished, "finished"},
        {RunStatus::Halted, "halted"},
    };
    for (const auto& [s, name] : statuses) {
        EXPECT_STREQ(RunStatusName(s), name);
        EXPECT_EQ(ParseRunStatus(name), s) << name;
    }
    // Matching is exact: a capital letter, an underscore in place of the dash or a trailing space
    // is enough to fail.
    for (const char* bad : {"Pending", "board_errors", "done ", "x"}) {
        EXPECT_FALSE(ParseState(bad)) << bad;
        EXPECT_FALSE(ParseReason(bad)) << bad;
        EXPECT_FALSE(ParseRunStatus(bad)) << bad;
    }
}

TEST(FleetNames, WrittenAndInProgressSplitTheStates) {
    // Walks the states by number and relies on them being 0 to 7 without gaps. A state added later
    // needs a higher bound here, or this test will not reach it. Pending, Failed and Stopped
    // belong to neither group.
    for (int i = 0; i < 8; ++i) {
        const auto s = static_cast<NumberState>(i);
        EXPECT_EQ(IsWritten(s), s == NumberState::Done || s == NumberState::BoardErrors) << i;
        EXPECT_EQ(IsInProgress(s), s == NumberState::Calling || s == NumberState::Writing ||
                                       s == NumberState::Verifying)
            << i;
    }
    StateCounts c;
    // Counts are indexed by the state's number, so slot 4 is what Of(Done) reads. The total is 3 +
    // 2 + 1 = 6.
    c.m_Count[0] = 3;
    c.m_Count[4] = 2;
    c.m_Count[7] = 1;
    EXPECT_EQ(c.Total(), 6);
    EXPECT_EQ(c.Of(NumberState::Done), 2);
}

}  // namespace
}  // namespace zentavo::fleet
