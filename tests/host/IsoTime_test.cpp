/*
 * Checks reading ISO dates and times, refusing bad ones, and setting the game's clock from them.
 * Parsing yields the fields as written plus an optional UTC offset, and applying the result uses
 * that offset to choose between local time and a fixed instant.
 */
#include "hosts/headless/IsoTime.h"

#include <gtest/gtest.h>

#include "platform/engine/Clock.h"

namespace iso_time_test {

namespace {

using headless::IsoTime;
using platform::engine::CivilTime;
using platform::engine::Clock;

TEST(IsoTimeTest, ReadsTheFormsTheCommandAccepts) {
    struct Case {
        const char* text;
        CivilTime fields;
        // In seconds east of UTC. No value means that the text names no zone, which differs from
        // 0, the offset of Z.
        std::optional<int> offset;
    };
    const Case cases[] = {
        {"2026-03-14", {2026, 3, 14, 0, 0, 0, 0}, std::nullopt},
        {"2026-03-14T08:30", {2026, 3, 14, 8, 30, 0, 0}, std::nullopt},
        {"2026-03-14 08:30:15", {2026, 3, 14, 8, 30, 15, 0}, std::nullopt},
        {"2026-03-14T08:30:15.25", {2026, 3, 14, 8, 30, 15, 250}, std::nullopt},
        {"2024-02-29T23:59:59Z", {2024, 2, 29, 23, 59, 59, 0}, 0},
        {"2026-03-14T08:30:00+08:00", {2026, 3, 14, 8, 30, 0, 0}, 8 * 3600},
        {"2026-03-14T08:30:00-0330", {2026, 3, 14, 8, 30, 0, 0}, -(3 * 3600 + 30 * 60)},
        {"0001-01-01T00:00Z", {1, 1, 1, 0, 0, 0, 0}, 0},
        {"9999-12-31T23:59:59.999", {9999, 12, 31, 23, 59, 59, 999}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto time = IsoTime::Parse(c.text);
        ASSERT_TRUE(time.has_value());
        // The fields are not shifted by the offset: 08:30+08:00 keeps hour 8 beside an offset of
        // 28800. A fraction is read as a decimal, so .25 gives 250 ms.
        EXPECT_EQ(time->fields, c.fields);
        EXPECT_EQ(time->utcOffsetSeconds, c.offset);
    }
}

TEST(IsoTimeTest, RefusesImpossibleOrMalformedTimes) {
    // In the last two, the offset moves the time out of range: 00:00+01:00 on the first day is
    // 23:00 UTC in year 0, and 23:30-01:00 on the last is 00:30 UTC in year 10000.
    for (const char* text :
         {"", "2026", "2026-3-14", "2026-02-29", "2025-13-01", "2026-04-31", "2026-03-14T24:00",
          "2026-03-14T08:60", "2026-03-14T08:30:61", "2026-03-14T08", "2026-03-14T08:30:00.",
          "2026-03-14T08:30:00.1234", "2026-03-14T08:30+8", "2026-03-14x", "2026-03-14T08:30Z ",
          // Outside years 1 to 9999, also once the offset is applied.
          "0000-01-01", "0000-12-31T23:59:59Z", "0001-01-01T00:00+01:00",
          "9999-12-31T23:30-01:00"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(IsoTime::Parse(text).has_value());
    }
}

TEST(IsoTimeTest, SetsTheClockToALocalTimeOrAnInstant) {
    // POSIX zone texts count west as positive, so CST-8 is eight hours ahead of UTC: 08:30 local
    // is 00:30 UTC.
    Clock::SetLocalZone("CST-8");
    IsoTime::Parse("2026-03-14T08:30:00")->ApplyToClock();
    EXPECT_EQ(IsoTime::Format(Clock::LocalNow()), "2026-03-14T08:30:00");
    EXPECT_EQ(Clock::UtcNowMilliseconds(), (CivilTime{2026, 3, 14, 0, 30, 0, 0}.ToMilliseconds()));

    IsoTime::Parse("2026-03-14T08:30:00.5Z")->ApplyToClock();
    EXPECT_EQ(Clock::UtcNowMilliseconds(),
              (CivilTime{2026, 3, 14, 8, 30, 0, 500}.ToMilliseconds()));
    // 08:30 UTC shows as 16:30 local. Format writes milliseconds here but left them out above,
    // where they were zero.
    EXPECT_EQ(IsoTime::Format(Clock::LocalNow()), "2026-03-14T16:30:00.500");
}

}  // namespace

}  // namespace iso_time_test
