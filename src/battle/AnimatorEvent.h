#pragma once

#include <memory>

#include "platform/engine/AudioClip.h"
#include "platform/engine/Behaviour.h"

// Plays its clip when an animation event asks.
class AnimatorEvent : public platform::engine::Behaviour {
public:
    std::shared_ptr<platform::engine::AudioClip> _music;
    void PlayEffect();
};
