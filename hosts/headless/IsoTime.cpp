/*
 * Turns ISO-8601 text into calendar fields plus an optional zone offset, prints fields back as
 * text, and sets the engine clock from them. Parsing walks the text once with a shared position,
 * which the helpers move only past what they accepted; the text is valid only if that position
 * finishes exactly at its end. Whether an offset was read later decides which of the two clock
 * setters is used.
 */
#include "IsoTime.h"

#include <cstdio>

#include "platform/engine/Clock.h"

namespace headless {

namespace {

using platform::engine::CivilTime;

// Reads exactly `digits` decimal digits at `pos`.
bool ReadNumber(std::string_view text, std::size_t& pos, int digits, int& value) {
    // Tested up front, so the loop can index without a bound check of its own. On failure pos
    // stays where it was, though value may already hold part of the number.
    if (pos + static_cast<std::size_t>(digits) > text.size()) {
        return false;
    }
    value = 0;
    for (int i = 0; i < digits; ++i) {
        const char c = text[pos + static_cast<std::size_t>(i)];
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    pos += static_cast<std::size_t>(digits);
    return true;
}

// Steps over c when it comes next. A false result leaves pos alone, so callers can try one
// character after another or treat one as optional.
bool Accept(std::string_view text, std::size_t& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

// 2024 and 2000 are leap years, 1900 is not.
bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month indexes the table, so it must be 1 to 12; Parse tests that before it calls this.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<IsoTime> IsoTime::Parse(std::string_view text) {
    IsoTime result;
    CivilTime& t = result.fields;
    std::size_t pos = 0;
    if (!ReadNumber(text, pos, 4, t.year) || !Accept(text, pos, '-') ||
        !ReadNumber(text, pos, 2, t.month) || !Accept(text, pos, '-') ||
        !ReadNumber(text, pos, 2, t.day)) {
        return std::nullopt;
    }
    // Years 1 to 9999: the calendar the game's dates are read and written in.
    if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 ||
        t.day > DaysInMonth(t.year, t.month)) {
        return std::nullopt;
    }
    // A date alone is complete. It cannot carry a zone, since one is only looked for after a time.
    if (pos == text.size()) {
        return result;
    }
    if (!Accept(text, pos, 'T') && !Accept(text, pos, ' ')) {
        return std::nullopt;
    }
    if (!ReadNumber(text, pos, 2, t.hour) || !Accept(text, pos, ':') ||
        !ReadNumber(text, pos, 2, t.minute)) {
        return std::nullopt;
    }
    if (Accept(text, pos, ':')) {
        if (!ReadNumber(text, pos, 2, t.second)) {
            return std::nullopt;
        }
        if (Accept(text, pos, '.')) {
            // One to three digits of a second; more precision than the clock keeps is refused.
            int digits = 0;
            int value = 0;
            // A fourth digit is left unread, and the checks after the fraction then refuse the
            // text.
            while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 3) {
                value = value * 10 + (text[pos] - '0');
                ++pos;
                ++digits;
            }
            if (digits == 0) {
                return std::nullopt;
            }
            // Scales the fraction to milliseconds: ".5" reads as 5 and becomes 500, ".25" becomes
            // 250.
            for (int i = digits; i < 3; ++i) {
                value *= 10;
            }
            t.millisecond = value;
        }
    }
    // Two digits can read as anything up to 99, so the ranges are tested here; a leap second
    // written as :60 is refused as well.
    if (t.hour > 23 || t.minute > 59 || t.second > 59) {
        return std::nullopt;
    }
    if (Accept(text, pos, 'Z')) {
        result.utcOffsetSeconds = 0;
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        const int sign = text[pos] == '-' ? -1 : 1;
        ++pos;
        int hours = 0;
        int minutes = 0;
        if (!ReadNumber(text, pos, 2, hours)) {
            return std::nullopt;
        }
        // The colon is optional, so "+08:00" and "+0800" read the same and the result does not
        // matter.
        Accept(text, pos, ':');
        if (!ReadNumber(text, pos, 2, minutes) || hours > 23 || minutes > 59) {
            return std::nullopt;
        }
        // "-03:30" gives -(3 * 3600 + 30 * 60) = -12600.
        result.utcOffsetSeconds = sign * (hours * 3600 + minutes * 60);
        // The instant itself must lie in those years too (0001-01-01T00:00+01:00 does not).
        const int utcYear =
            CivilTime::FromMilliseconds(t.ToMilliseconds() -
                                        static_cast<std::int64_t>(*result.utcOffsetSeconds) * 1000)
                .year;
        if (utcYear < 1 || utcYear > 9999) {
            return std::nullopt;
        }
    }
    if (pos != text.size()) {
        return std::nullopt;
    }
    return result;
}

std::string IsoTime::Format(const CivilTime& t) {
    char text[48];
    if (t.millisecond != 0) {
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", t.year, t.month,
                      t.day, t.hour, t.minute, t.second, t.millisecond);
    } else {
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day,
                      t.hour, t.minute, t.second);
    }
    return text;
}

void IsoTime::ApplyToClock() const {
    using platform::engine::Clock;
    if (utcOffsetSeconds) {
        // Local time minus the offset east is UTC: 08:30 at +08:00 is 00:30 UTC.
        Clock::SetUtcNowMilliseconds(fields.ToMilliseconds() -
                                     static_cast<std::int64_t>(*utcOffsetSeconds) * 1000);
    } else {
        Clock::SetLocalNow(fields);
    }
}

}  // namespace headless
