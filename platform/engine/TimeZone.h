#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/engine/CivilTime.h"

namespace platform::engine {

// A time-zone rule that cannot be parsed. what() quotes the rule and says what is wrong.
class TimeZoneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A local time zone given as a POSIX TZ rule ("UTC0", "CST-8", "CET-1CEST,M3.5.0,M10.5.0/3",
// "<+0330>-3:30", "AEST-10AEDT,M10.1.0,M4.1.0/3"). Parsed and evaluated by our own code, so the
// answers never depend on the machine's time-zone database. Note the POSIX sign: "CST-8" is
// eight hours east of UTC. A daylight name without a rule uses ",M3.2.0,M11.1.0".
class TimeZone {
public:
    // Which instant a local time names when the clocks go back and it occurs twice.
    enum class Overlap { Earlier, Later };

    // UTC.
    TimeZone();
    // Throws TimeZoneError.
    static TimeZone Parse(std::string_view rule);

    const std::string& Rule() const { return rule_; }
    const std::string& StandardName() const { return stdName_; }
    const std::string& DaylightName() const { return dstName_; }
    bool HasDaylightSaving() const { return hasDst_; }

    // Seconds east of UTC in effect at a UTC instant (milliseconds since the Unix epoch).
    int OffsetSecondsAt(std::int64_t utcMilliseconds) const;
    bool IsDaylightSavingAt(std::int64_t utcMilliseconds) const;
    CivilTime ToLocal(std::int64_t utcMilliseconds) const;
    // The instant of a local wall time. A time skipped when the clocks go forward is read with
    // the offset in effect before the jump (02:30 in a one-hour gap at 02:00 is 03:30 after
    // it); a time that occurs twice takes the earlier instant unless told otherwise.
    std::int64_t ToUtc(const CivilTime& local, Overlap overlap = Overlap::Earlier) const;

private:
    struct Transition {
        enum Kind { JulianNoLeap, ZeroBasedDay, MonthWeekDay } kind = MonthWeekDay;
        int day = 0;  // Jn: 1..365; n: 0..365; Mm.w.d: weekday 0..6
        int month = 0;
        int week = 0;
        int timeSeconds = 7200;  // local wall time of the change, may be negative or past 24h
    };

    // The UTC instant at which `transition` happens in `year`, given the offset before it.
    static std::int64_t TransitionUtc(const Transition& transition, int year,
                                      int offsetBeforeSeconds);
    static int YearOf(std::int64_t utcMilliseconds, int offsetSeconds);

    std::string rule_;
    std::string stdName_;
    std::string dstName_;
    int stdOffset_ = 0;  // seconds east of UTC
    int dstOffset_ = 0;
    bool hasDst_ = false;
    Transition start_;
    Transition end_;

    friend class TimeZoneParser;
};

}  // namespace platform::engine
