/*
 * Passes handler registration, lookup and calls to the helper; SendTo instead asks the target's
 * Check first, since OnEvent throws for an event with no handler.
 */
#include "core/events/EventObject.h"

#include <utility>

void EventObject::SendTo(IEventListener* target, const UEvent& evt) {
    if (target != nullptr && target->Check(evt)) {
        target->OnEvent(evt);
    }
}

void EventObject::Add(const UEvent& evt, EventHandlerFunc func) {
    helper.Add(evt, std::move(func));
}

void EventObject::Remove(const UEvent& evt) {
    helper.Remove(evt);
}

bool EventObject::Check(const UEvent& evt) const {
    return helper.Check(evt);
}

void EventObject::OnEvent(const UEvent& evt) {
    helper.OnEvent(evt);
}
