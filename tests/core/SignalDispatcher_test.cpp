/*
 * Checks signals that are identified by a number and may carry a value of any type. Handlers
 * subscribe to a number through static functions, and raising that number passes each of them a
 * Signal with the number and the data. The subscriptions are process-wide state, and the tests use
 * different numbers from one another. They also cover raising while the subscriptions change,
 * handlers that throw, and a process reset.
 */
#include "platform/tween/SignalDispatcher.h"

#include <any>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/events/Events.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Process.h"

namespace signal_dispatcher_test {

namespace {

using platform::engine::LogCapture;
using platform::engine::LogLevel;
using platform::tween::Signal;
using platform::tween::SignalDispatcher;
using platform::tween::SignalHandler;

class Keeper {
public:
    void OnUsed(const Signal& signal) {
        // Packs number and data into one int: signal 3 with data 25 becomes 3 * 1000 + 25 = 3025.
        // The any_cast throws unless the data holds exactly an int.
        seen.push_back(signal.number * 1000 + std::any_cast<int>(signal.data));
    }
    std::vector<int> seen;
};

TEST(SignalDispatcherTest, HandlersOfTheNumberReceiveNumberAndData) {
    Keeper keeper;
    std::vector<int> restarts;
    SignalDispatcher::Subscribe(Events::MONEYUSED, SignalHandler::Bind<&Keeper::OnUsed>(&keeper));
    // Subscribed with a plain 5 but raised below as Events::GAMERESTART, which ties the constant
    // to its value.
    SignalDispatcher::Subscribe(5, SignalHandler([&](const Signal& s) {
                                    restarts.push_back(s.number);
                                    EXPECT_FALSE(s.data.has_value());
                                }));
    SignalDispatcher::Raise(Events::MONEYUSED, 25);
    SignalDispatcher::Raise(Events::GAMERESTART);
    SignalDispatcher::Raise(99);  // nobody listens
    EXPECT_EQ(keeper.seen, std::vector<int>{3025});
    EXPECT_EQ(restarts, std::vector<int>{5});

    // Removal works with a binding made anew from the same method and object, and with the number
    // 3 in place of Events::MONEYUSED.
    SignalDispatcher::Unsubscribe(3, SignalHandler::Bind<&Keeper::OnUsed>(&keeper));
    SignalDispatcher::Raise(3, 1);
    EXPECT_EQ(keeper.seen.size(), 1u);
    EXPECT_FALSE(SignalDispatcher::HasSubscribers(3));
    EXPECT_TRUE(SignalDispatcher::HasSubscribers(Events::GAMERESTART));
}

TEST(SignalDispatcherTest, RaiseWalksASnapshotAndSurvivesThrowingHandlers) {
    LogCapture log;
    std::vector<std::string> ran;
    SignalHandler self;
    // Captures self by reference so that it can unsubscribe its own delegate; the variable is
    // therefore declared before the lambda is assigned to it.
    self = SignalHandler([&](const Signal&) {
        ran.push_back("self");
        SignalDispatcher::Unsubscribe(6, self);
        SignalDispatcher::Subscribe(6,
                                    SignalHandler([&](const Signal&) { ran.push_back("late"); }));
    });
    SignalDispatcher::Subscribe(6, self);
    SignalDispatcher::Subscribe(
        6, SignalHandler([](const Signal&) { throw std::runtime_error("bad"); }));
    SignalDispatcher::Subscribe(6, SignalHandler([&](const Signal&) { ran.push_back("other"); }));
    SignalDispatcher::Raise(6);
    EXPECT_EQ(ran, (std::vector<std::string>{"self", "other"}));
    EXPECT_EQ(log.Messages(LogLevel::Error), std::vector<std::string>{"bad"});
    ran.clear();
    SignalDispatcher::Raise(6);
    EXPECT_EQ(ran, (std::vector<std::string>{"other", "late"}));
}

TEST(SignalDispatcherTest, ResetDropsEverySubscription) {
    int calls = 0;
    SignalDispatcher::Subscribe(13, SignalHandler([&](const Signal&) { ++calls; }));
    platform::engine::Process::Reset();
    SignalDispatcher::Raise(13);
    EXPECT_EQ(calls, 0);
}

}  // namespace

}  // namespace signal_dispatcher_test
