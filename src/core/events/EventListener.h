#pragma once

// A behaviour that listens on the named bus: registers in RegisterEvent() and unregisters in
// UnRegisterEvent(), called when it becomes active and inactive (or created and destroyed).
class EventListener {
public:
    virtual ~EventListener() = default;
    virtual void RegisterEvent() = 0;
    virtual void UnRegisterEvent() = 0;
};
