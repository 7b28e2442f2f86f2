#pragma once

namespace platform::fpskit {

// What the player is asked to do this frame. The touch input of the battle fills it every
// frame before the kit's update; a bot fills it the same way. Axes: moveX/moveY are strafe and
// forward movement (magnitude 1 or more is full speed; the touch input sends up to 3), lookX /
// lookY turn the view, in degrees this frame (right and up positive).
struct InputRecord {
    float moveX = 0.0f;
    float moveY = 0.0f;
    float lookX = 0.0f;
    float lookY = 0.0f;

    bool fireHold = false;
    bool firePress = false;
    bool fireUp = false;
    bool reloadPress = false;
    bool jumpHold = false;
    bool jumpPress = false;
    bool zoomHold = false;
    bool zoomPress = false;
    // Set to throw a grenade; the weapon list clears it once the throw has started.
    bool grenadeHold = false;
    bool crouchHold = false;
    // Collect the pickup in front of the player.
    bool usePress = false;

    // Clears the one-frame presses (the holds and axes stay as the filler left them).
    void ClearPresses() {
        firePress = fireUp = reloadPress = jumpPress = zoomPress = usePress = false;
    }
};

}  // namespace platform::fpskit
