/*
 * Writes entries into the trace and checks which of them can be read back once its ring is full. A
 * new record then pushes out the oldest, while the count of all records goes on, so that count can
 * serve a reader as a cursor. The state is static and carries over between calls until
 * Process::Reset() restores an empty ring, a zero count and the default capacity.
 */
#include "platform/engine/Trace.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Process.h"

namespace trace_test {

namespace {

using platform::engine::Trace;
using platform::engine::TraceEntry;

std::vector<std::string> DetailsOf(const std::vector<TraceEntry>& entries) {
    std::vector<std::string> out;
    for (const TraceEntry& entry : entries) {
        out.push_back(entry.detail);
    }
    return out;
}

// Writes the half-open range, so (0, 3) gives 0, 1 and 2. When a test starts at zero, each text
// equals the entry's running number, which makes cursors easy to check.
void RecordNumbers(int from, int to) {
    for (int i = from; i < to; ++i) {
        Trace::Record("n", std::to_string(i));
    }
}

TEST(TraceTest, KeepsTheLatestEntriesInOrderAndCountsWhatFellOut) {
    struct Case {
        std::size_t capacity;
        int records;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {3, 2, {"0", "1"}},
        {3, 3, {"0", "1", "2"}},
        {3, 7, {"4", "5", "6"}},  // wrapped twice
        {1, 4, {"3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity * 100 + c.records);
        // Must come before SetCapacity, since a reset also puts back the default capacity.
        platform::engine::Process::Reset();
        Trace::SetCapacity(c.capacity);
        RecordNumbers(0, c.records);
        EXPECT_EQ(DetailsOf(Trace::Entries()), c.kept);
        EXPECT_EQ(Trace::Details("n"), c.kept);
        EXPECT_EQ(Trace::Recorded(), c.records);
        // With capacity 3 and 7 records, 3 are kept and 4 dropped. The cast keeps the subtraction
        // signed.
        EXPECT_EQ(Trace::Dropped(), c.records - static_cast<long long>(c.kept.size()));
    }
}

TEST(TraceTest, AReaderWithACursorSeesEachKeptEntryOnce) {
    Trace::SetCapacity(4);
    RecordNumbers(0, 3);
    long long cursor = 0;
    EXPECT_EQ(DetailsOf(Trace::Since(cursor)), (std::vector<std::string>{"0", "1", "2"}));
    // The count is the number the next entry will get, so Since(3) starts at entry 3, or at the
    // oldest kept one if that is later.
    cursor = Trace::Recorded();
    RecordNumbers(3, 9);  // 3 and 4 fall out before the reader looks again
    EXPECT_EQ(DetailsOf(Trace::Since(cursor)), (std::vector<std::string>{"5", "6", "7", "8"}));
    cursor = Trace::Recorded();
    EXPECT_TRUE(Trace::Since(cursor).empty());
    // A clear keeps the numbering, so the cursor still means the same place.
    Trace::Clear();
    RecordNumbers(9, 10);
    EXPECT_EQ(DetailsOf(Trace::Since(cursor)), (std::vector<std::string>{"9"}));
    EXPECT_EQ(Trace::Recorded(), 10);
}

TEST(TraceTest, ResizingKeepsTheLatestAndAResetRestoresTheDefault) {
    Trace::SetCapacity(5);
    RecordNumbers(0, 7);  // keeps 2..6, the ring wrapped
    Trace::SetCapacity(3);
    EXPECT_EQ(DetailsOf(Trace::Entries()), (std::vector<std::string>{"4", "5", "6"}));
    Trace::SetCapacity(4);
    // The ring holds 4, 5, 6 and gains 7 and 8; with room for four, 4 falls out.
    RecordNumbers(7, 9);
    EXPECT_EQ(DetailsOf(Trace::Entries()), (std::vector<std::string>{"5", "6", "7", "8"}));
    // Zero is raised to one, so the latest entry is still kept.
    Trace::SetCapacity(0);
    EXPECT_EQ(Trace::capacity(), 1u);
    EXPECT_EQ(DetailsOf(Trace::Entries()), (std::vector<std::string>{"8"}));

    platform::engine::Process::Reset();
    EXPECT_EQ(Trace::capacity(), Trace::kDefaultCapacity);
    EXPECT_TRUE(Trace::Entries().empty());
    // Unlike Clear, a reset starts the numbering again, which makes older cursors meaningless.
    EXPECT_EQ(Trace::Recorded(), 0);
}

TEST(TraceTest, TextsOfAnyLengthComeBackWholeWhileTheRingWrapsAndGrows) {
    // Lengths around and far beyond what the ring makes room for per entry, so texts wrap at
    // the end of the text store, land between older ones, and make it grow.
    const std::size_t lengths[] = {0, 1, 15, 16, 63, 64, 65, 200, 700000, 0, 7, 900000};
    platform::engine::Process::Reset();
    Trace::SetCapacity(5);
    std::vector<TraceEntry> expected;
    for (int round = 0; round < 40; ++round) {
        const std::size_t length = lengths[static_cast<std::size_t>(round) % std::size(lengths)];
        // Every third round has an empty category; round 0 has an empty detail too, so an entry
        // without any text is covered.
        const std::string category = round % 3 == 0 ? "" : "cat" + std::to_string(round % 4);
        // The letter changes each round, so text overwritten by or mixed with a neighbour shows up
        // in the comparison.
        const std::string detail(length, static_cast<char>('a' + round % 26));
        Trace::SetFrame(round);
        Trace::Record(category, detail);
        expected.push_back({round, category, detail});
        // The vector is a plain model of a ring of five against which the real one is compared
        // after each record.
        if (expected.size() > 5) {
            expected.erase(expected.begin());
        }
        const std::vector<TraceEntry> kept = Trace::Entries();
        ASSERT_EQ(kept.size(), expected.size()) << "round " << round;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i].frame, expected[i].frame) << "round " << round << " entry " << i;
            EXPECT_EQ(kept[i].category, expected[i].category) << "round " << round;
            EXPECT_EQ(kept[i].detail, expected[i].detail) << "round " << round << " entry " << i;
        }
    }
    // Growing the ring keeps what it holds, and a larger ring fills past its first slots.
    Trace::SetCapacity(Trace::kDefaultCapacity + 10);
    ASSERT_EQ(Trace::Entries().size(), 5u);
    EXPECT_EQ(Trace::Entries().front().detail, expected.front().detail);
    // Twenty more than the default go into a ring ten larger than the default, so the five old
    // entries and the numbers 0 to 9 fall out.
    RecordNumbers(0, static_cast<int>(Trace::kDefaultCapacity) + 20);
    const std::vector<std::string> numbers = Trace::Details("n");
    ASSERT_EQ(numbers.size(), Trace::kDefaultCapacity + 10);
    EXPECT_EQ(numbers.front(), "10");
    EXPECT_EQ(numbers.back(), std::to_string(Trace::kDefaultCapacity + 19));
    platform::engine::Process::Reset();
}

}  // namespace

}  // namespace trace_test
