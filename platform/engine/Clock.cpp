/*
 * Holds the game's current instant as whole microseconds plus a carried fraction, together with
 * the time zone, in one function-local state. The setters and the two advance calls change that
 * instant; readers floor it to milliseconds, and the local-time calls convert through the zone. A
 * process reset replaces the whole state.
 */
#include "platform/engine/Clock.h"

#include <cmath>

#include "platform/engine/Process.h"

namespace platform::engine {

namespace {

struct ClockState {
    std::int64_t nowMicroseconds = Clock::kDefaultStart * 1000;
    // Below a microsecond, carried so that many small steps add up exactly.
    double fractionMicroseconds = 0.0;
    TimeZone zone;
};

ClockState& State() {
    static ClockState state = [] {
        Process::OnReset([] { State() = ClockState{}; });
        return ClockState{};
    }();
    return state;
}

// Rounds toward minus infinity, where plain division would round toward zero: -1 microsecond gives
// -1 millisecond, and -1000 also gives -1.
std::int64_t FloorDiv1000(std::int64_t value) {
    return value >= 0 ? value / 1000 : -((-value + 999) / 1000);
}

}  // namespace

std::int64_t Clock::UtcNowMilliseconds() {
    return FloorDiv1000(State().nowMicroseconds);
}

void Clock::SetUtcNowMilliseconds(std::int64_t utcMilliseconds) {
    State().nowMicroseconds = utcMilliseconds * 1000;
    State().fractionMicroseconds = 0.0;
}

void Clock::Advance(std::int64_t milliseconds) {
    State().nowMicroseconds += milliseconds * 1000;
}

void Clock::AdvanceSeconds(double seconds) {
    if (!std::isfinite(seconds)) {
        return;
    }
    ClockState& state = State();
    // Three steps of 1/60 s add 16666, 16667 and 16667 microseconds, 50000 in all. The floor also
    // serves negative steps.
    const double total = seconds * 1e6 + state.fractionMicroseconds;
    // The tolerance keeps rounding of sums like 3 x (1/60 s) from losing a microsecond.
    const double whole = std::floor(total + 1e-6);
    state.nowMicroseconds += static_cast<std::int64_t>(whole);
    state.fractionMicroseconds = total - whole;
}

const TimeZone& Clock::LocalZone() {
    return State().zone;
}

void Clock::SetLocalZone(const TimeZone& zone) {
    State().zone = zone;
}

void Clock::SetLocalZone(std::string_view posixRule) {
    State().zone = TimeZone::Parse(posixRule);
}

CivilTime Clock::LocalNow() {
    return State().zone.ToLocal(UtcNowMilliseconds());
}

void Clock::SetLocalNow(const CivilTime& local) {
    SetUtcNowMilliseconds(State().zone.ToUtc(local));
}

}  // namespace platform::engine
