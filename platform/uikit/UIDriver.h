#pragma once

#include <string>
#include <string_view>

namespace platform::uikit {

class Button;
class Element;
class List;
class Slider;
class TextInput;

// What a player does, for tests and the automation driver. Each action refuses, with a UIError
// naming the element's path and the reason, an element a player could not reach: disposed, not
// on stage, hidden (itself or an ancestor), or not touchable (itself or an ancestor).
class UIDriver {
public:
    // Empty when a player can reach the element, otherwise why not.
    static std::string WhyUnreachable(const Element& element);
    // An element by its path from the root (names separated by '.'); UIError when absent.
    static Element& Find(std::string_view path);

    static void Click(Element& element);
    static void Click(std::string_view path);
    // Taps the button when its state differs and a tap would change it to `selected`
    // (check button, or radio button being selected); otherwise sets the state and raises
    // onChanged as a tap would. Nothing happens when it already is in that state.
    static void Select(Button& button, bool selected);
    // Scrolls item `itemIndex` into view and clicks it.
    static void ClickItem(List& list, int itemIndex);
    static void ChangeSlider(Slider& slider, double value);
    static void Type(TextInput& input, std::string_view text);
    static void Leave(TextInput& input);
    // Taps at a point of the root: clicks the element HitTest finds there (UIError when none).
    static void Tap(float x, float y);
    // Moves the dragged element (UIError when none) so its top-left corner is at the point of
    // the root, then, for EndDrag, ends the drag as a released touch would.
    static void DragTo(float x, float y);
    static void EndDrag();
};

}  // namespace platform::uikit
