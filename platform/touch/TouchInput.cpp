#include "platform/touch/TouchInput.h"

#include <algorithm>

#include "platform/engine/Input.h"
#include "platform/engine/Process.h"
#include "platform/engine/Time.h"
#include "platform/touch/Joystick.h"
#include "platform/touch/TouchButton.h"
#include "platform/touch/TouchControl.h"
#include "platform/touch/TouchPad.h"

namespace platform::touch {

namespace {

struct State {
    std::vector<TouchControl*> controls;
    int lastFrame = -1;
    // Fingers already looked at in an earlier frame; an unseen finger counts as just down even
    // when the frame it went down in had no reader.
    std::vector<int> seenFingers;
    // Reused every frame, so a steady frame allocates nothing.
    std::vector<TouchControl*> snapshot;
    std::vector<int> present;
    unsigned version = 0;
};

bool Contains(const std::vector<int>& fingers, int finger) {
    return std::find(fingers.begin(), fingers.end(), finger) != fingers.end();
}

State& GetState() {
    static State state;
    return state;
}

const bool kResetRegistered = [] {
    engine::Process::OnReset([] {
        GetState().controls.clear();
        GetState().lastFrame = -1;
        GetState().seenFingers.clear();
        ++GetState().version;
    });
    return true;
}();

// Compares the raw fingerId, where -1 means free, and returns null for a finger that no control
// owns.
TouchControl* Holder(int fingerId) {
    for (TouchControl* control : GetState().controls) {
        if (control->fingerId() == fingerId) {
            return control;
        }
    }
    return nullptr;
}

template <typename T>
T* FindTyped(std::string_view name) {
    TouchInput::Refresh();
    for (TouchControl* control : GetState().controls) {
        if (auto* typed = dynamic_cast<T*>(control); typed && control->name() == name) {
            return typed;
        }
    }
    return nullptr;
}

template <typename Read>
bool AnyButton(std::string_view name, Read read) {
    // Refresh runs before the loop because its handlers may change the list. The refresh inside
    // each button's own read then returns at once, as the frame is already marked.
    TouchInput::Refresh();
    for (TouchControl* control : GetState().controls) {
        if (auto* button = dynamic_cast<TouchButton*>(control);
            button && control->name() == name && read(*button)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool TouchInput::GetButton(std::string_view name) {
    return AnyButton(name, [](const TouchButton& b) { return b.held(); });
}
bool TouchInput::GetButtonDown(std::string_view name) {
    return AnyButton(name, [](const TouchButton& b) { return b.down(); });
}
bool TouchInput::GetButtonUp(std::string_view name) {
    return AnyButton(name, [](const TouchButton& b) { return b.up(); });
}

TouchButton* TouchInput::FindButton(std::string_view name) {
    return FindTyped<TouchButton>(name);
}
Joystick* TouchInput::FindJoystick(std::string_view name) {
    return FindTyped<Joystick>(name);
}
TouchPad* TouchInput::FindTouchPad(std::string_view name) {
    return FindTyped<TouchPad>(name);
}
TouchControl* TouchInput::FindControl(std::string_view name) {
    return FindTyped<TouchControl>(name);
}

const std::vector<TouchControl*>& TouchInput::Controls() {
    return GetState().controls;
}

unsigned TouchInput::controlsVersion() {
    return GetState().version;
}

void TouchInput::Refresh() {
    State& state = GetState();
    const int frame = engine::Time::frameCount();
    if (state.lastFrame == frame) {
        return;
    }
    // Marked before the work starts, because IsTouched below and reads made by handlers call
    // Refresh again and would otherwise recurse without end.
    state.lastFrame = frame;
    // A handler may enable or disable controls; work on a snapshot.
    state.snapshot.assign(state.controls.begin(), state.controls.end());
    for (TouchControl* control : state.snapshot) {
        control->OnNewFrame();
    }

    std::vector<int>& present = state.present;
    present.clear();
    const int count = engine::Input::touchCount();
    for (int i = 0; i < count; ++i) {
        const engine::Touch touch = engine::Input::GetTouch(i);
        present.push_back(touch.fingerId);
        const bool lifted =
            touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled;
        // A finger that began in an unread frame 10 and arrives in frame 11 as moving is still
        // unseen, so it counts as fresh. Began is tested as well because a lifted finger stays in
        // seenFingers for one more refresh, and its id may return at once.
        const bool fresh = touch.phase == engine::TouchPhase::Began ||
                           !Contains(state.seenFingers, touch.fingerId);

        if (TouchControl* holder = Holder(touch.fingerId)) {
            if (lifted) {
                holder->Release();
                continue;
            }
            // After this release the finger goes on to the search below, so sliding from one
            // button to its neighbour gives up on the first and down on the second in the same
            // frame.
            if (!holder->swipeOut() && !holder->area().Contains(touch.position)) {
                holder->Release();
            } else {
                holder->OnFingerMove(touch.position, touch.deltaPosition);
                continue;
            }
        }
        // A known finger that lifts unheld has nothing left to press. A fresh one continues, so
        // that a tap shorter than a frame is not lost.
        if (lifted && !fresh) {
            continue;
        }
        // A free finger: one that just went down takes the first control under it; one that
        // moves takes the first control that accepts swipes in.
        for (TouchControl* control : state.controls) {
            if (control->IsTouched() || control->ignoreTouches() ||
                !control->area().Contains(touch.position)) {
                continue;
            }
            if (fresh || control->swipeIn()) {
                control->Claim(touch);
                // Claim and Release in a row set both edges of a button for such a tap.
                if (lifted) {
                    control->Release();
                }
                break;
            }
        }
    }
    // A finger that vanished without an end (the host cleared its touches) lets go too.
    for (TouchControl* control : state.controls) {
        if (control->IsTouched() && !Contains(present, control->fingerId())) {
            control->Release();
        }
    }
    // Replacing the set, rather than adding to it, forgets absent fingers, so a reused id counts
    // as fresh again. The old storage becomes the next frame's buffer.
    state.seenFingers.swap(present);
}

void TouchInput::Register(TouchControl* control) {
    auto& controls = GetState().controls;
    if (std::find(controls.begin(), controls.end(), control) == controls.end()) {
        controls.push_back(control);
        ++GetState().version;
    }
}

void TouchInput::Unregister(TouchControl* control) {
    auto& controls = GetState().controls;
    const auto gone = std::remove(controls.begin(), controls.end(), control);
    if (gone != controls.end()) {
        controls.erase(gone, controls.end());
        ++GetState().version;
    }
}

}  // namespace platform::touch
