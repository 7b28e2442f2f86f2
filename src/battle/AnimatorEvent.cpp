/*
 * Plays the assigned clip once through the object's own AudioSource, and does nothing when either
 * is missing.
 */
#include "battle/AnimatorEvent.h"

#include "platform/engine/AudioSource.h"
#include "platform/engine/GameObject.h"

void AnimatorEvent::PlayEffect() {
    if (auto* source = GetComponent<platform::engine::AudioSource>(); source && _music) {
        source->PlayOneShot(_music);
    }
}
