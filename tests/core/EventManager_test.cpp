/*
 * Checks the string-keyed event bus: listeners are registered under a name with a typed Callback,
 * a trigger passes its arguments to the listeners of that name, and a signature that does not fit
 * raises an exception whose text is compared in full. Tests get the bus from the dispatcher
 * singleton through Bus(), so they work on shared state, and the first test needs to start with no
 * bus made yet. Results are gathered in local vectors or counters that the listeners write to,
 * then compared with the expected sequence. Further cases cover throwing listeners, changes made
 * during a trigger, and names that differ by a single byte.
 */
#include "core/events/EventManager.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Process.h"

namespace event_manager_test {

namespace {

using platform::engine::LogCapture;
using platform::engine::LogLevel;

// Turns each call into one string, so that the number of calls, their order and their arguments
// can be checked by comparing a single vector. OnMap("Desert", 4, true), for example, is stored as
// "map:Desert:4:1".
class Recorder {
public:
    void OnPlain() { calls.push_back("plain"); }
    void OnMoney(int before) { calls.push_back("money:" + std::to_string(before)); }
    void OnMap(const std::string& map, int level, bool locked) {
        calls.push_back("map:" + map + ":" + std::to_string(level) + ":" + (locked ? "1" : "0"));
    }
    std::vector<std::string> calls;
};

// Asks the dispatcher on every call instead of keeping a reference, because
// SetEventManagerInstance and Process::Reset both put an end to the bus in use. If no bus exists,
// this call creates one.
EventManager& Bus() {
    return EventDispatcher::GetInstance().GetEventManagerInstance();
}

// Catches only the mismatch exception, so an exception of another kind leaves this function and
// fails the test. The fixed text at the end makes an action that did not throw show up as an
// ordinary text difference.
std::string ErrorText(const std::function<void()>& action) {
    try {
        action();
    } catch (const EventTypeMismatchException& error) {
        return error.what();
    }
    return "(no exception)";
}

TEST(EventManagerTest, DispatcherCreatesTheBusOnceAndForgetsItOnReset) {
    EventDispatcher& dispatcher = EventDispatcher::GetInstance();
    // The flag has to be read before the first GetEventManagerInstance call, since that call
    // creates the bus and sets it.
    EXPECT_FALSE(dispatcher.isInitEventManager);
    EventManager& bus = dispatcher.GetEventManagerInstance();
    EXPECT_TRUE(dispatcher.isInitEventManager);
    EXPECT_EQ(&bus, &EventDispatcher::GetInstance().GetEventManagerInstance());
    bus.AddEventListener("x", Callback<>([] {}));

    auto replacement = std::make_unique<EventManager>();
    // The address is taken before the move, because the unique_ptr is null afterwards. It is used
    // only to show that the dispatcher hands out this very object and not a copy.
    EventManager* raw = replacement.get();
    dispatcher.SetEventManagerInstance(std::move(replacement));
    EXPECT_EQ(&Bus(), raw);
    // Listeners belong to a bus object, not to the dispatcher: "x" was added to the bus that has
    // just been replaced.
    EXPECT_FALSE(Bus().IsContainsEvent("x"));

    Bus().AddEventListener("y", Callback<>([] {}));
    platform::engine::Process::Reset();
    // The dispatcher is fetched anew after the reset, and its flag is read before Bus() runs, as
    // Bus() would create a new bus and turn the flag true again.
    EXPECT_FALSE(EventDispatcher::GetInstance().isInitEventManager);
    EXPECT_FALSE(Bus().IsContainsEvent("y"));
}

TEST(EventManagerTest, TriggerCallsListenersInRegistrationOrderWithArguments) {
    Recorder first;
    Recorder second;
    const auto money = Callback<int>::Bind<&Recorder::OnMoney>(&first);
    Bus().AddEventListener(EventStringEnum::OnMoneyNumChanged, money);
    Bus().AddEventListener(EventStringEnum::OnMoneyNumChanged,
                           Callback<int>::Bind<&Recorder::OnMoney>(&second));
    Bus().AddEventListener(EventStringEnum::OnMoneyNumChanged, money);  // twice: runs twice
    Bus().TriggerEvent(EventStringEnum::OnMoneyNumChanged, 120);
    EXPECT_EQ(first.calls, (std::vector<std::string>{"money:120", "money:120"}));
    EXPECT_EQ(second.calls, (std::vector<std::string>{"money:120"}));

    // One removal (an equal binding, made anew) leaves one registration.
    Bus().RemoveEventListener(EventStringEnum::OnMoneyNumChanged,
                              Callback<int>::Bind<&Recorder::OnMoney>(&first));
    // Emptied so that the next comparison sees only the calls made after the removal.
    first.calls.clear();
    Bus().TriggerEvent(EventStringEnum::OnMoneyNumChanged, 5);
    EXPECT_EQ(first.calls, (std::vector<std::string>{"money:5"}));

    Recorder map;
    Bus().AddEventListener(EventStringEnum::OnChooseMap,
                           Callback<std::string, int, bool>::Bind<&Recorder::OnMap>(&map));
    // A string literal and, below, a const std::string both have to match a listener declared with
    // std::string. The bool is recorded as "1" or "0".
    Bus().TriggerEvent(EventStringEnum::OnChooseMap, "Desert", 4, true);
    const std::string city = "City";
    Bus().TriggerEvent(EventStringEnum::OnChooseMap, city, 1, false);
    EXPECT_EQ(map.calls, (std::vector<std::string>{"map:Desert:4:1", "map:City:1:0"}));
}

TEST(EventManagerTest, LambdaListenersCompareByDelegateIdentity) {
    int calls = 0;
    const Callback<> listener([&] { ++calls; });
    // Same body and same capture as the first lambda, yet a separate delegate. A lambda listener
    // can therefore be removed only by someone who kept the Callback, or a copy equal to it, that
    // was registered.
    const Callback<> lookalike([&] { ++calls; });
    Bus().AddEventListener(EventStringEnum::OnVolumeChanged, listener);
    Bus().RemoveEventListener(EventStringEnum::OnVolumeChanged, lookalike);  // not the same
    Bus().TriggerEvent(EventStringEnum::OnVolumeChanged);
    Bus().RemoveEventListener(EventStringEnum::OnVolumeChanged, listener);
    Bus().TriggerEvent(EventStringEnum::OnVolumeChanged);
    // Only the first trigger counted: removing the lookalike had no effect, and removing the real
    // listener left nothing for the second trigger to call.
    EXPECT_EQ(calls, 1);
    // The emptied entry stays, and may now take another signature.
    EXPECT_TRUE(Bus().IsContainsEvent(EventStringEnum::OnVolumeChanged));
    Bus().TriggerEvent(EventStringEnum::OnVolumeChanged, 1);  // empty entry: no check, no call
    Bus().AddEventListener(EventStringEnum::OnVolumeChanged,
                           Callback<float>([&](float) { ++calls; }));
    Bus().TriggerEvent(EventStringEnum::OnVolumeChanged, 0.5f);
    EXPECT_EQ(calls, 2);
}

TEST(EventManagerTest, UnknownNamesAreIgnored) {
    // Triggering or removing under an unknown name neither throws nor creates an entry, which the
    // check after these three calls confirms.
    Bus().TriggerEvent("never-added");
    Bus().TriggerEvent("never-added", 1);
    Bus().RemoveEventListener("never-added", Callback<int>([](int) {}));
    EXPECT_FALSE(Bus().IsContainsEvent("never-added"));
    Bus().AddEventListener("Added", Callback<>([] {}));
    EXPECT_TRUE(Bus().IsContainsEvent("Added"));
    EXPECT_FALSE(Bus().IsContainsEvent("added"));  // names are case-sensitive
    // Clear drops the names themselves, unlike RemoveEventListener, which leaves an emptied entry
    // behind.
    Bus().Clear();
    EXPECT_FALSE(Bus().IsContainsEvent("Added"));
}

TEST(EventManagerTest, ManyNamesEachReachOnlyTheirOwnListeners) {
    // Short, long, empty, and names alike except in their first, middle or last bytes.
    std::vector<std::string> names = {"",
                                      "a",
                                      "ab",
                                      "abcdefgh",
                                      "abcdefgi",
                                      "abcdefghi",
                                      "ON_MONEYNUM_CHANGED",
                                      "ON_MONEYNUX_CHANGED",
                                      "XN_MONEYNUM_CHANGED",
                                      "ON_MONEYNUM_CHANGEE",
                                      "On_HighlyRecommented_DataDownload",
                                      "On_HighlyRecommented_DataDownloae"};
    // Together with the twelve names above this puts 112 entries on the bus at the same time.
    for (int i = 0; i < 100; ++i) {
        names.push_back("name" + std::to_string(i));
    }
    std::vector<std::string> seen;
    for (const std::string& name : names) {
        // The name is captured by value, so each listener reports the name it was registered
        // under, while seen is shared by reference among all of them.
        Bus().AddEventListener(name, Callback<int>([&seen, name](int value) {
                                   seen.push_back(name + "=" + std::to_string(value));
                               }));
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        seen.clear();
        Bus().TriggerEvent(names[i], static_cast<int>(i));
        // Comparing the whole vector catches both a missed listener and a wrong one that also ran.
        // At i = 12 the name is "name0", so the only entry must be "name0=12".
        EXPECT_EQ(seen, std::vector<std::string>{names[i] + "=" + std::to_string(i)});
    }
    // Near misses: the generated names stop at "name99", and "abcdefgj" differs from two
    // registered names only in its last byte.
    EXPECT_FALSE(Bus().IsContainsEvent("name100"));
    EXPECT_FALSE(Bus().IsContainsEvent("abcdefgj"));

    Bus().Clear();
    for (const std::string& name : names) {
        EXPECT_FALSE(Bus().IsContainsEvent(name)) << name;
    }
    seen.clear();
    // No listener is left after the clear, so this adds nothing to seen. The name can then be
    // registered without parameters although it took an int before.
    Bus().TriggerEvent("name7", 7);
    Bus().AddEventListener("name7", Callback<>([&] { seen.push_back("again"); }));
    Bus().TriggerEvent("name7");
    EXPECT_EQ(seen, std::vector<std::string>{"again"});
}

TEST(EventManagerTest, ABufferThatNowHoldsAnotherNameReachesThatName) {
    std::vector<std::string> seen;
    for (const char* name : {"ON_MONEYNUM_CHANGED", "ON_MONEYNUX_CHANGED", "short"}) {
        // Captures the pointer, not the text, which works because string literals live as long as
        // the program.
        Bus().AddEventListener(name, Callback<>([&seen, name] { seen.emplace_back(name); }));
    }
    // One buffer, rewritten in place: the same address names one event, then another.
    char buffer[32] = "ON_MONEYNUM_CHANGED";
    Bus().TriggerEvent(std::string_view(buffer));
    // Index 10 is the M that ends MONEYNUM, so the buffer now spells the second registered name
    // with its address and length unchanged. A lookup that trusted those two alone would call the
    // first listener again.
    buffer[10] = 'X';
    Bus().TriggerEvent(std::string_view(buffer));
    Bus().TriggerEvent(std::string_view(buffer, 5));  // a prefix at the same address
    // Six characters are the five letters and the terminator. Without the terminator the view
    // would run on into what is left of the longer name.
    std::copy_n("short", 6, buffer);
    Bus().TriggerEvent(std::string_view(buffer));
    EXPECT_EQ(seen,
              (std::vector<std::string>{"ON_MONEYNUM_CHANGED", "ON_MONEYNUX_CHANGED", "short"}));
    // Gone after a clear, even for the text found last.
    Bus().Clear();
    // The buffer still reads "short", the text that was delivered last, so a lookup result
    // remembered from before the clear would add a fourth entry here.
    Bus().TriggerEvent(std::string_view(buffer));
    EXPECT_EQ(seen.size(), 3u);
}

TEST(EventManagerTest, SignatureMismatchTexts) {
    int plainCalls = 0;
    // One listener for each parameter count from zero to three. The cases below all fail on
    // purpose, so these registrations stay as they are throughout the table.
    Bus().AddEventListener("N0", Callback<>([&] { ++plainCalls; }));
    Bus().AddEventListener("N1", Callback<int>([](int) {}));
    Bus().AddEventListener("N2", Callback<std::string, int>([](const std::string&, int) {}));
    Bus().AddEventListener("N3",
                           Callback<std::string, int, bool>([](const std::string&, int, bool) {}));

    // The action is stored and not run while the table is built, so that its exception is raised
    // inside ErrorText.
    struct Case {
        std::function<void()> action;
        std::string expected;
    };
    // The messages are compared character by character, so spelling and spacing are part of the
    // expected result. Their form depends on the operation and, for a trigger, on the number of
    // arguments given.
    const Case cases[] = {
        {[] { Bus().AddEventListener("N0", Callback<int>([](int) {})); },
         "trying to add incorrect eventCode Is N0  need Listener eventCode Is Callback , given "
         "listener eventCode Is Callback<int>."},
        {[] { Bus().RemoveEventListener("N1", Callback<>([] {})); },
         "trying to remove incorrect eventCode Is N1  need Listener eventCode Is Callback<int> , "
         "given listener eventCode Is Callback."},
        {[] { Bus().AddEventListener("N3", Callback<float>([](float) {})); },
         "trying to add incorrect eventCode Is N3  need Listener eventCode Is "
         "Callback<string,int,bool> , given listener eventCode Is Callback<float>."},
        {[] { Bus().TriggerEvent("N1"); },
         "triggerEvnet N1 error : eventCode of parameters are not match."},
        {[] { Bus().TriggerEvent("N0", 2.5f); },
         "triggerEvnet N0 error : eventCode of parameters are not match. Needed type Callback, "
         "given p1 type float."},
        {[] { Bus().TriggerEvent("N1", true, 2); },
         "triggerEvnet N1 error : eventCode of parameters are not match. Needed typeCallback<int>, "
         "given p1 p2 type [bool], [typeint]."},
        {[] { Bus().TriggerEvent("N2", "a", 1, true); },
         "triggerEvnet N2 error : eventCode of parameters are not match. "
         "Needed typeCallback<string,int>, given p1 p2 p3 type [string], [typeint],[4]."},
        {[] { Bus().TriggerEvent("N1", 2.0); },  // a double is not an int
         "triggerEvnet N1 error : eventCode of parameters are not match. Needed type "
         "Callback<int>, given p1 type double."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorText(c.action), c.expected);
    }
    // The failed add kept the listener that was there.
    Bus().TriggerEvent("N0");
    // The count is exactly one: the mismatched trigger of "N0" in the table did not run the
    // listener either.
    EXPECT_EQ(plainCalls, 1);
}

TEST(EventManagerTest, ThrowingListenerIsLoggedAndTheOthersStillRun) {
    // Has to exist before the trigger so that it captures the error logged there.
    LogCapture log;
    std::vector<int> ran;
    Bus().AddEventListener("E", Callback<int>([&](int v) { ran.push_back(v); }));
    Bus().AddEventListener("E",
                           Callback<int>([](int) { throw std::runtime_error("listener broke"); }));
    Bus().AddEventListener("E", Callback<int>([&](int v) { ran.push_back(v * 10); }));
    Bus().TriggerEvent("E", 3);
    // The throwing listener sits between the other two, so 30 (3 * 10) proves that the walk went
    // on after the exception. Nothing reaches the caller of TriggerEvent; the exception's text
    // goes to the error log.
    EXPECT_EQ(ran, (std::vector<int>{3, 30}));
    EXPECT_EQ(log.Messages(LogLevel::Error), std::vector<std::string>{"listener broke"});
}

TEST(EventManagerTest, ChangesDuringATriggerApplyToTheNextOne) {
    std::vector<std::string> ran;
    // Declared first and assigned afterwards, so that the lambda can refer to its own delegate.
    // Removal goes by delegate identity, so a new Callback with the same body would not remove it.
    Callback<> self;
    self = Callback<>([&] {
        ran.push_back("self");
        Bus().RemoveEventListener("E", self);
        Bus().AddEventListener("E", Callback<>([&] { ran.push_back("late"); }));
    });
    Bus().AddEventListener("E", self);
    Bus().AddEventListener("E", Callback<>([&] { ran.push_back("other"); }));
    Bus().TriggerEvent("E");
    // The listener that removed itself does not cause "other" to be skipped, and "late", added
    // during the walk, has to wait for the next trigger.
    EXPECT_EQ(ran, (std::vector<std::string>{"self", "other"}));
    ran.clear();
    Bus().TriggerEvent("E");
    // "self" is gone, so no second "late" is added, and "late" comes last because it was
    // registered after "other".
    EXPECT_EQ(ran, (std::vector<std::string>{"other", "late"}));

    // Even clearing the whole bus mid-walk finishes the walk safely.
    Bus().AddEventListener("C", Callback<int>([&](int) {
                               ran.push_back("clear");
                               Bus().Clear();
                           }));
    Bus().AddEventListener("C", Callback<int>([&](int) { ran.push_back("after"); }));
    ran.clear();
    Bus().TriggerEvent("C", 1);
    EXPECT_EQ(ran, (std::vector<std::string>{"clear", "after"}));
    EXPECT_FALSE(Bus().IsContainsEvent("C"));
}

TEST(EventManagerTest, EveryEventNameConstant) {
    const std::pair<const char*, const char*> names[] = {
        {EventStringEnum::OnSensitivityValueChanged, "ON_SENSITIVITY_VALUE_CHANGED_EVENT"},
        {EventStringEnum::OnChooseMap, "ON_CHOOSE_MAP_EVENT"},
        {EventStringEnum::OnVolumeChanged, "ON_VOLUME_CHANGED"},
        {EventStringEnum::OnMusicChanged, "ON_MUSIC_CHANGED"},
        {EventStringEnum::OnMoneyNumChanged, "ON_MONEYNUM_CHANGED"},
        {EventStringEnum::OnPromotionAdsOn, "ON_Promotion_Ads_On"},
        {EventStringEnum::OnBackendLeaderBoardChanged, "On_OnBackendLeaderBoardChanged"},
        {EventStringEnum::OnBackendLoginSuccess, "On_OnBackendLoginSuccess"},
        {EventStringEnum::OnSelfInfoChanged, "On_OnSelfInfoChanged"},
        {EventStringEnum::OnUnlockMapByMoney, "On_OnUnlockMapByCost"},
        {EventStringEnum::OnSelectedMapChanged, "On_OnSelectedMapChanged"},
        {EventStringEnum::OnHighlyRecommentedDataDownload, "On_HighlyRecommented_DataDownload"},
        {EventStringEnum::OnCommonRecommentedIconChanged, "On_CommonRecommented_IconChanged"},
        {EventStringEnum::OnUnlockWeaponChanged, "On_Unlock_Num_Changed"},
    };
    // The table repeats the texts because they are the keys listeners are found by, and they
    // cannot be derived from the identifiers: OnUnlockMapByMoney holds "On_OnUnlockMapByCost".
    // EXPECT_STREQ compares characters, not pointers.
    for (const auto& [constant, value] : names) {
        EXPECT_STREQ(constant, value);
    }
}

}  // namespace

}  // namespace event_manager_test
