#pragma once

#include "core/events/EventHandlerHelper.h"
#include "core/events/IEventListener.h"
#include "core/events/IEventSender.h"

// Plain listener and sender base. It does not bind marked handlers by itself: a subclass that
// declares an EventHandlers() table calls helper.Bind(this) in its constructor, or adds
// handlers with Add.
class EventObject : public IEventListener, public IEventSender {
public:
    EventHandlerHelper helper;

    EventObject() = default;
    // The helper's handlers are bound to this object; a copy would call into the original.
    EventObject(const EventObject&) = delete;
    EventObject& operator=(const EventObject&) = delete;

    // Delivers to `target` when it handles the event; otherwise nothing happens.
    void SendTo(IEventListener* target, const UEvent& evt) override;
    void Add(const UEvent& evt, EventHandlerFunc func) override;
    void Remove(const UEvent& evt) override;
    bool Check(const UEvent& evt) const override;
    void OnEvent(const UEvent& evt) override;
};
