/*
 * Checks a pool of reusable event argument objects, kept separately for each payload type. Create
 * takes an idle object and refills an empty pool with 32 at a time; Release puts a pooled object
 * back. The pools are static, so the counts below hold only if each test starts with them empty.
 */
#include "core/events/EventArgs.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/Process.h"

namespace event_args_test {

namespace {

struct Payload {
    int value = 0;
};

TEST(EventArgsTest, EmptyPoolRefillsWithThirtyTwoAndHandsOutOne) {
    ASSERT_TRUE(EventArgs<Payload>::instances.empty());
    EventArgs<Payload>* first = EventArgs<Payload>::Create();
    EXPECT_TRUE(first->pooled);
    // 32 were made and one was handed out.
    EXPECT_EQ(EventArgs<Payload>::instances.size(), 31u);

    // The 31 left are handed out without a refill, then the next Create refills.
    std::set<EventArgs<Payload>*> taken{first};
    for (int i = 0; i < 31; ++i) {
        taken.insert(EventArgs<Payload>::Create());
    }
    EXPECT_EQ(taken.size(), 32u);
    EXPECT_TRUE(EventArgs<Payload>::instances.empty());
    taken.insert(EventArgs<Payload>::Create());
    EXPECT_EQ(taken.size(), 33u);
    EXPECT_EQ(EventArgs<Payload>::instances.size(), 31u);
    for (auto* args : taken) {
        args->Release();
    }
    // Two refills made 64 objects: 33 were taken and 31 were idle, and now all are back.
    EXPECT_EQ(EventArgs<Payload>::instances.size(), 64u);
}

TEST(EventArgsTest, ReleaseReturnsPooledObjectsOnlyAndOnce) {
    EventArgs<Payload>* pooled = EventArgs<Payload>::Create();
    pooled->data.value = 9;
    pooled->Release();
    pooled->Release();  // ignored: the object is idle already
    // 31 idle plus the one returned. Counting the second Release would give 33 and let the same
    // object be handed out twice.
    EXPECT_EQ(EventArgs<Payload>::instances.size(), 32u);
    // The object released last is handed out first; the next Create must give a different one,
    // which leaves 30.
    EXPECT_EQ(EventArgs<Payload>::Create(), pooled);
    EXPECT_NE(EventArgs<Payload>::Create(), pooled);

    EventArgs<Payload> plain;
    EXPECT_FALSE(plain.pooled);
    // An object made outside the pool ignores Release. Taking it in would leave the pool with a
    // pointer to a dead local variable.
    plain.Release();
    EXPECT_EQ(EventArgs<Payload>::instances.size(), 30u);
}

TEST(EventArgsTest, PoolsArePerTypeAndEmptyAfterReset) {
    EventArgs<int>::Create();
    EXPECT_EQ(EventArgs<int>::instances.size(), 31u);
    EXPECT_TRUE(EventArgs<std::string>::instances.empty());
    platform::engine::Process::Reset();
    EXPECT_TRUE(EventArgs<int>::instances.empty());
}

}  // namespace

}  // namespace event_args_test
