/*
 * Checks two kinds of component: event receivers that bind their handlers in the constructor, and
 * singletons that register themselves when created. A handler table names a method and its events,
 * Bind connects it to the object, and events sent afterwards reach that method. For singletons,
 * creation replaces the registered instance, and destruction clears the registration only when the
 * destroyed object holds it.
 */
#include "core/events/BehaviourEvent.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/data/SingletonBehaviour.h"
#include "core/events/DuplicateKeyException.h"
#include "core/events/EventObject.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"

namespace behaviour_event_test {

namespace {

using platform::engine::FrameLoop;
using platform::engine::GameObject;
using platform::engine::Object;

class Gate : public BehaviourEvent {
public:
    // Binding here makes the handlers work as soon as AddComponent returns, without any further
    // setup call.
    Gate() { helper.Bind(this); }

    static EventHandlerTable<Gate> EventHandlers() {
        EventHandlerTable<Gate> table("Gate");
        table.Add<&Gate::OnOpen>("OnOpen", {"open"});
        return table;
    }

    void OnOpen(const UEvent& evt) { opened.push_back(evt.evt); }
    std::vector<std::string> opened;
};

// Gate's constructor runs first and binds "open", so the second Bind meets an event that is
// already taken and throws.
class DoubleGate : public Gate {
public:
    DoubleGate() { helper.Bind(this); }

    static EventHandlerTable<DoubleGate> EventHandlers() {
        EventHandlerTable<DoubleGate> table("DoubleGate");
        table.Add<&DoubleGate::OnOpenAgain>("OnOpenAgain", {"open"});
        return table;
    }

    void OnOpenAgain(const UEvent&) {}
};

class Receipt : public SingletonBehaviour<Receipt> {
public:
    int serial = 0;
};

TEST(BehaviourEventTest, MarkedHandlersAreLiveFromConstruction) {
    GameObject* object = GameObject::Create("Gate");
    Gate* gate = object->AddComponent<Gate>();
    EventObject sender;
    UEvent("open").Clone(&sender).SendTo(gate);
    EXPECT_EQ(gate->opened, std::vector<std::string>{"open"});
    // Direct sending works without registration; being a broadcast target is a separate step that
    // the owner must request.
    EXPECT_FALSE(gate->isBoardcastTarget);
    gate->RegisterBoardcastTarget();
    EXPECT_TRUE(gate->isBoardcastTarget);
}

TEST(BehaviourEventTest, DuplicateBindingFailsWhenAdded) {
    GameObject* object = GameObject::Create("Gate");
    EXPECT_THROW(object->AddComponent<DoubleGate>(), DuplicateKeyException);
    // The exception leaves the constructor, so no half-built component may stay on the object, not
    // even under its base type.
    EXPECT_EQ(object->GetComponent<Gate>(), nullptr);
}

TEST(SingletonBehaviourTest, LatestCreatedIsTheInstanceUntilItIsDestroyed) {
    EXPECT_EQ(Receipt::Instance(), nullptr);
    Receipt* first = GameObject::Create("First")->AddComponent<Receipt>();
    EXPECT_EQ(Receipt::Instance(), first);
    Receipt* second = GameObject::Create("Second")->AddComponent<Receipt>();
    EXPECT_EQ(Receipt::instance(), second);

    Object::Destroy(&second->gameObject());
    // Destroy is deferred, so a frame has to pass before the instance is cleared.
    FrameLoop::Step();
    EXPECT_EQ(Receipt::Instance(), nullptr);  // the first still exists, but is not registered
    EXPECT_TRUE(first->IsAlive());
}

TEST(SingletonBehaviourTest, DestroyingAReplacedObjectKeepsTheNewerInstance) {
    Receipt* first = GameObject::Create("First")->AddComponent<Receipt>();
    Receipt* second = GameObject::Create("Second")->AddComponent<Receipt>();
    // Removes only the replaced component. It is no longer the registered instance, so its
    // destruction must leave the registration of the second alone.
    Object::Destroy(first);
    FrameLoop::Step();
    EXPECT_EQ(Receipt::Instance(), second);
    // Takes effect at once, so no frame step is needed before the check.
    Object::DestroyImmediate(&second->gameObject());
    EXPECT_EQ(Receipt::Instance(), nullptr);
}

}  // namespace

}  // namespace behaviour_event_test
