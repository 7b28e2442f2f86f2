/*
 * Abstract sender through which an event reaches one given listener.
 */
#pragma once

class IEventListener;
class UEvent;

class IEventSender {
public:
    virtual ~IEventSender() = default;
    virtual void SendTo(IEventListener* target, const UEvent& evt) = 0;
};
