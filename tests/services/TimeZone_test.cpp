/*
 * Checks the zone rules, the calendar arithmetic under them and the clock built on both. Instants
 * are milliseconds since the start of 1970 in UTC, and most expected ones come from a helper that
 * goes through CivilTime, so the first test pins CivilTime to literal numbers before the others
 * lean on it. The zone tests parse a rule and then ask for offsets or conversions in both
 * directions. The clock test changes process-wide state and ends by resetting it.
 */
#include "platform/engine/TimeZone.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/CivilTime.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Process.h"

namespace time_zone_test {

using namespace platform::engine;

namespace {

// Fields left out are zero, so Utc(2026, 3, 8, 7) is 07:00:00.000 on 8 March.
std::int64_t Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return CivilTime{y, mo, d, h, mi, s, ms}.ToMilliseconds();
}

TEST(CivilTime, MatchesKnownInstantsAndRoundTripsEveryFewDays) {
    EXPECT_EQ(Utc(1970, 1, 1), 0);
    EXPECT_EQ(Utc(2026, 3, 8, 7), 1772953200000);
    EXPECT_EQ(Utc(2024, 2, 29, 12), 1709208000000);
    // Instants before 1970 must round down to the earlier day, not towards zero: -1 is the last
    // millisecond of 1969.
    EXPECT_EQ(Utc(1969, 12, 31, 23, 59, 59, 999), -1);
    EXPECT_EQ(CivilTime::FromMilliseconds(-1), (CivilTime{1969, 12, 31, 23, 59, 59, 999}));
    EXPECT_EQ((CivilTime{2026, 1, 1}.DayOfWeek()), 4);  // a Thursday
    EXPECT_EQ((CivilTime{2026, 1, 31}.AddDays(1)), (CivilTime{2026, 2, 1}));
    EXPECT_EQ((CivilTime{2024, 3, 1}.AddDays(-1)), (CivilTime{2024, 2, 29}));
    // Months outside 1 to 12 carry into the neighbouring year: month 13 of 2026 is January 2027,
    // month 0 is December 2025.
    EXPECT_EQ((CivilTime{2026, 13, 1}.ToMilliseconds()), Utc(2027, 1, 1));
    EXPECT_EQ((CivilTime{2026, 0, 1}.ToMilliseconds()), Utc(2025, 12, 1));
    // 800000 days is about 2190 years each side of 1970. The step of 997 is not a multiple of a
    // week or a common year, so the samples drift through months and leap days.
    for (std::int64_t day = -800000; day <= 800000; day += 997) {
        const CivilTime date = CivilTime::FromDays(day);
        ASSERT_EQ(CivilTime::DaysFromCivil(date.year, date.month, date.day), day);
    }
}

// Offsets on both sides of each change, checked against the published rules for 2026.
TEST(TimeZone, OffsetsAroundDaylightSavingChanges) {
    // The offset is what is added to UTC to get local time. Its sign is the reverse of the rule's:
    // "CST-8" expects +8 hours.
    struct Case {
        const char* rule;
        std::int64_t at;
        int offsetSeconds;
    };
    // Changes are given in local time before the change. The second Sunday of March 2026 is the
    // 8th, and 02:00 at -5 hours is 07:00 UTC; the first Sunday of November is the 1st, and 02:00
    // at -4 hours is 06:00 UTC. Week 5 means the last one, hence 29 March and 25 October.
    const std::vector<Case> cases{
        {"UTC0", Utc(2026, 7, 1), 0},
        {"CST-8", Utc(2026, 7, 1), 8 * 3600},
        {"<+0330>-3:30", Utc(2026, 1, 1), 3 * 3600 + 1800},
        {"<-03>3", Utc(2026, 1, 1), -3 * 3600},
        {"EST5EDT,M3.2.0,M11.1.0", Utc(2026, 3, 8, 6, 59, 59, 999), -5 * 3600},
        {"EST5EDT,M3.2.0,M11.1.0", Utc(2026, 3, 8, 7), -4 * 3600},
        {"EST5EDT,M3.2.0,M11.1.0", Utc(2026, 11, 1, 5, 59, 59, 999), -4 * 3600},
        {"EST5EDT,M3.2.0,M11.1.0", Utc(2026, 11, 1, 6), -5 * 3600},
        {"EST5EDT", Utc(2026, 3, 8, 7), -4 * 3600},  // default dates
        {"CET-1CEST,M3.5.0,M10.5.0/3", Utc(2026, 3, 29, 0, 59, 59), 3600},
        {"CET-1CEST,M3.5.0,M10.5.0/3", Utc(2026, 3, 29, 1), 7200},
        {"CET-1CEST,M3.5.0,M10.5.0/3", Utc(2026, 10, 25, 0, 59, 59), 7200},
        {"CET-1CEST,M3.5.0,M10.5.0/3", Utc(2026, 10, 25, 1), 3600},
        // Southern hemisphere: daylight time spans the new year.
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", Utc(2026, 1, 1), 11 * 3600},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", Utc(2026, 4, 4, 15, 59, 59), 11 * 3600},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", Utc(2026, 4, 4, 16), 10 * 3600},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", Utc(2026, 10, 3, 15, 59, 59), 10 * 3600},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", Utc(2026, 10, 3, 16), 11 * 3600},
        // Julian dates: J60 is March 1st even in a leap year; zero-based 59 is February 29th.
        {"AAA0BBB,J60/0,J300/0", Utc(2024, 2, 29, 23, 59, 59), 0},
        {"AAA0BBB,J60/0,J300/0", Utc(2024, 3, 1), 3600},
        {"AAA0BBB,59/0,300/0", Utc(2024, 2, 29), 3600},
        {"AAA0BBB,59/0,300/0", Utc(2024, 2, 28, 23, 59, 59), 0},
        // Daylight time all year round.
        {"EST5EDT,0/0,J365/25", Utc(2026, 1, 1, 12), -4 * 3600},
        {"EST5EDT,0/0,J365/25", Utc(2026, 12, 31, 23), -4 * 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " at " + std::to_string(c.at));
        const TimeZone zone = TimeZone::Parse(c.rule);
        EXPECT_EQ(zone.OffsetSecondsAt(c.at), c.offsetSeconds);
    }
}

TEST(TimeZone, LocalTimesInGapsAndOverlaps) {
    const TimeZone us = TimeZone::Parse("EST5EDT,M3.2.0,M11.1.0");
    // Ordinary times round-trip.
    const CivilTime noon{2026, 7, 4, 12, 30, 15, 250};
    EXPECT_EQ(us.ToLocal(us.ToUtc(noon)), noon);
    EXPECT_EQ(us.ToUtc(noon), Utc(2026, 7, 4, 16, 30, 15, 250));
    // 02:30 does not exist on 8 March: read with the offset before the jump, it is 03:30 EDT.
    EXPECT_EQ(us.ToUtc({2026, 3, 8, 2, 30}), Utc(2026, 3, 8, 7, 30));
    EXPECT_EQ(us.ToLocal(Utc(2026, 3, 8, 7, 30)), (CivilTime{2026, 3, 8, 3, 30}));
    // 01:30 happens twice on 1 November.
    EXPECT_EQ(us.ToUtc({2026, 11, 1, 1, 30}), Utc(2026, 11, 1, 5, 30));
    // At -4 hours 01:30 is 05:30 UTC, at -5 hours it is 06:30. Without the second argument the
    // earlier one is chosen.
    EXPECT_EQ(us.ToUtc({2026, 11, 1, 1, 30}, TimeZone::Overlap::Later), Utc(2026, 11, 1, 6, 30));
    // A jump over midnight: the day begins at the jump.
    const TimeZone midnightJump = TimeZone::Parse("<-04>4<-03>,M9.1.6/24,M4.1.6/24");
    // The first Saturday of September 2026 is the 5th, and its hour 24 is midnight on the 6th.
    // Local 00:00 to 01:00 is skipped, so midnight read at -4 hours gives 04:00 UTC, which shows
    // as 01:00 at -3 hours.
    const std::int64_t jump = midnightJump.ToUtc({2026, 9, 6, 0, 0});
    EXPECT_EQ(jump, Utc(2026, 9, 6, 4));
    EXPECT_EQ(midnightJump.ToLocal(jump), (CivilTime{2026, 9, 6, 1, 0}));
}

TEST(TimeZone, BadRulesAreRejectedWithTheRuleInTheMessage) {
    for (const char* rule :
         {"", "UT0", "UTC", "UTC+", "CET-1CEST,M3.5.0", "CET-1CEST,M13.5.0,M10.5.0",
          "CET-1CEST,M3.6.0,M10.5.0", "CET-1CEST,M3.5.7,M10.5.0", "CET-1CEST;x", "EST5EDT,J0,J100",
          "<+03", "UTC25", "EST5EDT,M3.2.0,M11.1.0/200"}) {
        SCOPED_TRACE(rule);
        try {
            TimeZone::Parse(rule);
            ADD_FAILURE() << "accepted";
        } catch (const TimeZoneError& error) {
            // The quotes are part of the search, so the message has to show the rule set off from
            // its own wording.
            EXPECT_NE(std::string(error.what()).find(std::string("'") + rule + "'"),
                      std::string::npos)
                << error.what();
        }
    }
}

TEST(Clock, HostControlledNowAndZoneWithReset) {
    EXPECT_EQ(Clock::UtcNowMilliseconds(), Clock::kDefaultStart);
    EXPECT_EQ(Clock::LocalZone().Rule(), "UTC0");

    Clock::SetLocalZone("CST-8");
    // Eight hours ahead this is 23:59:59.999, so a single millisecond turns the local day while
    // the UTC day stays.
    Clock::SetUtcNowMilliseconds(Utc(2026, 5, 1, 15, 59, 59, 999));
    EXPECT_EQ(Clock::LocalNow(), (CivilTime{2026, 5, 1, 23, 59, 59, 999}));
    Clock::Advance(1);
    EXPECT_EQ(Clock::LocalNow(), (CivilTime{2026, 5, 2}));

    // 600 frames of 1/60 s are exactly ten seconds.
    const std::int64_t start = Clock::UtcNowMilliseconds();
    // A frame is 16.67 ms; cutting each to 16 ms would give only 9600.
    for (int i = 0; i < 600; ++i) {
        Clock::AdvanceSeconds(1.0 / 60.0);
    }
    EXPECT_EQ(Clock::UtcNowMilliseconds() - start, 10000);
    // An hour of frames is an hour: sub-microsecond parts are carried, not rounded away.
    for (int i = 0; i < 60 * 60 * 60; ++i) {
        // Dropping two thirds of a microsecond per frame would lose 144 ms over these 216000
        // frames.
        Clock::AdvanceSeconds(1.0 / 60.0);
    }
    EXPECT_EQ(Clock::UtcNowMilliseconds() - start, 10000 + 3600 * 1000);

    // A refused rule must leave the zone set before it in force.
    EXPECT_THROW(Clock::SetLocalZone("not a zone"), TimeZoneError);
    EXPECT_EQ(Clock::LocalZone().Rule(), "CST-8");

    Clock::SetLocalNow({2026, 12, 24, 18});
    EXPECT_EQ(Clock::UtcNowMilliseconds(), Utc(2026, 12, 24, 10));

    // Both the time and the zone go back to their defaults, whatever was set above.
    Process::Reset();
    EXPECT_EQ(Clock::UtcNowMilliseconds(), Clock::kDefaultStart);
    EXPECT_EQ(Clock::LocalZone().Rule(), "UTC0");
}

}  // namespace

}  // namespace time_zone_test
