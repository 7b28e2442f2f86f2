/*
 * Turns a POSIX TZ rule into offsets and two yearly transitions, then converts between UTC and
 * local time from them. The parser reads the text once, left to right, and throws at the first
 * thing it cannot accept, so a caller never receives a half-filled zone. Later queries compute the
 * transitions around the instant asked about and take the offset from the latest one passed.
 * Converting local time back to UTC tries both offsets and checks each against that same lookup.
 */
#include "platform/engine/TimeZone.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace platform::engine {

// Recursive-descent reader of the POSIX TZ grammar:
//   std offset [dst [offset] [,start[/time],end[/time]]]
class TimeZoneParser {
public:
    explicit TimeZoneParser(std::string_view rule) : rule_(rule) {}

    TimeZone Parse() {
        TimeZone zone;
        zone.rule_ = std::string(rule_);
        zone.stdName_ = Name("standard-time name");
        if (AtEnd()) {
            Fail("missing the UTC offset after '" + zone.stdName_ + "'");
        }
        // The rule counts west as positive and the zone stores east as positive, hence the minus:
        // "CST-8" reads as -28800 and is stored as 28800.
        zone.stdOffset_ = -Offset(24, "UTC offset");
        zone.dstOffset_ = zone.stdOffset_;
        if (AtEnd()) {
            return zone;
        }
        zone.dstName_ = Name("daylight-time name");
        zone.hasDst_ = true;
        // Without an offset of its own, daylight time is one hour ahead of standard: "CET-1CEST"
        // gives 3600 and 7200.
        zone.dstOffset_ = zone.stdOffset_ + 3600;
        if (!AtEnd() && Peek() != ',') {
            zone.dstOffset_ = -Offset(24, "daylight-time offset");
        }
        // The initialisers below follow the field order kind, day, month, week, seconds, so 0, 3,
        // 2 means M3.2.0, the second Sunday of March, and 7200 is 02:00.
        if (AtEnd()) {
            // The customary default when a daylight name comes without its dates.
            zone.start_ = {TimeZone::Transition::MonthWeekDay, 0, 3, 2, 7200};
            zone.end_ = {TimeZone::Transition::MonthWeekDay, 0, 11, 1, 7200};
            return zone;
        }
        Expect(',', "expected ',' before the daylight-time start");
        zone.start_ = Date("daylight-time start");
        Expect(',', "expected ',' before the daylight-time end");
        zone.end_ = Date("daylight-time end");
        if (!AtEnd()) {
            Fail("unexpected text '" + std::string(rule_.substr(pos_)) + "'");
        }
        return zone;
    }

private:
    [[noreturn]] void Fail(const std::string& reason) const {
        throw TimeZoneError("invalid time zone rule '" + std::string(rule_) + "': " + reason);
    }
    bool AtEnd() const { return pos_ >= rule_.size(); }
    // The '\0' at the end matches no character the grammar looks for, so callers can test the next
    // character without checking the length first.
    char Peek() const { return AtEnd() ? '\0' : rule_[pos_]; }
    void Expect(char c, const char* reason) {
        if (Peek() != c) {
            Fail(reason);
        }
        ++pos_;
    }

    // The quoted form admits digits and signs, which would otherwise be read as the offset:
    // "<+0330>" yields the name "+0330", without the brackets.
    std::string Name(const char* what) {
        std::string name;
        if (Peek() == '<') {
            ++pos_;
            while (!AtEnd() && Peek() != '>') {
                const char c = Peek();
                if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-') {
                    Fail(std::string("invalid character in the ") + what);
                }
                name += c;
                ++pos_;
            }
            Expect('>', "unterminated '<' in a zone name");
        } else {
            while (!AtEnd() && std::isalpha(static_cast<unsigned char>(Peek()))) {
                name += Peek();
                ++pos_;
            }
        }
        if (name.size() < 3) {
            Fail(std::string("the ") + what + " needs at least three letters");
        }
        return name;
    }

    int Number(int maximum, const char* what) {
        if (!std::isdigit(static_cast<unsigned char>(Peek()))) {
            Fail(std::string("expected a number for the ") + what);
        }
        int value = 0;
        while (std::isdigit(static_cast<unsigned char>(Peek()))) {
            value = value * 10 + (Peek() - '0');
            // Checking after each digit stops a long run of digits before the int can overflow.
            if (value > maximum) {
                Fail(std::string("the ") + what + " is out of range");
            }
            ++pos_;
        }
        return value;
    }

    // [+|-]hh[:mm[:ss]] in seconds, as written (POSIX offsets are west-positive).
    int Offset(int maxHours, const char* what) {
        int sign = 1;
        if (Peek() == '+' || Peek() == '-') {
            sign = Peek() == '-' ? -1 : 1;
            ++pos_;
        }
        // The maximum limits the hours alone, so 24:59:59 still passes with a limit of 24.
        int seconds = Number(maxHours, what) * 3600;
        if (Peek() == ':') {
            ++pos_;
            seconds += Number(59, what) * 60;
            if (Peek() == ':') {
                ++pos_;
                seconds += Number(59, what);
            }
        }
        // The sign covers minutes and seconds too: "-3:30" is -(10800 + 1800) = -12600.
        return sign * seconds;
    }

    TimeZone::Transition Date(const char* what) {
        TimeZone::Transition t;
        if (Peek() == 'J') {
            ++pos_;
            t.kind = TimeZone::Transition::JulianNoLeap;
            t.day = Number(365, what);
            if (t.day < 1) {
                Fail(std::string("the ") + what + " day must be 1 to 365");
            }
        } else if (Peek() == 'M') {
            ++pos_;
            t.kind = TimeZone::Transition::MonthWeekDay;
            t.month = Number(12, what);
            Expect('.', "expected '.' in an Mm.w.d date");
            t.week = Number(5, what);
            Expect('.', "expected '.' in an Mm.w.d date");
            t.day = Number(6, what);
            // Number only enforces the upper bounds, so zero must be caught here; DaysInMonth
            // would index before its table with month 0.
            if (t.month < 1 || t.week < 1) {
                Fail(std::string("the ") + what + " month must be 1 to 12 and week 1 to 5");
            }
        } else {
            t.kind = TimeZone::Transition::ZeroBasedDay;
            t.day = Number(365, what);
        }
        // Without a '/' part the transition keeps its default time of 02:00.
        if (Peek() == '/') {
            ++pos_;
            // Times may run from -167 to 167 hours, as the extended TZ form allows.
            t.timeSeconds = Offset(167, what);
        }
        return t;
    }

    // A view of the caller's text, which must outlive the parser; the zone takes its own copy.
    std::string_view rule_;
    std::size_t pos_ = 0;
};

TimeZone::TimeZone() : rule_("UTC0"), stdName_("UTC") {}

TimeZone TimeZone::Parse(std::string_view rule) {
    return TimeZoneParser(rule).Parse();
}

namespace {

bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, which the parser guarantees for the month-based dates that reach
// this.
int DaysInMonth(int year, int month) {
    static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : days[static_cast<std::size_t>(month - 1)];
}

}  // namespace

// The offset matters around New Year: 20:00 UTC on December 31st is already next year at eight
// hours east.
int TimeZone::YearOf(std::int64_t utcMilliseconds, int offsetSeconds) {
    return CivilTime::FromMilliseconds(utcMilliseconds + std::int64_t{offsetSeconds} * 1000).year;
}

std::int64_t TimeZone::TransitionUtc(const Transition& t, int year, int offsetBeforeSeconds) {
    std::int64_t day = 0;  // days since the epoch of the transition's local date
    switch (t.kind) {
        case Transition::JulianNoLeap: {
            // Day 60 is always March 1st: February 29th cannot be named.
            const int d = t.day;
            day = CivilTime::DaysFromCivil(year, 1, 1) + d - 1 + (IsLeap(year) && d >= 60 ? 1 : 0);
            break;
        }
        case Transition::ZeroBasedDay:
            // Day 365 exists only in leap years; in other years it lands on January 1st of the
            // next one.
            day = CivilTime::DaysFromCivil(year, 1, 1) + t.day;
            break;
        case Transition::MonthWeekDay: {
            const std::int64_t first = CivilTime::DaysFromCivil(year, t.month, 1);
            // Day 0 of the epoch was a Thursday, so adding 4 makes Sunday 0. The second +7 keeps
            // the result non-negative for dates before 1970, where % yields a negative remainder.
            const int firstWeekday = static_cast<int>(((first + 4) % 7 + 7) % 7);
            // For M10.5.0 in 2024, October 1st is a Tuesday (2): 1 + 5 + 28 = 34, which the loop
            // below brings back to the 27th.
            int dayOfMonth = 1 + (t.day - firstWeekday + 7) % 7 + (t.week - 1) * 7;
            const int length = DaysInMonth(year, t.month);
            while (dayOfMonth > length) {
                dayOfMonth -= 7;  // week 5 means the last such weekday of the month
            }
            day = first + dayOfMonth - 1;
            break;
        }
    }
    // The time is on the clock in use before the change, so that offset is removed: 02:00 at 3600
    // east is 01:00 UTC.
    return (day * 86400 + t.timeSeconds - offsetBeforeSeconds) * 1000;
}

int TimeZone::OffsetSecondsAt(std::int64_t utcMilliseconds) const {
    return IsDaylightSavingAt(utcMilliseconds) ? dstOffset_ : stdOffset_;
}

bool TimeZone::IsDaylightSavingAt(std::int64_t utcMilliseconds) const {
    if (!hasDst_) {
        return false;
    }
    // The changes of the neighbouring years, in order; the last one at or before the instant
    // decides. Looking one year either side covers rules whose dates cross the new year.
    struct Change {
        std::int64_t at;
        bool toDst;
    };
    std::array<Change, 6> changes{};
    const int year = YearOf(utcMilliseconds, stdOffset_);
    std::size_t n = 0;
    for (int y = year - 1; y <= year + 1; ++y) {
        // Each change is timed with the offset it replaces: the end with daylight time, the start
        // with standard time.
        changes[n++] = {TransitionUtc(end_, y, dstOffset_), false};
        changes[n++] = {TransitionUtc(start_, y, stdOffset_), true};
    }
    // Stable, with each year's end listed first: when both fall on one instant (daylight time
    // all year round) the start wins.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const Change& a, const Change& b) { return a.at < b.at; });
    // Before the earliest change the opposite state held. Sorting by instant also serves southern
    // rules, where daylight time spans New Year and January is decided by the previous year's
    // start.
    bool dst = !changes[0].toDst;
    for (const Change& change : changes) {
        // A change takes effect at its exact instant, so only strictly later ones are skipped.
        if (change.at > utcMilliseconds) {
            break;
        }
        dst = change.toDst;
    }
    return dst;
}

CivilTime TimeZone::ToLocal(std::int64_t utcMilliseconds) const {
    return CivilTime::FromMilliseconds(utcMilliseconds +
                                       std::int64_t{OffsetSecondsAt(utcMilliseconds)} * 1000);
}

// Reads the wall time once with each offset and keeps a reading only if that offset is really in
// effect at the resulting instant. With CET-1CEST,M3.5.0,M10.5.0/3, 02:30 on 27 October 2024 gives
// 01:30 UTC as standard and 00:30 UTC as daylight time; the change is at 01:00 UTC, so both hold
// and the overlap choice decides.
std::int64_t TimeZone::ToUtc(const CivilTime& local, Overlap overlap) const {
    const std::int64_t wall = local.ToMilliseconds();
    const std::int64_t asStd = wall - std::int64_t{stdOffset_} * 1000;
    if (!hasDst_ || stdOffset_ == dstOffset_) {
        return asStd;
    }
    const std::int64_t asDst = wall - std::int64_t{dstOffset_} * 1000;
    const bool stdValid = OffsetSecondsAt(asStd) == stdOffset_;
    const bool dstValid = OffsetSecondsAt(asDst) == dstOffset_;
    // The instants themselves are compared because a rule may give daylight time the smaller
    // offset, which reverses which reading comes first.
    if (stdValid && dstValid) {
        return overlap == Overlap::Earlier ? std::min(asStd, asDst) : std::max(asStd, asDst);
    }
    if (stdValid) {
        return asStd;
    }
    if (dstValid) {
        return asDst;
    }
    // In a gap: reading with the smaller offset, the one before the jump, gives the later instant.
    return std::max(asStd, asDst);
}

}  // namespace platform::engine
