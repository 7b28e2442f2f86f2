#pragma once

#include <memory>

namespace platform::engine {
class AudioClip;
}

namespace platform::uikit {

// Process-wide settings of the toolkit (back to their defaults on a process reset): the
// button-click sound and its volume scale, the UI sound switch, and the enhanced text outline.
class UIConfig {
public:
    static const std::shared_ptr<engine::AudioClip>& buttonSound();
    static void SetButtonSound(std::shared_ptr<engine::AudioClip> clip);
    // 1 unless set.
    static float buttonSoundVolumeScale();
    static void SetButtonSoundVolumeScale(float scale);
    // Off until switched on: without it no UI sound plays.
    static bool uiSoundEnabled();
    static void SetUISoundEnabled(bool enabled);
    static bool enhancedTextOutline();
    static void SetEnhancedTextOutline(bool enabled);

    // Plays `clip` (the button sound when null) through the toolkit's audio source when UI
    // sound is on and there is a clip; returns whether it played.
    static bool PlaySound(const std::shared_ptr<engine::AudioClip>& clip, float volumeScale);
};

}  // namespace platform::uikit
