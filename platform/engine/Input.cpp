/*
 * Turns host events into the key, button and touch state that the game polls during a frame. Keys
 * and buttons share one Switch type, which applies the first change of a frame at once and queues
 * later ones; touches do the same for an end that arrives in the frame of their begin. All of it
 * lives in a single InputState reached through State(). EndFrame() must run once per frame,
 * because it alone clears the edges and releases what was queued.
 */
#include "platform/engine/Input.h"

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Process.h"

namespace platform::engine {

namespace {

// One key or button: held state, this frame's edges, and transitions held back to later frames.
struct Switch {
    bool held = false;
    bool down = false;
    bool up = false;
    bool changedThisFrame = false;
    // Waiting transitions, oldest first, true for a press. Arrival order matters, because each one
    // is judged against the held state left by the one before.
    std::deque<bool> pending;

    // Once the state has changed this frame, even a redundant request is queued, since whether it
    // is redundant depends on those ahead of it.
    void Request(bool press) {
        if (changedThisFrame || !pending.empty()) {
            pending.push_back(press);
        } else {
            Apply(press);
        }
    }
    void Apply(bool press) {
        if (press == held) {
            return;  // a second press without a release (or the reverse) changes nothing
        }
        held = press;
        (press ? down : up) = true;
        changedThisFrame = true;
    }
    // Example: press, press, release in one frame applies the first press and queues true, false.
    // Here the flags are cleared, true is dropped because the switch is already held, and false
    // sets up for the next frame.
    void EndFrame() {
        // The flags must be cleared before the queue is drained, or the edge set by Apply below
        // would be lost.
        down = up = changedThisFrame = false;
        // At most one held-back transition per frame; redundant ones are dropped on the way.
        while (!pending.empty() && !changedThisFrame) {
            const bool press = pending.front();
            pending.pop_front();
            Apply(press);
        }
    }
};

struct TouchState {
    Touch touch;
    // Starts true, so a touch counts as changed in the frame it begins.
    bool changedThisFrame = true;
    // An end has arrived but is not yet visible; endPhase says whether it will show as Ended or
    // Canceled.
    bool endPending = false;
    TouchPhase endPhase = TouchPhase::Ended;
};

struct InputState {
    std::array<Switch, static_cast<std::size_t>(KeyCode::Count)> keys{};
    std::map<std::string, Switch, std::less<>> buttons;
    std::vector<TouchState> touches;
};

InputState& State() {
    static InputState state = [] {
        // Registered once, when the state is first used. The reset assigns into the same object,
        // which empties keys, buttons and touches together.
        Process::OnReset([] { State() = InputState{}; });
        return InputState{};
    }();
    return state;
}

Switch* KeySwitch(KeyCode key) {
    const auto index = static_cast<std::size_t>(key);
    // KeyCode::Count equals the array size and a negative value casts to a huge index, so the
    // single upper bound rejects both.
    if (key == KeyCode::None || index >= State().keys.size()) {
        return nullptr;
    }
    return &State().keys[index];
}

// Reading never creates an entry, so polling an unknown name leaves the map unchanged; only
// ButtonSwitch adds names.
const Switch* FindButton(std::string_view name) {
    const auto& buttons = State().buttons;
    const auto it = buttons.find(name);
    return it == buttons.end() ? nullptr : &it->second;
}

Switch& ButtonSwitch(std::string_view name) {
    auto& buttons = State().buttons;
    auto it = buttons.find(name);
    if (it == buttons.end()) {
        it = buttons.emplace(std::string(name), Switch{}).first;
    }
    return it->second;
}

// Finds the touch that is still down for this finger. Finished or finishing ones are skipped, so
// the same finger can go down again before its old record is removed. The pointer is into a vector
// and must not be kept across a change to the list.
TouchState* FindTouch(int fingerId) {
    for (TouchState& t : State().touches) {
        if (t.touch.fingerId == fingerId && t.touch.phase != TouchPhase::Ended &&
            t.touch.phase != TouchPhase::Canceled && !t.endPending) {
            return &t;
        }
    }
    return nullptr;
}

void FinishTouch(int fingerId, TouchPhase phase) {
    TouchState* t = FindTouch(fingerId);
    if (!t) {
        Debug::LogWarning("Input: finger " + std::to_string(fingerId) + " is not down");
        return;
    }
    if (t->changedThisFrame && t->touch.phase == TouchPhase::Began) {
        // Let the game see the touch begin before it sees it end.
        t->endPending = true;
        t->endPhase = phase;
        return;
    }
    // A touch from an earlier frame has already been seen, so its end shows immediately and
    // EndFrame() then removes it.
    t->touch.phase = phase;
    t->changedThisFrame = true;
}

}  // namespace

bool Input::GetKey(KeyCode key) {
    const Switch* s = KeySwitch(key);
    return s && s->held;
}
bool Input::GetKeyDown(KeyCode key) {
    const Switch* s = KeySwitch(key);
    return s && s->down;
}
bool Input::GetKeyUp(KeyCode key) {
    const Switch* s = KeySwitch(key);
    return s && s->up;
}
bool Input::anyKey() {
    const auto& keys = State().keys;
    return std::any_of(keys.begin(), keys.end(), [](const Switch& s) { return s.held; });
}
bool Input::anyKeyDown() {
    const auto& keys = State().keys;
    return std::any_of(keys.begin(), keys.end(), [](const Switch& s) { return s.down; });
}

int Input::touchCount() {
    return static_cast<int>(State().touches.size());
}

Touch Input::GetTouch(int index) {
    const auto& touches = State().touches;
    if (index < 0 || index >= static_cast<int>(touches.size())) {
        throw std::out_of_range("Input.GetTouch: index " + std::to_string(index) +
                                " out of bounds (touchCount " + std::to_string(touches.size()) +
                                ")");
    }
    return touches[static_cast<std::size_t>(index)].touch;
}

bool Input::GetButton(std::string_view name) {
    const Switch* s = FindButton(name);
    return s && s->held;
}
bool Input::GetButtonDown(std::string_view name) {
    const Switch* s = FindButton(name);
    return s && s->down;
}
bool Input::GetButtonUp(std::string_view name) {
    const Switch* s = FindButton(name);
    return s && s->up;
}

void Input::PressKey(KeyCode key) {
    if (Switch* s = KeySwitch(key)) {
        s->Request(true);
    }
}
void Input::ReleaseKey(KeyCode key) {
    if (Switch* s = KeySwitch(key)) {
        s->Request(false);
    }
}
void Input::TapKey(KeyCode key) {
    PressKey(key);
    ReleaseKey(key);
}

void Input::PressButton(std::string_view name) {
    ButtonSwitch(name).Request(true);
}
void Input::ReleaseButton(std::string_view name) {
    ButtonSwitch(name).Request(false);
}

void Input::BeginTouch(int fingerId, Vector2 position) {
    if (FindTouch(fingerId)) {
        MoveTouch(fingerId, position);
        return;
    }
    // Appending keeps the list in the order fingers went down. Two records may briefly share a
    // fingerId while the older one is ending.
    TouchState t;
    t.touch.fingerId = fingerId;
    t.touch.position = position;
    t.touch.phase = TouchPhase::Began;
    State().touches.push_back(t);
}

void Input::MoveTouch(int fingerId, Vector2 position) {
    TouchState* t = FindTouch(fingerId);
    if (!t) {
        Debug::LogWarning("Input: finger " + std::to_string(fingerId) + " is not down");
        return;
    }
    // Moves within one frame add up; a touch that began this frame still reads Began.
    t->touch.deltaPosition += position - t->touch.position;
    // Written after the delta is taken from the old position: moving from 0 to 3 and then to 5 in
    // one frame adds 3 and 2, giving 5.
    t->touch.position = position;
    if (t->touch.phase == TouchPhase::Stationary) {
        t->touch.phase = TouchPhase::Moved;
    }
    t->changedThisFrame = true;
}

void Input::EndTouch(int fingerId) {
    FinishTouch(fingerId, TouchPhase::Ended);
}
void Input::CancelTouch(int fingerId) {
    FinishTouch(fingerId, TouchPhase::Canceled);
}

void Input::EndFrame() {
    InputState& state = State();
    for (Switch& s : state.keys) {
        s.EndFrame();
    }
    for (auto& [name, s] : state.buttons) {
        s.EndFrame();
    }
    auto& touches = state.touches;
    // Ended touches go before held-back ends are applied below. In the opposite order, a quick
    // tap's end would be erased before the game could read it.
    touches.erase(std::remove_if(touches.begin(), touches.end(),
                                 [](const TouchState& t) {
                                     return t.touch.phase == TouchPhase::Ended ||
                                            t.touch.phase == TouchPhase::Canceled;
                                 }),
                  touches.end());
    for (TouchState& t : touches) {
        t.touch.deltaPosition = Vector2::zero();
        t.changedThisFrame = false;
        if (t.endPending) {
            t.endPending = false;
            // The end becomes visible for the whole next frame, and the following EndFrame()
            // retires the touch.
            t.touch.phase = t.endPhase;
            t.changedThisFrame = true;
        } else {
            t.touch.phase = TouchPhase::Stationary;
        }
    }
}

}  // namespace platform::engine
