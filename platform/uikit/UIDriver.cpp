/*
 * Performs player actions on the UI for automation, turning anything a player could not do into a
 * UIError. Actions given an element first run a shared reachability test and then call the
 * element's own player-side method, so the usual events follow. Tap instead relies on the root's
 * hit test, and the drag actions work on whichever element is being dragged at the moment.
 */
#include "platform/uikit/UIDriver.h"

#include "platform/uikit/Button.h"
#include "platform/uikit/List.h"
#include "platform/uikit/Root.h"
#include "platform/uikit/Slider.h"
#include "platform/uikit/TextInput.h"
#include "platform/uikit/UIError.h"

namespace platform::uikit {

namespace {

// Turns a non-empty reason into an exception whose message joins the action, the path and the
// reason, such as: Cannot click "a.b": it is hidden.
void Require(const Element& element, const char* action) {
    const std::string why = UIDriver::WhyUnreachable(element);
    if (!why.empty()) {
        throw UIError(std::string(action) + " \"" + element.Path() + "\": " + why);
    }
}

}  // namespace

std::string UIDriver::WhyUnreachable(const Element& element) {
    if (element.isDisposed()) {
        return "it is disposed";
    }
    if (!element.onStage()) {
        return "it is not on stage";
    }
    // Starts at the element itself and climbs to the root, so the nearest obstacle is the one
    // reported. At each level, being hidden is reported before being untouchable.
    for (const Element* e = &element; e != nullptr; e = e->parent()) {
        if (!e->IsVisibleSelf()) {
            return e == &element ? "it is hidden" : "its ancestor \"" + e->Path() + "\" is hidden";
        }
        if (!e->touchable()) {
            return e == &element ? "it is not touchable"
                                 : "its ancestor \"" + e->Path() + "\" is not touchable";
        }
    }
    return {};
}

Element& UIDriver::Find(std::string_view path) {
    Element* element = Root::inst().FindByPath(path);
    if (element == nullptr) {
        throw UIError("No element at \"" + std::string(path) + "\"");
    }
    return *element;
}

void UIDriver::Click(Element& element) {
    Require(element, "Cannot click");
    element.FireClick(true);
}

void UIDriver::Click(std::string_view path) {
    Click(Find(path));
}

void UIDriver::Select(Button& button, bool selected) {
    Require(button, "Cannot select");
    if (button.selected() == selected) {
        return;
    }
    // Decides whether a click would bring about the wanted state. A check button qualifies in both
    // directions, a radio button only when being selected; clearing a radio button, or a button
    // that does not change on click, takes the direct path below.
    const bool tapDoes =
        button.changeStateOnClick() &&
        (button.mode() == ButtonMode::Check || (button.mode() == ButtonMode::Radio && selected));
    if (tapDoes) {
        // The click goes through the button's own handling, so its click listeners run as well.
        button.FireClick(true);
        return;
    }
    button.SetSelected(selected);
    EventContext context;
    context.sender = &button;
    context.initiator = &button;
    // No click takes place on this path, so the change event is raised by hand, after the state is
    // set so that listeners read the new value.
    button.onChanged().Call(context);
}

void UIDriver::ClickItem(List& list, int itemIndex) {
    Require(list, "Cannot click an item of");
    if (itemIndex < 0 || itemIndex >= list.numItems()) {
        throw UIError("List \"" + list.Path() + "\" has no item " + std::to_string(itemIndex) +
                      " (it has " + std::to_string(list.numItems()) + ")");
    }
    // Must come before the index lookup, since an item out of view may have no child to map to.
    list.ScrollToView(itemIndex);
    const int child = list.ItemIndexToChildIndex(itemIndex);
    if (child < 0) {
        throw UIError("List \"" + list.Path() + "\": item " + std::to_string(itemIndex) +
                      " is not in view after scrolling");
    }
    // The child goes through the reachability test itself: a reachable list can still hold a
    // hidden or untouchable item.
    Click(*list.GetChildAt(child));
}

void UIDriver::ChangeSlider(Slider& slider, double value) {
    Require(slider, "Cannot drag");
    slider.Drag(value);
}

void UIDriver::Type(TextInput& input, std::string_view text) {
    Require(input, "Cannot type into");
    input.Type(text);
}

void UIDriver::Leave(TextInput& input) {
    Require(input, "Cannot leave");
    input.Leave();
}

void UIDriver::Tap(float x, float y) {
    // No separate reachability test is needed, because the hit test only returns elements that are
    // visible and touchable along their whole path.
    Element* hit = Root::inst().HitTest(x, y);
    if (hit == nullptr) {
        throw UIError("Nothing to tap at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
    }
    hit->FireClick(true);
}

void UIDriver::DragTo(float x, float y) {
    Element* dragged = Element::draggingElement();
    if (dragged == nullptr) {
        throw UIError("Nothing is being dragged");
    }
    engine::Vector2 target{x, y};
    if (Component* parent = dragged->parent()) {
        // The point is given in root coordinates while SetXY works in those of the parent, so it
        // is converted first; without a parent it is used as it stands.
        target = parent->GlobalToLocal(target);
    }
    // The drag stays active, so several moves can follow one another before EndDrag.
    dragged->SetXY(target.x, target.y);
}

void UIDriver::EndDrag() {
    Element* dragged = Element::draggingElement();
    if (dragged == nullptr) {
        throw UIError("Nothing is being dragged");
    }
    dragged->StopDrag();
}

}  // namespace platform::uikit
