#pragma once

#include <string>

#include "platform/engine/Behaviour.h"

namespace platform::engine {
class AudioSource;
class GameObject;
}  // namespace platform::engine

// A lift: one second after the scene starts it takes its lower or upper position by where the
// player stands; each entry of the player into its trigger plays the animation towards the
// other floor and flips `isUp`.
class playAnimationOnTriggerEnter : public platform::engine::Behaviour {
public:
    static constexpr float kLowFloorHeight = -10.0f;

    platform::engine::GameObject* animationTarget = nullptr;
    std::string stateToDownName;
    std::string stateToUpName;
    int stateLayer = 0;
    float crossFadeTime = 0.1f;
    bool isUp = false;
    platform::engine::AudioSource* audioArrived = nullptr;

    bool playerInside() const { return inside_; }

    void Start() override;
    void OnTriggerEnter(platform::engine::Collider& other) override;
    void OnTriggerExit(platform::engine::Collider& other) override;

private:
    bool inside_ = false;
};
