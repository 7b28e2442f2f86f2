#pragma once

#include <any>

namespace platform::uikit {

class Element;
class Controller;

// What a listener receives. `sender` is the element whose listener list is being raised,
// `initiator` the element the action started on (a click on an icon inside a button reaches the
// button with the icon as initiator), `item` the list item of a list's item click, `controller`
// the controller of a page change, `data` what a drop carries.
struct EventContext {
    Element* sender = nullptr;
    Element* initiator = nullptr;
    Element* item = nullptr;
    Controller* controller = nullptr;
    // What an event carries (the data of a drop), or null.
    const std::any* data = nullptr;
    // The event comes from a player's touch (not from code).
    bool byTouch = false;

    // Stops a click from reaching the ancestors of `sender`.
    void StopPropagation() { propagationStopped = true; }
    bool propagationStopped = false;
};

}  // namespace platform::uikit
