#pragma once

#include "core/events/EventHandlerHelper.h"
#include "core/events/IEventListener.h"
#include "core/events/IEventSender.h"

#include "platform/engine/Behaviour.h"

// Listener and sender base of scene behaviours. Marked handlers are live from construction: a
// subclass that declares `static EventHandlerTable<Self> EventHandlers()` calls
// helper.Bind(this) in its own constructor (C++ cannot reach a derived class's table from the
// base constructor); constructors run base first, so base handlers bind first. An event name
// bound twice on one object throws DuplicateKeyException from the constructor.
class BehaviourEvent : public platform::engine::Behaviour,
                       public IEventListener,
                       public IEventSender {
public:
    EventHandlerHelper helper;
    bool isBoardcastTarget = false;

    BehaviourEvent() { helper.Bind(this); }

    void SendTo(IEventListener* target, const UEvent& evt) override;
    void Add(const UEvent& evt, EventHandlerFunc func) override;
    void Remove(const UEvent& evt) override;
    bool Check(const UEvent& evt) const override;
    void OnEvent(const UEvent& evt) override;
    // The destruction hook; nothing to do here.
    void OnDestroy() override {}

    void RegisterBoardcastTarget() { isBoardcastTarget = true; }
};
