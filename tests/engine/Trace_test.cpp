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
        platform::engine::Process::Reset();
        Trace::SetCapacity(c.capacity);
        RecordNumbers(0, c.records);
        EXPECT_EQ(DetailsOf(Trace::Entries()), c.kept);
        EXPECT_EQ(Trace::Details("n"), c.kept);
        EXPECT_EQ(Trace::Recorded(), c.records);
        EXPECT_EQ(Trace::Dropped(), c.records - static_cast<long long>(c.kept.size()));
    }
}

TEST(TraceTest, AReaderWithACursorSeesEachKeptEntryOnce) {
    Trace::SetCapacity(4);
    RecordNumbers(0, 3);
    long long cursor = 0;
    EXPECT_EQ(DetailsOf(Trace::Since(cursor)), (std::vector<std::string>{"0", "1", "2"}));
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
    RecordNumbers(7, 9);
    EXPECT_EQ(DetailsOf(Trace::Entries()), (std::vector<std::string>{"5", "6", "7", "8"}));
    Trace::SetCapacity(0);
    EXPECT_EQ(Trace::capacity(), 1u);
    EXPECT_EQ(DetailsOf(Trace::Entries()), (std::vector<std::string>{"8"}));

    platform::engine::Process::Reset();
    EXPECT_EQ(Trace::capacity(), Trace::kDefaultCapacity);
    EXPECT_TRUE(Trace::Entries().empty());
    EXPECT_EQ(Trace::Recorded(), 0);
}

}  // namespace

}  // namespace trace_test
