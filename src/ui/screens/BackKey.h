#pragma once

// The device's back key (Escape) as a lobby screen reads it every frame. A press belongs to the
// screen that was up when the key went down: a screen that the same press brought up (its
// previous screen closed itself and opened it in that frame) does not act on it again.
class BackKey {
public:
    // Called when the screen shows.
    void Arm();
    // The key went down this frame, and not in the frame the screen was shown.
    bool Pressed() const;

private:
    int shownFrame_ = -1;
};
