#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/CivilTime.h"

// Time helpers over the device clock and its local time zone. Time stamps are Unix time in
// milliseconds, so a stamp stored at one moment compares correctly with a midnight computed at
// another, whatever the daylight-saving state at either moment.
class Util {
public:
    // 1970-01-01 00:00:00 UTC as a local wall time in the device's zone.
    static platform::engine::CivilTime startTime();

    // Now, in milliseconds since the Unix epoch.
    static std::int64_t GetCurrentTimeStamp();

    // The first instant of the local date `day` days before today (0: today, 1: yesterday,
    // -1: tomorrow), in the same milliseconds as GetCurrentTimeStamp(). When the clocks jump
    // over midnight, the day starts at the jump.
    static std::int64_t GetDayZeroTime(int day);

    // "hh:mm:ss" of a number of seconds, rounded to the nearest integer (halves to even). Each
    // part has at least two digits; hours of 100 or more are written in full; a negative part
    // is written "00".
    static std::string SecondToHour(float time);
};
