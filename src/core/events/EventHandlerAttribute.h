#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "core/events/UEvent.h"

// The marker of a handler method: the events it handles, each with its hash computed.
class EventHandlerAttribute {
public:
    EventHandlerAttribute(std::initializer_list<std::string_view> names) {
        eventList.reserve(names.size());
        for (const std::string_view name : names) {
            eventList.emplace_back(std::string(name));
        }
    }

    std::vector<UEvent> eventList;
};
