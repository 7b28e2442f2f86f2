#pragma once

#include <memory>
#include <vector>

#include "platform/engine/AudioClip.h"
#include "platform/engine/Behaviour.h"

namespace platform::engine {
class AudioSource;
}

// Ambient sounds: one clip from `firstSound` when the scene starts; then, from 30 seconds on,
// every 30 seconds one clip from `sound`, only while the battle is running.
class RandomBgManager : public platform::engine::Behaviour {
public:
    static constexpr float kIntervalSeconds = 30.0f;

    std::vector<std::shared_ptr<platform::engine::AudioClip>> sound;
    std::vector<std::shared_ptr<platform::engine::AudioClip>> firstSound;
    platform::engine::AudioSource* audioSource = nullptr;

    void Start() override;

private:
    void PlayOne(const std::vector<std::shared_ptr<platform::engine::AudioClip>>& clips);
};
