#pragma once

#include <any>

#include "core/events/EventDispatch.h"

// An observable data holder; Update(data) lets a container forward new data to it.
class DataModel : public EventDispatch {
public:
    virtual void Update(const std::any& data) { (void)data; }
};
