#include "fleet/fleet_types.h"

#include <cstddef>

namespace zentavo::fleet {

namespace {

template <typename E>
struct NameRow {
    E value;
    const char* name;
};

// One row a value, in the enum's order (the static_asserts keep it so).
constexpr NameRow<NumberState> kStates[] = {
    {NumberState::Pending, "pending"},       {NumberState::Calling, "calling"},
    {NumberState::Writing, "writing"},       {NumberState::Verifying, "verifying"},
    {NumberState::Done, "done"},             {NumberState::BoardErrors, "board-errors"},
    {NumberState::Failed, "failed"},         {NumberState::Stopped, "stopped"},
};

// None is spelled as empty text, so ParseReason("") yields None, not nullopt.
constexpr NameRow<FailReason> kReasons[] = {
    {FailReason::None, ""},
    {FailReason::Busy, "busy"},
    {FailReason::NoAnswer, "no-answer"},
    {FailReason::NoCarrier, "no-carrier"},
    {FailReason::ExchangeFailed, "exchange-failed"},
    {FailReason::VerifyFailed, "verify-failed"},
};

constexpr NameRow<RunStatus> kRunStatuses[] = {
    {RunStatus::Active, "active"},   {RunStatus::StopRequested, "stop-requested"},
    {RunStatus::Stopped, "stopped"}, {RunStatus::Finished, "finished"},
    {RunStatus::Halted, "halted"},
};

template <typename E, std::size_t N>
constexpr bool InEnumOrder(const NameRow<E> (&rows)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<std::size_t>(rows[i].value) != i) return false;
    return true;
}

static_assert(InEnumOrder(kStates));
static_assert(InEnumOrder(kReasons));
static_assert(InEnumOrder(kRunStatuses));
static_assert(std::size(kStates) == kStateCount);
static_assert(InEnumOrder(kStates) && std::size(kAllStates) == kStateCount);

template <typename E, std::size_t N>
const char* NameOf(const NameRow<E> (&rows)[N], E value) {
    const auto i = static_cast<std::size_t>(value);
    // A value past the table gives "" instead of reading beyond it: with eight states, 7 is
    // "stopped" and 8 is "".
    return i < N ? rows[i].name : "";
}

template <typename E, std::size_t N>
std::optional<E> ValueOf(const NameRow<E> (&rows)[N], std::string_view name) {
    // The match is exact and case-sensitive: "done" parses, "Done" gives nullopt.
    for (const auto& r : rows)
        if (name == r.name) return r.value;
    return std::nullopt;
}

}  // namespace

const char* StateName(NumberState s) { return NameOf(kStates, s); }
std::optional<NumberState> ParseState(std::string_view name) { return ValueOf(kStates, name); }

bool IsWritten(NumberState s) { return s == NumberState::Done || s == NumberState::BoardErrors; }

bool IsInProgress(NumberState s) {
    return s == NumberState::Calling || s == NumberState::Writing || s == NumberState::Verifying;
}

const char* ReasonName(FailReason r) { return NameOf(kReasons, r); }
std::optional<FailReason> ParseReason(std::string_view name) { return ValueOf(kReasons, name); }

const char* RunStatusName(RunStatus s) { return NameOf(kRunStatuses, s); }
std::optional<RunStatus> ParseRunStatus(std::string_view name) {
    return ValueOf(kRunStatuses, name);
}

int StateCounts::Total() const {
    int total = 0;
    for (const int n : m_Count) total += n;
    return total;
}

}  // namespace zentavo::fleet
