/*
 * Checks a small dispatcher that passes a key, a new value and an old value to every listener on
 * its handler list. Values travel as std::any, so a listener must cast to the exact type that was
 * sent. Dispose empties the list, after which dispatching reaches nobody.
 */
#include "core/events/EventDispatch.h"

#include <any>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace event_dispatch_test {

namespace {

TEST(EventDispatchTest, DispatchReachesListenersWithKeyAndValues) {
    EventDispatch dispatch;
    dispatch.DispatchEvent("alone", 1, {});  // no listener: nothing to do
    std::vector<std::string> seen;
    dispatch.eventHandler.Add(
        [&](const std::string& key, const std::any& now, const std::any& old) {
            seen.push_back(key + ":" + std::to_string(std::any_cast<int>(now)) + ":" +
                           (old.has_value() ? std::to_string(std::any_cast<int>(old)) : "null"));
        });
    dispatch.DispatchEvent("hp", 80, 100);
    // The braces make an empty any, which the listener sees as having no value and prints as
    // "null".
    dispatch.DispatchEvent("hp", 70, {});
    EXPECT_EQ(seen, (std::vector<std::string>{"hp:80:100", "hp:70:null"}));
}

TEST(EventDispatchTest, DisposeDetachesEveryListener) {
    EventDispatch dispatch;
    int calls = 0;
    const EventDispatch::Listener listener(
        [&](const std::string&, const std::any&, const std::any&) { ++calls; });
    dispatch.eventHandler.Add(listener);
    // The same listener is added twice, so Dispose has to remove both entries and not just one.
    dispatch.eventHandler.Add(listener);
    dispatch.Dispose();
    EXPECT_FALSE(dispatch.eventHandler.HasListeners());
    dispatch.DispatchEvent("k", {}, {});
    EXPECT_EQ(calls, 0);
}

}  // namespace

}  // namespace event_dispatch_test
