/*
 * Checks how delegates compare and how a multicast list calls, removes and clears its listeners.
 * Listeners append text to a log or raise a counter, so a test can see who was called and in what
 * order. Equality comes first because removal depends on it: a caller takes a listener out by
 * passing a delegate equal to the one added.
 */
#include "platform/engine/MulticastDelegate.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace multicast_delegate_test {

namespace {

using platform::engine::Delegate;
using platform::engine::MulticastDelegate;

struct Recorder {
    std::vector<std::string>* out;
    std::string name;
    void Hear(int value) { out->push_back(name + ":" + std::to_string(value)); }
    void Other(int value) { out->push_back(name + "/other:" + std::to_string(value)); }
};

// Null until a test points it at a local log. FreeListener writes through it unchecked, so set it
// before raising a list that holds that function; comparing delegates doesn't call it.
std::vector<std::string>* gFreeLog = nullptr;
void FreeListener(int value) {
    gFreeLog->push_back("free:" + std::to_string(value));
}

TEST(Delegate, ComparesByIdentity) {
    std::vector<std::string> log;
    Recorder a{&log, "a"}, b{&log, "b"};
    using D = Delegate<void(int)>;
    EXPECT_EQ(D::Bind<&Recorder::Hear>(&a), D::Bind<&Recorder::Hear>(&a));
    EXPECT_FALSE(D::Bind<&Recorder::Hear>(&a) == D::Bind<&Recorder::Hear>(&b));
    EXPECT_FALSE(D::Bind<&Recorder::Hear>(&a) == D::Bind<&Recorder::Other>(&a));
    EXPECT_EQ(D(&FreeListener), D(&FreeListener));

    D lambda = [&log](int v) { log.push_back(std::to_string(v)); };
    D copy = lambda;
    // The same text written twice still gives two closures, so it differs from lambda, while a
    // copy stays equal to its source.
    D sameCode = [&log](int v) { log.push_back(std::to_string(v)); };
    EXPECT_EQ(lambda, copy);
    EXPECT_FALSE(lambda == sameCode);
    EXPECT_FALSE(D{});

    // A lambda without captures is accepted as it is and compares as its function.
    auto plain = [](int v) { gFreeLog->push_back("plain:" + std::to_string(v)); };
    EXPECT_EQ(D(plain), D(plain));
    MulticastDelegate<void(int)> list;
    list.Add(plain);
    EXPECT_TRUE(list.Remove(plain));
    EXPECT_FALSE(list.HasListeners());
}

TEST(MulticastDelegate, RaisesInOrderAndRemovesLastOccurrence) {
    std::vector<std::string> log;
    gFreeLog = &log;
    Recorder a{&log, "a"}, b{&log, "b"};
    using D = Delegate<void(int)>;
    MulticastDelegate<void(int)> list;
    list.Add(D::Bind<&Recorder::Hear>(&a));
    list.Add(D::Bind<&Recorder::Hear>(&b));
    list.Add(&FreeListener);
    list.Add(D::Bind<&Recorder::Hear>(&a));
    list.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "free:1", "a:1"}));

    log.clear();
    // The list holds a, b, free, a. Taking out the last a leaves a, b, free; taking out the first
    // would have left b, free, a.
    EXPECT_TRUE(list.Remove(D::Bind<&Recorder::Hear>(&a)));
    list.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:2", "b:2", "free:2"}));
    EXPECT_FALSE(list.Remove(D::Bind<&Recorder::Other>(&a)));
    EXPECT_EQ(list.Count(), 3u);
}

TEST(MulticastDelegate, ChangesDuringRaiseApplyToNextRaise) {
    MulticastDelegate<void()> list;
    std::vector<std::string> log;
    Delegate<void()> second = [&log] { log.push_back("second"); };
    Delegate<void()> late = [&log] { log.push_back("late"); };
    Delegate<void()> first;
    // first is declared before it is assigned so that the closure can capture it by reference and
    // remove itself. The running raise still reaches second, although it was removed a moment
    // earlier, and doesn't reach late.
    first = [&] {
        log.push_back("first");
        list.Remove(first);
        list.Remove(second);
        list.Add(late);
    };
    list.Add(first);
    list.Add(second);
    list.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    log.clear();
    list.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"late"}));
}

TEST(MulticastDelegate, ClearDetachesEverything) {
    MulticastDelegate<void()> list;
    int calls = 0;
    list.Add([&calls] { ++calls; });
    list.Add([&calls] { ++calls; });
    EXPECT_TRUE(list.HasListeners());
    list.Clear();
    EXPECT_FALSE(list.HasListeners());
    // Raising an empty list does nothing.
    list.Raise();
    EXPECT_EQ(calls, 0);
}

}  // namespace

}  // namespace multicast_delegate_test
