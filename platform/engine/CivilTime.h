#pragma once

#include <cstdint>

namespace platform::engine {

// A calendar date and wall-clock time (proleptic Gregorian), with no zone attached. Converting
// to and from milliseconds treats the fields as if they were UTC; TimeZone adds the offset.
struct CivilTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    // Days since 1970-01-01 of a date; month and day may lie outside their ranges and roll over.
    static constexpr std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
        // Normalise the month first so that e.g. month 13 is January of the next year.
        const std::int64_t m0 = m - 1;
        const std::int64_t carry = m0 >= 0 ? m0 / 12 : (m0 - 11) / 12;
        y += carry;
        const auto mm = static_cast<unsigned>(m0 - carry * 12 + 1);
        y -= mm <= 2;
        const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
        const auto yoe = static_cast<unsigned>(y - era * 400);
        const unsigned doy = (153 * (mm > 2 ? mm - 3 : mm + 9) + 2) / 5;
        const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + static_cast<std::int64_t>(doe) - 719468 + (d - 1);
    }

    static constexpr CivilTime FromDays(std::int64_t days) {
        days += 719468;
        const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
        const auto doe = static_cast<unsigned>(days - era * 146097);
        const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
        const unsigned mp = (5 * doy + 2) / 153;
        const unsigned d = doy - (153 * mp + 2) / 5 + 1;
        const unsigned m = mp < 10 ? mp + 3 : mp - 9;
        CivilTime result;
        result.year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
        result.month = static_cast<int>(m);
        result.day = static_cast<int>(d);
        return result;
    }

    static constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

    // The fields of a millisecond count read as UTC.
    static constexpr CivilTime FromMilliseconds(std::int64_t ms) {
        std::int64_t days = ms / kMillisecondsPerDay;
        std::int64_t rest = ms % kMillisecondsPerDay;
        if (rest < 0) {
            rest += kMillisecondsPerDay;
            --days;
        }
        CivilTime result = FromDays(days);
        result.hour = static_cast<int>(rest / 3'600'000);
        result.minute = static_cast<int>(rest / 60'000 % 60);
        result.second = static_cast<int>(rest / 1000 % 60);
        result.millisecond = static_cast<int>(rest % 1000);
        return result;
    }

    // Milliseconds since 1970-01-01 00:00 of these fields read as UTC; out-of-range fields roll
    // over (hour 25 is 01:00 the next day).
    constexpr std::int64_t ToMilliseconds() const {
        return DaysFromCivil(year, month, day) * kMillisecondsPerDay +
               static_cast<std::int64_t>(hour) * 3'600'000 +
               static_cast<std::int64_t>(minute) * 60'000 +
               static_cast<std::int64_t>(second) * 1000 + millisecond;
    }

    // 0 = Sunday .. 6 = Saturday.
    constexpr int DayOfWeek() const {
        const std::int64_t days = DaysFromCivil(year, month, day);
        const std::int64_t w = (days + 4) % 7;  // 1970-01-01 was a Thursday
        return static_cast<int>(w < 0 ? w + 7 : w);
    }

    // The same wall time `days` calendar days later (earlier when negative).
    constexpr CivilTime AddDays(std::int64_t days) const {
        CivilTime result = FromDays(DaysFromCivil(year, month, day) + days);
        result.hour = hour;
        result.minute = minute;
        result.second = second;
        result.millisecond = millisecond;
        return result;
    }

    constexpr bool operator==(const CivilTime&) const = default;
};

}  // namespace platform::engine
