/*
 * Builds the process-wide holder and its bus on demand. A process reset destroys both and the next
 * access makes new ones, so references must not be kept across a reset.
 */
#include "core/events/EventDispatcher.h"

#include <utility>

#include "platform/engine/Process.h"

std::unique_ptr<EventDispatcher> EventDispatcher::instacne;

EventDispatcher& EventDispatcher::GetInstance() {
    // The static initializer runs once, so rebuilding the instance adds no second reset hook.
    static const bool registered = [] {
        platform::engine::Process::OnReset([] { instacne.reset(); });
        return true;
    }();
    (void)registered;
    if (instacne == nullptr) {
        instacne = std::make_unique<EventDispatcher>();
    }
    return *instacne;
}

EventManager& EventDispatcher::GetEventManagerInstance() {
    if (eventManagerInstance == nullptr) {
        eventManagerInstance = std::make_unique<EventManager>();
        isInitEventManager = true;
    }
    return *eventManagerInstance;
}

void EventDispatcher::SetEventManagerInstance(std::unique_ptr<EventManager> manager) {
    // Destroys the previous bus with its listeners; after a null, the next get creates a new one.
    eventManagerInstance = std::move(manager);
    isInitEventManager = eventManagerInstance != nullptr;
}
