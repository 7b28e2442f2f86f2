#pragma once

#include <memory>

#include "core/events/EventManager.h"

// Holder of the process-wide named event bus, created on first use:
//   EventDispatcher::GetInstance().GetEventManagerInstance().TriggerEvent(...)
// A process reset forgets the holder and its bus.
class EventDispatcher {
public:
    static EventDispatcher& GetInstance();

    // Creates the bus on first access.
    EventManager& GetEventManagerInstance();
    void SetEventManagerInstance(std::unique_ptr<EventManager> manager);

    std::unique_ptr<EventManager> eventManagerInstance;
    bool isInitEventManager = false;

private:
    static std::unique_ptr<EventDispatcher> instacne;
};
