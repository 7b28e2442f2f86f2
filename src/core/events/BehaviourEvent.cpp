/*
 * Forwards event registration and delivery to the helper, which holds the handlers. SendTo asks
 * the target's Check first, so a null or uninterested target is skipped silently.
 */
#include "core/events/BehaviourEvent.h"

#include <utility>

void BehaviourEvent::SendTo(IEventListener* target, const UEvent& evt) {
    if (target != nullptr && target->Check(evt)) {
        target->OnEvent(evt);
    }
}

void BehaviourEvent::Add(const UEvent& evt, EventHandlerFunc func) {
    helper.Add(evt, std::move(func));
}

void BehaviourEvent::Remove(const UEvent& evt) {
    helper.Remove(evt);
}

bool BehaviourEvent::Check(const UEvent& evt) const {
    return helper.Check(evt);
}

void BehaviourEvent::OnEvent(const UEvent& evt) {
    helper.OnEvent(evt);
}
