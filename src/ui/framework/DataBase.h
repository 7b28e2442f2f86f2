#pragma once

#include <any>

#include "core/events/EventDispatch.h"

// An optional data holder a screen can wait for before it shows. It is a change notifier and
// reports that it is ready by dispatching the key "event.init".
class DataBase : public EventDispatch {
public:
    virtual void Init() {}
    virtual void Send(const std::any& data) { (void)data; }
    virtual void OnMsgCallback() {}
    void MsgCallback(const std::any& data) { (void)data; }
};
