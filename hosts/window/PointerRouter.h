#pragma once

#include <map>
#include <memory>

#include "platform/engine/Vector2.h"

namespace platform::uikit {
class Element;
class List;
class Slider;
class TextInput;
}  // namespace platform::uikit

namespace platform::engine::ui {
class Button;
}

namespace window {

// Fingers on the stage, in design coordinates (origin top-left), turned into what the game
// reads: every finger is an engine touch (screen pixels, origin bottom-left: the battle's
// touch controls read those), and on the UI a press and release on the same element is a tap
// through the same hit testing as the headless host's `tap-at`; where no toolkit element is hit,
// a press and release on the same button of the engine's own UI (the battle HUD) clicks it. A press on a slider drags it;
// a drag that starts in a list scrolls the list (and goes on gliding after the finger lifts)
// instead of tapping; a tap on a text input focuses it for typing (see TextEntry).
class PointerRouter {
public:
    // Design units a finger may wander before a press on a list becomes a scroll.
    static constexpr float kScrollSlop = 10.0f;

    void Down(int finger, platform::engine::Vector2 design);
    void Move(int finger, platform::engine::Vector2 design);
    void Up(int finger, platform::engine::Vector2 design);
    // The finger left without a tap (focus lost, the touch cancelled).
    void Cancel(int finger);
    void CancelAll();
    // Once per frame: gliding lists slow down and stop.
    void Update(double seconds);

    // The text input the last tap landed on, while it is still on stage; null otherwise.
    platform::uikit::TextInput* tappedInput() const;
    void ForgetTappedInput() { tappedInput_.reset(); }
    bool anyDown() const { return !presses_.empty(); }

private:
    struct Press {
        std::weak_ptr<platform::uikit::Element> target;
        std::weak_ptr<platform::uikit::Slider> slider;
        std::weak_ptr<platform::uikit::List> list;
        // Only compared with the button found at the release, never followed: it may be gone.
        const platform::engine::ui::Button* engineButton = nullptr;
        platform::engine::Vector2 start;
        platform::engine::Vector2 last;
        float listStart = 0.0f;
        bool scrolling = false;
        float velocity = 0.0f;  // design units per second along the list's axis
    };
    struct Glide {
        std::weak_ptr<platform::uikit::List> list;
        float velocity = 0.0f;
    };

    void DragSlider(platform::uikit::Slider& slider, platform::engine::Vector2 design);
    void ScrollList(Press& press, platform::engine::Vector2 design);

    std::map<int, Press> presses_;
    Glide glide_;
    std::weak_ptr<platform::uikit::TextInput> tappedInput_;
};

}  // namespace window
