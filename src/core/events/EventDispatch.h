#pragma once

#include <any>
#include <string>

#include "platform/engine/MulticastDelegate.h"

// A change notifier: one listener list called with (key, currentValue, oldValue). Values travel
// as std::any; an empty any stands for null.
class EventDispatch {
public:
    using EventHandler = platform::engine::MulticastDelegate<void(
        const std::string& key, const std::any& currentValue, const std::any& oldValue)>;
    using Listener = EventHandler::DelegateType;

    EventHandler eventHandler;

    virtual ~EventDispatch() = default;

    // Raises eventHandler when it has listeners.
    void DispatchEvent(const std::string& key, const std::any& currentValue,
                       const std::any& oldValue);

    // Detaches every listener, one entry at a time.
    virtual void Dispose();
};
