/*
 * Checks named events whose key is a 32-bit FNV-1a hash of the name, and their delivery to
 * EventObject listeners. An event is given an argument and a sender, then sent to a target, which
 * looks up its handler by the key. Because different names can share a key, a colliding pair is
 * used to pin down what happens then. The remaining cases cover cloning, typed argument access and
 * the exact text of arguments.
 */
#include "core/events/UEvent.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/events/EventObject.h"

namespace u_event_test {

namespace {

// Two names whose FNV-1a hashes are equal.
constexpr const char* kCollidingA = "costarring";
constexpr const char* kCollidingB = "liquid";

TEST(UEventTest, HashIsFixedFnv1a) {
    struct Case {
        const char* text;
        unsigned expected;
    };
    const Case cases[] = {{"", 0x811c9dc5u}, {"a", 0xe40c292cu}, {"foobar", 0xbf9cf968u}};
    for (const Case& c : cases) {
        // The cast lets hashes with the top bit set be compared with the unsigned literals.
        EXPECT_EQ(static_cast<unsigned>(UEvent::StringToHash(c.text)), c.expected) << c.text;
        EXPECT_EQ(UEvent(c.text).key, UEvent::StringToHash(c.text));
    }
    // A default event has key 0, which differs from an event named "", whose key is 0x811c9dc5.
    EXPECT_EQ(UEvent().key, 0);
    EXPECT_EQ(UEvent().evt, "");
}

TEST(UEventTest, CollidingNamesAreEqualButNotSafeEqual) {
    const UEvent a(kCollidingA);
    const UEvent b(kCollidingB);
    // Stops the test here if the names no longer collide, since the checks below would then prove
    // nothing.
    ASSERT_EQ(a.key, b.key);
    // Equals accepts the colliding name, whereas SafeEquals tells the two apart.
    EXPECT_TRUE(a.Equals(b));
    EXPECT_FALSE(a.SafeEquals(b));
    EXPECT_TRUE(a.SafeEquals(UEvent(kCollidingA)));
    EXPECT_FALSE(a.Equals(UEvent("other")));
}

TEST(UEventTest, CollidingNamesReachTheSameHandler) {
    EventObject listener;
    std::vector<std::string> seen;
    listener.Add(UEvent(kCollidingA),
                 EventHandlerFunc([&](const UEvent& e) { seen.push_back(e.evt); }));
    const UEvent b(kCollidingB);
    ASSERT_TRUE(listener.Check(b));
    listener.OnEvent(b);
    // The handler was bound to "costarring" but receives "liquid" with that name intact, so a
    // handler that must be certain has to look at e.evt.
    EXPECT_EQ(seen, std::vector<std::string>{kCollidingB});
}

TEST(UEventTest, SendToWithoutSenderDoesNothing) {
    EventObject listener;
    int calls = 0;
    UEvent evt("ping");
    listener.Add(evt, EventHandlerFunc([&](const UEvent&) { ++calls; }));
    evt.SendTo(&listener);
    EXPECT_EQ(calls, 0);
    EventArgs<int> arg;
    evt.SendTo(&listener, &arg);
    EXPECT_EQ(calls, 0);
    // The argument is stored even though nothing was delivered, and the event holds the caller's
    // pointer, so the argument must outlive its use.
    EXPECT_EQ(evt.arg, &arg);
}

TEST(UEventTest, SendToThroughSenderReachesBoundTargetsOnly) {
    EventObject sender;
    EventObject target;
    std::vector<std::string> seen;
    target.Add(UEvent("ping"), EventHandlerFunc([&](const UEvent& e) {
                   seen.push_back(e.evt + ":" + e.arg->ToString());
                   EXPECT_EQ(e.sender, &sender);
               }));
    EventArgs<int> arg;
    arg.data = 7;
    // Clone supplies the sender without which SendTo delivers nothing.
    UEvent("ping").Clone(&sender).SendTo(&target, &arg);
    UEvent("pong").Clone(&sender).SendTo(&target);  // not bound: silently skipped
    UEvent("ping").Clone(&sender).SendTo(nullptr);
    EXPECT_EQ(seen, std::vector<std::string>{"ping:[EventArgs:7"});
}

TEST(UEventTest, CloneKeepsNameKeyAndArgWithNewSender) {
    EventObject sender;
    EventArgs<std::string> arg;
    UEvent original("open");
    original.SetArg(&arg);
    const UEvent copy = original.Clone(&sender);
    EXPECT_EQ(copy.evt, "open");
    EXPECT_EQ(copy.key, original.key);
    EXPECT_EQ(copy.arg, &arg);
    EXPECT_EQ(copy.sender, &sender);
    EXPECT_EQ(original.sender, nullptr);
}

TEST(UEventTest, SetArgsStoresValuesAndGetArgChecksTheKind) {
    UEvent evt("pick");
    evt.SetArgs(3, "ak", true);  // text travels as std::string
    auto* args = evt.GetArg<int, std::string, bool>();
    ASSERT_NE(args, nullptr);
    EXPECT_TRUE(args->pooled);
    EXPECT_EQ(args->data.param0, 3);
    EXPECT_EQ(args->data.param1, "ak");
    EXPECT_TRUE(args->data.param2);
    // The types must match in full: asking for fewer parameters, or for an int where a string was
    // stored, gives null, as does an event with no argument.
    EXPECT_EQ((evt.GetArg<int, std::string>()), nullptr);
    EXPECT_EQ((evt.GetArg<int, int, bool>()), nullptr);
    EXPECT_EQ(UEvent("none").GetArg<int>(), nullptr);
    // Everything needed from args has been read by now; the next SetArgs gives the event an
    // argument of a different kind.
    args->Release();

    evt.SetArgs(1, 2, 3, 4, 5);
    auto* five = evt.GetArg<int, int, int, int, int>();
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->data.param4, 5);
}

TEST(UEventTest, ArgumentTextsHaveNoClosingBracket) {
    EventArgs<EventArgsParam<int>> one;
    one.data.Set(1);
    EventArgs<EventArgsParam<int, std::string, bool, float, int, std::string>> six;
    six.data.Set(1, "two", false, 1.5f, -5, "six");
    EventArgs<float> plain;
    plain.data = 0.25f;
    EventArgs<EventArgsParam<std::string, int>> two;
    two.data.Set("a", 2);

    struct Case {
        std::string actual;
        std::string expected;
    };
    // Parameters are separated by newlines and false prints as "False". Nested arguments repeat
    // the prefix, so one.ToString() is "[EventArgs:" followed by "[EventArgsParam:1".
    const Case cases[] = {
        {one.data.ToString(), "[EventArgsParam:1"},
        {one.ToString(), "[EventArgs:[EventArgsParam:1"},
        {two.data.ToString(), "[EventArgsParam:a\n2"},
        {six.data.ToString(), "[EventArgsParam:1\ntwo\nFalse\n1.5\n-5\nsix"},
        {plain.ToString(), "[EventArgs:0.25"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected);
    }
}

}  // namespace

}  // namespace u_event_test
