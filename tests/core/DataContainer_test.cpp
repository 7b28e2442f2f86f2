/*
 * Checks a keyed container that can announce its changes to listeners. Add, Update and Remove take
 * a flag that decides whether the listeners hear of the change, and a failed call throws without
 * changing or announcing anything. Update does not replace the stored object but hands the new
 * data to its own Update method. The fixture turns each announcement into a short string so that
 * tests can compare whole sequences.
 */
#include "core/data/DataContainer.h"

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace data_container_test {

namespace {

class Slot : public DataModel {
public:
    explicit Slot(int v) : value(v) {}
    // The data must hold exactly an int; any other type makes any_cast throw.
    void Update(const std::any& data) override { value = std::any_cast<int>(data); }
    int value;
};

using Slots = DataContainer<std::string, std::shared_ptr<Slot>>;

class DataContainerTest : public testing::Test {
protected:
    void SetUp() override {
        // Builds "name:value", plus ":old" when a previous value is passed. The cast needs the
        // stored pointer type itself, so all three kinds of change must pass the item as
        // shared_ptr<Slot>.
        slots.eventHandler.Add(
            [this](const std::string& key, const std::any& now, const std::any& old) {
                const auto slot = std::any_cast<std::shared_ptr<Slot>>(now);
                events.push_back(key + ":" + std::to_string(slot->value) +
                                 (old.has_value() ? ":old" : ""));
            });
    }

    Slots slots;
    std::vector<std::string> events;
};

TEST_F(DataContainerTest, ChangesAreDispatchedUnderTheirNames) {
    auto a = std::make_shared<Slot>(1);
    slots.Add("a", a, true);
    slots.Add("b", std::make_shared<Slot>(2), true);
    // The 5 goes into the existing Slot, which is why the pointer held by the test sees it. The
    // event carries no old value.
    slots.Update("a", 5, true);
    EXPECT_EQ(a->value, 5);
    // Remove hands back the removed item, and the listeners still receive it with its value.
    EXPECT_EQ(slots.Remove("b", true)->value, 2);
    EXPECT_EQ(events, (std::vector<std::string>{"event.add:1", "event.add:2", "event.update:5",
                                                "event.remove:2"}));
}

TEST_F(DataContainerTest, SilentChangesNotifyNobody) {
    slots.Add("a", std::make_shared<Slot>(1), false);
    slots.Update("a", 3, false);
    EXPECT_EQ(slots.Get("a")->value, 3);
    slots.Remove("a", false);
    slots.Add("b", std::make_shared<Slot>(1), false);
    // Clear takes no flag and announces nothing, even with an item present.
    slots.Clear();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(slots.Count(), 0);
}

TEST_F(DataContainerTest, LookupsAndEnumeration) {
    auto a = std::make_shared<Slot>(1);
    auto b = std::make_shared<Slot>(2);
    slots.Add("b", b, false);
    slots.Add("a", a, false);
    EXPECT_TRUE(slots.ContainsKey("a"));
    EXPECT_FALSE(slots.ContainsKey("c"));
    EXPECT_EQ(slots.Get("c"), nullptr);
    // Positions follow key order, not insertion order: "b" was added first, but "a" has index 0.
    EXPECT_EQ(slots.indexOf(a), 0);
    EXPECT_EQ(slots.indexOf(b), 1);
    // Items are compared by pointer, so a new Slot with the same value 1 is not found.
    EXPECT_EQ(slots.indexOf(std::make_shared<Slot>(1)), -1);
    const auto pairs = slots.list();
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].first, "a");
    EXPECT_EQ(slots.container().size(), 2u);
    EXPECT_EQ(slots.Count(), 2);
}

TEST_F(DataContainerTest, FailureTextsAndNothingLost) {
    slots.Add("a", std::make_shared<Slot>(1), false);
    struct Case {
        std::function<void()> action;
        std::string expected;
    };
    // All three calls ask for notification, so the empty event list below shows that the failure
    // comes before any dispatch.
    const Case cases[] = {
        {[this] { slots.Add("a", std::make_shared<Slot>(9), true); }, "重复添加:a"},
        {[this] { slots.Remove("x", true); }, "找不到要删除的内容x"},
        {[this] { slots.Update("y", 1, true); }, "找不到要更新的内容：y"},
    };
    for (const Case& c : cases) {
        try {
            c.action();
            ADD_FAILURE() << "expected: " << c.expected;
        } catch (const DataContainerException& error) {
            EXPECT_EQ(std::string(error.what()), c.expected);
        }
    }
    // Still 1, not 9: the rejected Add did not overwrite the existing item.
    EXPECT_EQ(slots.Get("a")->value, 1);
    EXPECT_EQ(slots.Count(), 1);
    EXPECT_TRUE(events.empty());

    // With an int key and raw pointers, the number must be turned into text for the message, and
    // no item is needed to provoke the failure.
    DataContainer<int, Slot*> byNumber;
    try {
        byNumber.Remove(12, false);
        ADD_FAILURE();
    } catch (const DataContainerException& error) {
        EXPECT_EQ(std::string(error.what()), "找不到要删除的内容12");
    }
}

}  // namespace

}  // namespace data_container_test
