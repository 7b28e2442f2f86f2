/*
 * Checks the random generator's exact output, its saved state and the bounds of its ranges. The
 * generator is one static state shared by all callers, so each draw moves it on, and a test that
 * needs a known sequence calls InitState or SetState first.
 */
#include "platform/engine/Random.h"

#include <climits>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Process.h"

namespace random_test {

using namespace platform::engine;

namespace {

TEST(Random, SameSeedSameSequenceOnEveryPlatform) {
    // Pinned output: scenarios recorded anywhere replay identically everywhere.
    Random::InitState(1);
    EXPECT_EQ(Random::NextUInt(), 630467305u);
    EXPECT_EQ(Random::NextUInt(), 3845195514u);
    EXPECT_EQ(Random::NextUInt(), 4157481967u);

    std::vector<int> first;
    Random::InitState(77);
    for (int i = 0; i < 50; ++i) {
        first.push_back(Random::Range(0, 1000));
    }
    const Random::State saved = Random::state();
    // Drawn after saving, so restoring the state must produce this same value again.
    const float next = Random::value();
    Random::InitState(77);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(Random::Range(0, 1000), first[static_cast<std::size_t>(i)]);
    }
    Random::SetState(saved);
    EXPECT_EQ(Random::value(), next);

    // A reset re-seeds with the default seed.
    Process::Reset();
    const std::uint32_t afterReset = Random::NextUInt();
    Random::InitState(Random::kDefaultSeed);
    EXPECT_EQ(Random::NextUInt(), afterReset);
}

TEST(Random, IntRangeExcludesMaxAndCoversTheRest) {
    struct Case {
        int min, max;
        std::set<int> expected;
    };
    // The first bound is included and the second is not, in both directions: 5 to 2 gives 5, 4, 3.
    // Equal bounds give that one value.
    const std::vector<Case> cases{
        {0, 4, {0, 1, 2, 3}}, {-2, 1, {-2, -1, 0}},
        {5, 5, {5}},          {5, 2, {5, 4, 3}},  // reversed: (max, min]
        {7, 6, {7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        std::set<int> seen;
        // With at most four possible values, 400 draws make missing one practically impossible.
        for (int i = 0; i < 400; ++i) {
            seen.insert(Random::Range(c.min, c.max));
        }
        EXPECT_EQ(seen, c.expected);
    }
    for (int i = 0; i < 1000; ++i) {
        // The distance between these bounds is 4294967295, too large for an int, so the range must
        // be computed in a wider or unsigned type.
        const int wide = Random::Range(INT_MIN, INT_MAX);
        EXPECT_NE(wide, INT_MAX);
        const int reversed = Random::Range(INT_MAX, INT_MIN);
        EXPECT_NE(reversed, INT_MIN);
    }
}

TEST(Random, FloatRangeIncludesBothEnds) {
    EXPECT_EQ(Random::Range(1.0f, 1.0f), 1.0f);
    // Seeds whose first draw is the top and the bottom of the 24-bit range.
    Random::InitState(16994429);
    EXPECT_EQ(Random::value(), 1.0f);
    Random::InitState(16994429);
    EXPECT_EQ(Random::Range(2.0f, 5.0f), 5.0f);
    Random::InitState(25404183);
    EXPECT_EQ(Random::Range(2.0f, 5.0f), 2.0f);
    Random::InitState(25404183);
    // This seed gives the lowest draw. Scaling from the first argument would return 5, so the
    // result 2 shows that the bounds are put in order first.
    EXPECT_EQ(Random::Range(5.0f, 2.0f), 2.0f);  // either order

    float lo = 1.0f;
    float hi = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        const float v = Random::Range(-3.0f, 3.0f);
        ASSERT_GE(v, -3.0f);
        ASSERT_LE(v, 3.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // Each outer 0.1 is a sixtieth of the range, so 20000 draws are practically certain to reach
    // both.
    EXPECT_LT(lo, -2.9f);
    EXPECT_GT(hi, 2.9f);
}

}  // namespace

}  // namespace random_test
