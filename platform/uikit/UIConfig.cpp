/*
 * Keeps the toolkit's process-wide sound and outline settings in one state object and plays UI
 * sounds through a single shared audio source. The source is made by the first sound that really
 * plays and is reused while its reference still resolves.
 */
#include "platform/uikit/UIConfig.h"

#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectRef.h"
#include "platform/engine/Process.h"

namespace platform::uikit {

namespace {

struct State {
    std::shared_ptr<engine::AudioClip> buttonSound;
    float volumeScale = 1.0f;
    bool sound = false;
    bool outline = false;
    engine::ObjectRef<engine::AudioSource> source;

    State() {
        // Repeats the member initialisers above; a new setting needs its default in both places to
        // survive a reset correctly.
        engine::Process::OnReset([this] {
            buttonSound.reset();
            volumeScale = 1.0f;
            sound = false;
            outline = false;
            source.reset();
        });
    }
};

State& S() {
    // Never deleted, because the reset hook holds its address.
    static State* state = new State();
    return *state;
}

// Returns the cached source, or builds a new one when the reference gives null, as on first use or
// after a reset.
engine::AudioSource& Source() {
    State& s = S();
    if (engine::AudioSource* source = s.source.get()) {
        return *source;
    }
    engine::GameObject* object = engine::GameObject::Create("UIAudio");
    // Keeps the audio object across scene loads, so a scene change does not cut off a click sound.
    engine::Object::DontDestroyOnLoad(object);
    auto* source = object->AddComponent<engine::AudioSource>();
    source->SetPlayOnAwake(false);
    s.source = source;
    return *source;
}

}  // namespace

const std::shared_ptr<engine::AudioClip>& UIConfig::buttonSound() {
    return S().buttonSound;
}

void UIConfig::SetButtonSound(std::shared_ptr<engine::AudioClip> clip) {
    S().buttonSound = std::move(clip);
}

float UIConfig::buttonSoundVolumeScale() {
    return S().volumeScale;
}

void UIConfig::SetButtonSoundVolumeScale(float scale) {
    S().volumeScale = scale;
}

bool UIConfig::uiSoundEnabled() {
    return S().sound;
}

void UIConfig::SetUISoundEnabled(bool enabled) {
    S().sound = enabled;
}

bool UIConfig::enhancedTextOutline() {
    return S().outline;
}

void UIConfig::SetEnhancedTextOutline(bool enabled) {
    S().outline = enabled;
}

bool UIConfig::PlaySound(const std::shared_ptr<engine::AudioClip>& clip, float volumeScale) {
    State& s = S();
    const std::shared_ptr<engine::AudioClip>& chosen = clip ? clip : s.buttonSound;
    // Tested before Source() is called, so no audio object is created while sound is off or there
    // is no clip.
    if (!s.sound || !chosen) {
        return false;
    }
    // The process-wide scale applies to a passed clip as well as to the button sound: 0.5 at a
    // scale of 0.8 plays at 0.4.
    Source().PlayOneShot(chosen, volumeScale * s.volumeScale);
    return true;
}

}  // namespace platform::uikit
