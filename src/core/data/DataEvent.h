#pragma once

// Names a data container dispatches its changes under.
class DataEvent {
public:
    static constexpr const char* INIT = "event.init";
    static constexpr const char* ADD = "event.add";
    static constexpr const char* REMOVE = "event.remove";
    static constexpr const char* CHANGED = "event.changed";
    static constexpr const char* UPDATE = "event.update";
};
