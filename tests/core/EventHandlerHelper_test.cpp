/*
 * Checks how handler tables are bound to objects and how events find their handlers. Each class
 * binds its own table in its constructor, so a derived object collects its base's handlers first
 * and then its own. The parsed entries are cached per class, while the bound functions belong to
 * each object. Check tells whether an event has a handler, with a bit filter in front of the map,
 * and OnEvent calls the handler or throws when there is none.
 */
#include "core/events/EventHandlerHelper.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/events/DuplicateKeyException.h"
#include "core/events/EventObject.h"
#include "core/events/KeyNotFoundException.h"

#include "platform/engine/Debug.h"

namespace event_handler_helper_test {

namespace {

using platform::engine::LogCapture;
using platform::engine::LogLevel;

// Fixture hierarchy: a base with two marked methods, a derived class adding its own and
// overriding a virtual handler of the base.
class Door : public EventObject {
public:
    // For a derived object this runs before the derived constructor, so Door's events are already
    // taken when the derived class binds.
    Door() { helper.Bind(this); }

    static EventHandlerTable<Door> EventHandlers() {
        EventHandlerTable<Door> table("Door");
        // One method serves two events and becomes two entries, which can be told apart by the
        // name in the event.
        table.Add<&Door::OnOpen>("OnOpen", {"open", "unlock"});
        table.Add<&Door::OnClose>("OnClose", {"close"});
        return table;
    }

    // Virtual so that the pointer stored in Door's table reaches an override in a derived class.
    virtual void OnOpen(const UEvent& evt) { calls.push_back("Door.OnOpen:" + evt.evt); }
    void OnClose(const UEvent& evt) { calls.push_back("Door.OnClose:" + evt.evt); }

    std::vector<std::string> calls;
};

class AlarmDoor : public Door {
public:
    // Adds only "alarm"; the overridden OnOpen needs no entry because Door's already leads to it.
    AlarmDoor() { helper.Bind(this); }

    static EventHandlerTable<AlarmDoor> EventHandlers() {
        EventHandlerTable<AlarmDoor> table("AlarmDoor");
        table.Add<&AlarmDoor::OnAlarm>("OnAlarm", {"alarm"});
        return table;
    }

    void OnOpen(const UEvent& evt) override { calls.push_back("AlarmDoor.OnOpen:" + evt.evt); }
    void OnAlarm(const UEvent& evt) { calls.push_back("AlarmDoor.OnAlarm:" + evt.evt); }
};

// Binds "close" a second time, which its base already handles.
class BrokenDoor : public Door {
public:
    // Throws, because Door's constructor has bound "close" to OnClose.
    BrokenDoor() { helper.Bind(this); }

    static EventHandlerTable<BrokenDoor> EventHandlers() {
        EventHandlerTable<BrokenDoor> table("BrokenDoor");
        table.Add<&BrokenDoor::OnSlam>("OnSlam", {"close"});
        return table;
    }

    void OnSlam(const UEvent&) {}
};

// Declares nothing itself: binding adds no handler and must not re-bind the base's.
class PlainDoor : public Door {
public:
    // PlainDoor inherits Door's EventHandlers function, so Bind must notice that the table belongs
    // to Door. Binding it again would throw on "open".
    PlainDoor() { helper.Bind(this); }
};

TEST(EventHandlerHelperTest, BindsMarkedMethodsBaseFirstAndLogsEachInfoOnce) {
    LogCapture log;
    AlarmDoor door;
    // The order shows base before derived, and within a class the order of the table and of the
    // names in each entry.
    EXPECT_EQ(log.Messages(LogLevel::Log),
              (std::vector<std::string>{"open = Door=>OnOpen", "unlock = Door=>OnOpen",
                                        "close = Door=>OnClose", "alarm = AlarmDoor=>OnAlarm"}));
    // Infos are cached per declaring type: a second object logs nothing.
    log.Clear();
    AlarmDoor second;
    Door third;
    EXPECT_TRUE(log.Entries().empty());
    // One entry each for Door and AlarmDoor, although three objects were built. The counts need a
    // cache that was empty when the test began.
    EXPECT_EQ(EventHandlerHelper::cache.size(), 2u);
    // Three, not two: OnOpen counts once for "open" and once for "unlock".
    EXPECT_EQ(EventHandlerHelper::cache.at(typeid(Door)).size(), 3u);

    for (const char* name : {"open", "unlock", "close", "alarm"}) {
        const UEvent evt(name);
        // Asserted first because OnEvent throws for an event without a handler.
        ASSERT_TRUE(door.Check(evt)) << name;
        door.OnEvent(evt);
    }
    // The base's marker reaches the override, as a virtual call.
    EXPECT_EQ(door.calls,
              (std::vector<std::string>{"AlarmDoor.OnOpen:open", "AlarmDoor.OnOpen:unlock",
                                        "Door.OnClose:close", "AlarmDoor.OnAlarm:alarm"}));
    // Cached entries are shared but calls are not: events sent to one door must not reach another
    // of the same class.
    EXPECT_TRUE(second.calls.empty());
    EXPECT_FALSE(third.Check(UEvent("alarm")));
}

TEST(EventHandlerHelperTest, SameEventBoundTwiceFailsAtConstruction) {
    try {
        BrokenDoor door;
        FAIL() << "expected a duplicate-key failure";
    } catch (const DuplicateKeyException& error) {
        // The text holds the hash of the event name, since that number is the map's key, not the
        // name.
        EXPECT_EQ(std::string(error.what()),
                  "An item with the same key has already been added. Key: " +
                      std::to_string(UEvent::StringToHash("close")));
    }
}

TEST(EventHandlerHelperTest, TypeWithoutOwnTableBindsOnlyItsBases) {
    PlainDoor door;
    // Door's "open", "unlock" and "close", each bound once.
    EXPECT_EQ(door.helper.funcs.size(), 3u);
}

TEST(EventHandlerHelperTest, MissingKeyAndDuplicateAddTexts) {
    EventHandlerHelper helper;
    const UEvent evt("tap");
    helper.Add(evt, EventHandlerFunc([](const UEvent&) {}));
    EXPECT_THROW(
        {
            try {
                // A separate event built from the same name gets the same key, so it counts as a
                // duplicate. The inner catch checks the text, and rethrowing lets the outer macro
                // check the type.
                helper.Add(UEvent("tap"), EventHandlerFunc([](const UEvent&) {}));
            } catch (const DuplicateKeyException& error) {
                EXPECT_EQ(std::string(error.what()),
                          "An item with the same key has already been added. Key: " +
                              std::to_string(evt.key));
                throw;
            }
        },
        DuplicateKeyException);
    const UEvent missing("hold");
    EXPECT_THROW(
        {
            try {
                helper.OnEvent(missing);
            } catch (const KeyNotFoundException& error) {
                EXPECT_EQ(std::string(error.what()), "The given key '" +
                                                         std::to_string(missing.key) +
                                                         "' was not present in the dictionary.");
                throw;
            }
        },
        KeyNotFoundException);
}

// Finds a name other than `avoid` whose key has the given bloom bit.
UEvent NameWithBit(unsigned bit, const std::string& avoid) {
    // There is no upper limit because about one name in 32 has the wanted bit, so a match comes
    // quickly.
    for (int i = 0;; ++i) {
        UEvent evt("name" + std::to_string(i));
        // Only the lowest five bits of the key choose the filter bit, so keys 5, 37 and 69 all
        // share bit 5.
        if ((static_cast<unsigned>(evt.key) & 31u) == bit && evt.evt != avoid) {
            return evt;
        }
    }
}

TEST(EventHandlerHelperTest, RemoveRebuildsTheBloomFilter) {
    EventHandlerHelper helper;
    const UEvent five = NameWithBit(5, "");
    // The search starts again at "name0", so without the name to avoid it would return the same
    // event as before.
    const UEvent otherFive = NameWithBit(5, five.evt);
    const UEvent nine = NameWithBit(9, "");
    helper.Add(five, EventHandlerFunc([](const UEvent&) {}));
    helper.Add(nine, EventHandlerFunc([](const UEvent&) {}));
    // Each added key sets one bit; bits 5 and 9 give 32 + 512 = 544.
    EXPECT_EQ(helper.bloom, (1ull << 5) | (1ull << 9));
    EXPECT_FALSE(helper.Check(otherFive));  // bit set, key absent: answered by the map

    helper.Remove(five);
    EXPECT_EQ(helper.bloom, 1ull << 9);  // bit 5 cleared: Check answers from the filter
    EXPECT_FALSE(helper.Check(five));
    EXPECT_FALSE(helper.Check(otherFive));
    EXPECT_TRUE(helper.Check(nine));
    // Removing an unknown event must neither throw nor disturb the remaining bit.
    helper.Remove(UEvent("never-added"));  // harmless
    EXPECT_EQ(helper.bloom, 1ull << 9);
}

TEST(EventHandlerHelperTest, HandlerMayRemoveItselfWhileRunning) {
    EventObject listener;
    int calls = 0;
    const UEvent evt("once");
    // The handler deletes its own entry during the call, so OnEvent must not depend on that entry
    // once the handler has started. The captured variables have to outlive the listener's use of
    // them, as they do here.
    listener.Add(evt, EventHandlerFunc([&](const UEvent& e) {
                     ++calls;
                     listener.Remove(e);
                 }));
    listener.OnEvent(evt);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(listener.Check(evt));
}

}  // namespace

}  // namespace event_handler_helper_test
