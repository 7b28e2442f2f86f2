#pragma once

#include "core/events/EventHandlerFunc.h"

class UEvent;

class IEventListener {
public:
    virtual ~IEventListener() = default;
    virtual void Add(const UEvent& evt, EventHandlerFunc func) = 0;
    virtual void Remove(const UEvent& evt) = 0;
    virtual bool Check(const UEvent& evt) const = 0;
    // The caller checks first: an unbound event is a KeyNotFoundException.
    virtual void OnEvent(const UEvent& evt) = 0;
};
