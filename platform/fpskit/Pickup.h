#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Behaviour.h"

namespace platform::engine {
class AudioClip;
class GameObject;
}  // namespace platform::engine

namespace platform::fpskit {

class FPSPlayer;

// Something the player collects through the use interaction (InputRecord::usePress within
// kUseDistance in front of the player). Collect applies the pickup's rule; when it took, the
// pickup sound plays at the pickup (volume 0.75) and, when `removeOnUse`, the pooled
// decorations go back to the object pool and the pickup is destroyed.
class Pickup : public platform::engine::Behaviour {
public:
    static constexpr float kUseDistance = 2.5f;
    static constexpr float kSoundVolume = 0.75f;

    bool removeOnUse = true;
    std::shared_ptr<platform::engine::AudioClip> pickupSound;
    // Decorations taken from the object pool, by pool slot.
    struct Decoration {
        int poolIndex;
        platform::engine::GameObject* object;
    };
    std::vector<Decoration> decorations;

    // Applies the rule; false when the pickup cannot be collected now (nothing happens then).
    bool Collect(FPSPlayer& player);

protected:
    // The pickup's own rule; whether it took.
    virtual bool Apply(FPSPlayer& player) = 0;
};

}  // namespace platform::fpskit
