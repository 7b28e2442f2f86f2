#pragma once

#include <string_view>

#include "platform/engine/KeyCode.h"
#include "platform/engine/Touch.h"

namespace platform::engine {

// Keys, touches and named virtual buttons ("Left", "Right", "Forward", "Back", ...) as the game
// reads them during a frame, fed by the host.
//
// Frame rule: a press, release, touch begin or end becomes visible at once, and a "down"/"up"
// (or Began/Ended) lasts for the rest of the frame until EndFrame(). A key changes state at most
// once per frame: a release that arrives in the frame of its press is held back to the next
// frame, so a quick tap is still seen as down in one frame and up in the next. The frame loop
// calls EndFrame() after the frame's last hook; that is the only hook input needs.
class Input {
public:
    // [SECTION] Reading (game)
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    static int touchCount();
    // Touches in the order their fingers went down. Throws std::out_of_range outside
    // 0..touchCount()-1.
    static Touch GetTouch(int index);

    // Unknown names read as not pressed.
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);

    // [SECTION] Feeding (host, tests)
    static void PressKey(KeyCode key);
    static void ReleaseKey(KeyCode key);
    // Press, then (next frame) release.
    static void TapKey(KeyCode key);

    static void PressButton(std::string_view name);
    static void ReleaseButton(std::string_view name);

    // A finger already down is moved instead. Moving or ending an unknown finger logs a warning.
    static void BeginTouch(int fingerId, Vector2 position);
    static void MoveTouch(int fingerId, Vector2 position);
    static void EndTouch(int fingerId);
    static void CancelTouch(int fingerId);

    // [SECTION] Frame hook (frame loop)
    // Clears this frame's down/up flags, retires ended touches, turns moved ones stationary and
    // applies what was held back for the next frame.
    static void EndFrame();
};

}  // namespace platform::engine
