#pragma once

#include <cstdint>
#include <string_view>

#include "platform/engine/CivilTime.h"
#include "platform/engine/TimeZone.h"

namespace platform::engine {

// The device's wall clock and local time zone. The game never reads the machine's clock: "now"
// is an instant the host sets at start and moves forward (the frame loop advances it by each
// frame's real duration). Every local-date calculation goes through LocalZone().
//
// At launch and after a process reset: now = kDefaultStart (2026-01-01 09:00:00 UTC), zone UTC.
class Clock {
public:
    static constexpr std::int64_t kDefaultStart = 1'767'258'000'000;

    // Milliseconds since the Unix epoch, UTC.
    static std::int64_t UtcNowMilliseconds();
    static void SetUtcNowMilliseconds(std::int64_t utcMilliseconds);
    // Moves now forward (or back, for a negative amount).
    static void Advance(std::int64_t milliseconds);
    // Fractions of a millisecond are kept, so advancing by 1/60 s per frame does not drift.
    static void AdvanceSeconds(double seconds);

    static const TimeZone& LocalZone();
    static void SetLocalZone(const TimeZone& zone);
    // Throws TimeZoneError for a bad rule and keeps the zone in use.
    static void SetLocalZone(std::string_view posixRule);

    // The local wall time now.
    static CivilTime LocalNow();
    // Convenience for hosts and scripts: sets now to a local wall time in the current zone.
    static void SetLocalNow(const CivilTime& local);
};

}  // namespace platform::engine
