/*
 * Forwards change notifications to the listener list, skipping the raise when it is empty, and
 * clears it on disposal.
 */
#include "core/events/EventDispatch.h"

void EventDispatch::DispatchEvent(const std::string& key, const std::any& currentValue,
                                  const std::any& oldValue) {
    if (eventHandler.HasListeners()) {
        eventHandler.Raise(key, currentValue, oldValue);
    }
}

void EventDispatch::Dispose() {
    eventHandler.Clear();
}
