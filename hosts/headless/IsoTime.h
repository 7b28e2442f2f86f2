#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/CivilTime.h"

namespace headless {

// An ISO-8601 time as written on the command line and in scripts: "2026-03-14",
// "2026-03-14T08:30", "2026-03-14 08:30:15.250". Without a zone it is a local wall time; a
// trailing "Z" or "+08:00" / "-0330" names an instant.
class IsoTime {
public:
    platform::engine::CivilTime fields;
    // Seconds east of UTC when the text names its zone.
    std::optional<int> utcOffsetSeconds;

    // Nullopt for anything else, including impossible dates (2026-02-30) and times (24:00).
    static std::optional<IsoTime> Parse(std::string_view text);
    // "2026-03-14T08:30:15" (milliseconds only when not zero).
    static std::string Format(const platform::engine::CivilTime& time);

    // Sets the device clock: the instant, or the local wall time in the clock's zone.
    void ApplyToClock() const;
};

}  // namespace headless
