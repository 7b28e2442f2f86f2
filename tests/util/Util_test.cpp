/*
 * Checks the time helpers against a clock the tests control: each clock test sets a zone and a
 * current time through Clock, then compares the result with an instant built in UTC. Zone and time
 * are static state that outlasts a test, so each one sets what it needs. Days count backwards: 0
 * is today, 1 yesterday and -1 tomorrow.
 */
#include "util/Util.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/CivilTime.h"
#include "platform/engine/Clock.h"

namespace util_test {

using platform::engine::CivilTime;
using platform::engine::Clock;

namespace {

// Reads the fields as UTC, so an expected value does not depend on the zone under test.
std::int64_t Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return CivilTime{y, mo, d, h, mi, s, ms}.ToMilliseconds();
}

TEST(Util, TimeStampIsUnixTimeWhateverTheZone) {
    // In these POSIX zone strings the sign is reversed: CST-8 is eight hours ahead of UTC, EST5EDT
    // five behind.
    for (const char* zone : {"UTC0", "CST-8", "EST5EDT,M3.2.0,M11.1.0"}) {
        Clock::SetLocalZone(zone);
        Clock::SetUtcNowMilliseconds(Utc(2026, 7, 1, 12, 0, 0, 5));
        EXPECT_EQ(Util::GetCurrentTimeStamp(), Utc(2026, 7, 1, 12, 0, 0, 5)) << zone;
    }
    Clock::SetLocalZone("CST-8");
    EXPECT_EQ(Util::startTime(), (CivilTime{1970, 1, 1, 8}));
}

TEST(Util, DayZeroTimeIsTheLocalMidnight) {
    struct Case {
        const char* zone;
        CivilTime localNow;
        int day;
        std::int64_t expected;
    };
    // On 8 March 2026 New York clocks go forward at 02:00, so that day starts at 05:00 UTC and the
    // next at 04:00 UTC, 23 hours later.
    const std::vector<Case> cases{
        {"CST-8", {2026, 5, 2, 0, 0, 0, 0}, 0, Utc(2026, 5, 1, 16)},
        {"CST-8", {2026, 5, 1, 23, 59, 59, 999}, 0, Utc(2026, 4, 30, 16)},
        {"CST-8", {2026, 5, 1, 23, 59, 59, 999}, -1, Utc(2026, 5, 1, 16)},
        {"CST-8", {2026, 3, 1, 10}, 1, Utc(2026, 2, 27, 16)},  // yesterday across a month
        {"CST-8", {2026, 1, 1, 10}, 3, Utc(2025, 12, 28, 16)},
        // Daylight saving: days around a change are 23 or 25 hours long, midnights stay local.
        {"EST5EDT,M3.2.0,M11.1.0", {2026, 3, 8, 12}, 0, Utc(2026, 3, 8, 5)},
        {"EST5EDT,M3.2.0,M11.1.0", {2026, 3, 8, 12}, -1, Utc(2026, 3, 9, 4)},
        {"EST5EDT,M3.2.0,M11.1.0", {2026, 3, 7, 23, 59, 59, 999}, 0, Utc(2026, 3, 7, 5)},
        {"EST5EDT,M3.2.0,M11.1.0", {2026, 11, 1, 12}, 0, Utc(2026, 11, 1, 4)},
        {"EST5EDT,M3.2.0,M11.1.0", {2026, 11, 1, 12}, -1, Utc(2026, 11, 2, 5)},
        {"EST5EDT,M3.2.0,M11.1.0", {2026, 11, 2, 0, 0, 0, 0}, 1, Utc(2026, 11, 1, 4)},
        // Clocks that jump over midnight: the day starts at the jump.
        {"<-04>4<-03>,M9.1.6/24,M4.1.6/24", {2026, 9, 6, 12}, 0, Utc(2026, 9, 6, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " day " + std::to_string(c.day) + " at " +
                     std::to_string(c.localNow.day) + " " + std::to_string(c.localNow.hour));
        // The zone goes first, because the local time set next is meant in it.
        Clock::SetLocalZone(c.zone);
        Clock::SetLocalNow(c.localNow);
        EXPECT_EQ(Util::GetDayZeroTime(c.day), c.expected);
    }
}

// A claim stored at 23:59:59.999 counts as today until midnight and as yesterday from it.
TEST(Util, StampAtTheEndOfADayComparesWithTheNextMidnight) {
    Clock::SetLocalZone("CET-1CEST,M3.5.0,M10.5.0/3");
    Clock::SetLocalNow({2026, 10, 24, 23, 59, 59, 999});
    const std::int64_t claim = Util::GetCurrentTimeStamp();
    EXPECT_GE(claim, Util::GetDayZeroTime(0));
    EXPECT_EQ(Util::GetDayZeroTime(-1) - claim, 1);
    // One millisecond moves the clock to midnight, so the same stamp now lies before day 0.
    Clock::Advance(1);
    EXPECT_LT(claim, Util::GetDayZeroTime(0));
    // 25 October is 25 hours long here.
    EXPECT_EQ(Util::GetDayZeroTime(-1) - Util::GetDayZeroTime(0), 25 * 3600 * 1000);
}

TEST(Util, SecondToHourFormats) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Rounds to the nearest second, halves to the even one: 0.5 gives 0 and 1.5 gives 2. Negatives
    // show as zero, and hours run past 24: 360000 / 3600 is 100.
    const std::vector<Case> cases{
        {0.0f, "00:00:00"},       {59.0f, "00:00:59"},       {3725.0f, "01:02:05"},
        {59.4f, "00:00:59"},      {59.6f, "00:01:00"},       {86399.0f, "23:59:59"},
        {360000.0f, "100:00:00"}, {3599999.0f, "999:59:59"}, {-59.0f, "00:00:00"},
        {-3725.0f, "00:00:00"},   {0.5f, "00:00:00"},        {1.5f, "00:00:02"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Util::SecondToHour(c.seconds), c.text) << c.seconds;
    }
}

}  // namespace

}  // namespace util_test
