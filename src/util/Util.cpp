/*
 * Reads the engine's clock and local zone to produce UTC millisecond stamps and local day starts,
 * and formats a count of seconds as a clock string; nothing is kept between calls.
 */
#include "util/Util.h"

#include <cmath>

#include "platform/engine/Clock.h"

using platform::engine::CivilTime;
using platform::engine::Clock;

CivilTime Util::startTime() {
    return Clock::LocalZone().ToLocal(0);
}

std::int64_t Util::GetCurrentTimeStamp() {
    return Clock::UtcNowMilliseconds();
}

std::int64_t Util::GetDayZeroTime(int day) {
    const CivilTime now = Clock::LocalNow();
    CivilTime midnight;
    midnight.year = now.year;
    midnight.month = now.month;
    midnight.day = now.day;
    // A positive day goes back, a negative one forward.
    return Clock::LocalZone().ToUtc(midnight.AddDays(-static_cast<std::int64_t>(day)));
}

namespace {

std::string TwoDigits(std::int64_t part) {
    if (part < 0) {
        return "00";
    }
    std::string text = std::to_string(part);
    return part < 10 ? "0" + text : text;
}

}  // namespace

std::string Util::SecondToHour(float time) {
    // Beyond about 2^62 seconds the parts no longer mean anything; keep the arithmetic defined.
    constexpr double kLimit = 4.0e18;
    // NaN must become 0 here: fmin ignores a NaN operand, so the clamp below would turn it into
    // the upper limit.
    double rounded = std::isnan(time) ? 0.0 : std::nearbyint(static_cast<double>(time));
    rounded = std::fmax(-kLimit, std::fmin(kLimit, rounded));
    const auto t = static_cast<std::int64_t>(rounded);
    // For t = 3725: 3725 / 3600 = 1, 125 / 60 = 2 and 3725 % 60 = 5, giving "01:02:05".
    return TwoDigits(t / 3600) + ":" + TwoDigits(t % 3600 / 60) + ":" + TwoDigits(t % 60);
}
