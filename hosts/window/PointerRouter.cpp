/*
 * Follows each finger from press to release and decides at the end what it meant. Down records
 * what lies under the finger, Move drags a slider or scrolls a list, and Up turns the press into a
 * glide, a button click or a tap. The engine's touch state is kept in step throughout, whether or
 * not the UI was hit. Moves and releases of fingers without a recorded press are ignored. Update
 * has to run once per frame to carry a glide on.
 */
#include "PointerRouter.h"

#include <cmath>

#include "HudLayout.h"

#include "platform/engine/Input.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/Screen.h"
#include "platform/uikit/Component.h"
#include "platform/uikit/List.h"
#include "platform/uikit/PackageData.h"
#include "platform/uikit/Root.h"
#include "platform/uikit/Slider.h"
#include "platform/uikit/TextInput.h"
#include "platform/uikit/UIDriver.h"
#include "platform/uikit/UIError.h"

namespace window {

namespace {

using platform::engine::Input;
using platform::engine::Vector2;
using platform::uikit::Element;
using platform::uikit::List;
using platform::uikit::Root;

// The engine's touches are in screen pixels from the bottom-left; the stage is the design size
// on the engine's screen.
Vector2 ScreenPoint(Vector2 design) {
    // Scales to the screen and turns the y axis over: design y 0, the top, becomes the full screen
    // height, and the bottom edge becomes 0.
    const float sx = static_cast<float>(platform::engine::Screen::width()) / Root::kDesignWidth;
    const float sy = static_cast<float>(platform::engine::Screen::height()) / Root::kDesignHeight;
    return {design.x * sx, (Root::kDesignHeight - design.y) * sy};
}

// The root follows the engine's screen (its height is the design height); design points are
// the root's points.
Element* HitAt(Vector2 design) {
    // Without a root there is nothing to hit, and callers go on to the HUD buttons.
    if (!Root::exists()) {
        return nullptr;
    }
    return Root::inst().HitTest(design.x, design.y);
}

// The search starts with the element itself, so the nearest match wins.
template <typename T>
T* AncestorOfKind(Element* element) {
    for (Element* e = element; e != nullptr; e = e->parent()) {
        if (auto* found = dynamic_cast<T*>(e)) {
            return found;
        }
    }
    return nullptr;
}

// FlowHorizontal fills rows and wraps downwards, so it scrolls vertically like a single column.
bool Vertical(const List& list) {
    using platform::uikit::ListLayout;
    return list.layout() == ListLayout::SingleColumn || list.layout() == ListLayout::FlowHorizontal;
}

float Along(const List& list, Vector2 v) {
    return Vertical(list) ? v.y : v.x;
}

// Gliding: the speed falls to a twentieth in a second.
constexpr double kGlideDecayPerSecond = 0.05;
// In design units per second. A glide starting at 1000 is down to 50 after one second and ends
// after about 1.3.
constexpr float kGlideStopSpeed = 20.0f;

}  // namespace

void PointerRouter::Down(int finger, Vector2 design) {
    Input::BeginTouch(finger, ScreenPoint(design));
    Press press;
    press.start = design;
    press.last = design;
    Element* hit = HitAt(design);
    if (hit != nullptr) {
        // Held weakly, because the game may remove the element before the finger lifts.
        press.target = hit->weak_from_this();
        // The slider is tried before the list, so a slider inside a list is dragged and the list
        // stays put.
        if (auto* slider = AncestorOfKind<platform::uikit::Slider>(hit)) {
            press.slider =
                std::static_pointer_cast<platform::uikit::Slider>(slider->shared_from_this());
            DragSlider(*slider, design);
        } else if (List* list = AncestorOfKind<List>(hit)) {
            press.list = std::static_pointer_cast<List>(list->shared_from_this());
            press.listStart = list->scrollPosition();
            if (glide_.list.lock().get() == list) {
                glide_ = {};  // a finger on a gliding list stops it
            }
        }
    } else {
        // HUD buttons count only where no toolkit element covers them.
        press.engineButton = HudLayout::ButtonAt(design);
    }
    presses_[finger] = press;
}

void PointerRouter::Move(int finger, Vector2 design) {
    const auto it = presses_.find(finger);
    if (it == presses_.end()) {
        return;
    }
    Input::MoveTouch(finger, ScreenPoint(design));
    Press& press = it->second;
    if (const auto slider = press.slider.lock()) {
        DragSlider(*slider, design);
    } else if (press.list.lock()) {
        ScrollList(press, design);
    }
    // Updated after ScrollList, which needs the previous point to work out the speed.
    press.last = design;
}

void PointerRouter::Up(int finger, Vector2 design) {
    const auto it = presses_.find(finger);
    if (it == presses_.end()) {
        return;
    }
    // Taken out of the map before any click or tap runs game code, so that code finds the finger
    // already lifted.
    Press press = it->second;
    presses_.erase(it);
    Input::EndTouch(finger);
    if (press.slider.lock()) {
        return;  // the drag already set the value
    }
    if (press.scrolling) {
        glide_ = {press.list, press.velocity};
        return;
    }
    if (press.engineButton != nullptr) {
        // A toolkit element that has appeared over the button since the press blocks the click.
        if (HitAt(design) == nullptr) {
            platform::engine::ui::Button* button = HudLayout::ButtonAt(design);
            if (button != nullptr && button == press.engineButton) {
                button->Click();
            }
        }
        return;
    }
    const auto target = press.target.lock();
    Element* hit = HitAt(design);
    if (target == nullptr || hit != target.get() || target->isDisposed()) {
        return;  // released elsewhere: no tap, as on a phone
    }
    try {
        platform::uikit::UIDriver::Tap(design.x, design.y);
    } catch (const platform::uikit::UIError&) {
        return;  // nothing there any more
    }
    // hit is the same object as target, whose shared pointer keeps it alive even if the tap
    // removed it from the stage. Tapping anything else forgets the input, which ends typing at the
    // next Follow.
    if (auto* input = dynamic_cast<platform::uikit::TextInput*>(hit)) {
        tappedInput_ =
            std::static_pointer_cast<platform::uikit::TextInput>(input->shared_from_this());
    } else {
        tappedInput_.reset();
    }
}

void PointerRouter::Cancel(int finger) {
    if (presses_.erase(finger) != 0) {
        Input::CancelTouch(finger);
    }
}

void PointerRouter::CancelAll() {
    // Cancel erases the entry, so the first one is looked up afresh each time.
    while (!presses_.empty()) {
        Cancel(presses_.begin()->first);
    }
    glide_ = {};
}

void PointerRouter::Update(double seconds) {
    const auto list = glide_.list.lock();
    if (list == nullptr || list->isDisposed() || seconds <= 0.0) {
        glide_ = {};
        return;
    }
    const float before = list->scrollPosition();
    // The position falls as the finger's direction grows, so the content follows the finger: 600
    // units per second over a sixtieth of a second moves it by 10. Decay is a power of the elapsed
    // time, which keeps glides alike at different frame rates.
    list->SetScrollPosition(before - glide_.velocity * static_cast<float>(seconds));
    glide_.velocity *= static_cast<float>(std::pow(kGlideDecayPerSecond, seconds));
    // Stopped by the list's end or slow enough to stand.
    if (list->scrollPosition() == before || std::fabs(glide_.velocity) < kGlideStopSpeed) {
        glide_ = {};
    }
}

platform::uikit::TextInput* PointerRouter::tappedInput() const {
    const auto input = tappedInput_.lock();
    if (input == nullptr || input->isDisposed() || !input->onStage()) {
        return nullptr;
    }
    return input.get();
}

void PointerRouter::DragSlider(platform::uikit::Slider& slider, Vector2 design) {
    // A slider without width would mean dividing by zero.
    if (slider.width() <= 0.0f) {
        return;
    }
    const Vector2 local = slider.GlobalToLocal(design);
    // Clamped so a finger beyond either end gives the end value. On a slider 200 wide from 0 to
    // 10, a local x of 50 is 0.25 and sets 2.5.
    const double fraction = std::clamp(local.x / slider.width(), 0.0f, 1.0f);
    try {
        platform::uikit::UIDriver::ChangeSlider(
            slider, slider.min() + fraction * (slider.max() - slider.min()));
    } catch (const platform::uikit::UIError&) {
        // hidden or gone meanwhile: the drag does nothing
    }
}

void PointerRouter::ScrollList(Press& press, Vector2 design) {
    const auto list = press.list.lock();
    if (list == nullptr || list->isDisposed()) {
        return;
    }
    const Vector2 moved{design.x - press.start.x, design.y - press.start.y};
    // Only movement along the list's axis counts, and once scrolling has begun the slop no longer
    // applies, even if the finger comes back.
    if (!press.scrolling && std::fabs(Along(*list, moved)) < kScrollSlop) {
        return;
    }
    press.scrolling = true;
    // Measured from the start of the press rather than added up per move, so rounding does not
    // build up.
    list->SetScrollPosition(press.listStart - Along(*list, moved));
    // Speed from the last move, at the frame rate the moves arrive (one per frame at most).
    const float step = Along(*list, Vector2{design.x - press.last.x, design.y - press.last.y});
    // A last step of 5 units gives 300 per second.
    press.velocity = step * 60.0f;
}

}  // namespace window
