#pragma once

#include <memory>
#include <vector>

#include "platform/engine/AudioClip.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/ObjectRef.h"
#include "platform/engine/Vector3.h"

namespace platform::engine {
class AudioSource;
}
namespace platform::fpskit {
class FPSPlayer;
}
class playAnimationOnTriggerEnter;
class setActiveOnTriggerEnter;

// The battle's sounds that the kit leaves to the game: the player's footsteps and landings,
// hits heard where they land (flesh or hard surface, one of each a frame however many pellets
// strike), the headshot cue through the audio manager (its sound switch and repeat rule), the
// lift when it sets off and a switch when it is thrown. Kit sounds follow the kit's sound
// switch. The battle scene builds it with its clips and sources.
class BattleSoundCues : public platform::engine::Behaviour {
public:
    // Metres walked between two footsteps.
    static constexpr float kStrideMeters = 2.2f;
    // A move longer than this in one frame is a placement, not a walk.
    static constexpr float kTeleportMeters = 3.0f;
    // The lift takes its floor a second after the scene starts (a placement, silent).
    static constexpr float kLiftPlacedSeconds = 1.5f;

    platform::fpskit::FPSPlayer* player = nullptr;
    std::shared_ptr<platform::engine::AudioClip> footsteps[2];
    std::shared_ptr<platform::engine::AudioClip> land;
    std::shared_ptr<platform::engine::AudioClip> hitFlesh;
    std::shared_ptr<platform::engine::AudioClip> hitSurface;
    std::shared_ptr<platform::engine::AudioClip> liftMove;
    std::shared_ptr<platform::engine::AudioClip> switchClick;
    // Positional sources: hits are heard from the hit point, switches from the switch.
    platform::engine::AudioSource* impactSource = nullptr;
    platform::engine::AudioSource* propSource = nullptr;
    playAnimationOnTriggerEnter* lift = nullptr;
    platform::engine::AudioSource* liftSource = nullptr;

    void AddSwitch(setActiveOnTriggerEnter* trigger);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    struct Switch {
        platform::engine::ObjectRef<setActiveOnTriggerEnter> trigger;
        platform::engine::Vector3 position;
    };
    void OnImpact(const platform::engine::Vector3& point, bool flesh);
    void StopListening();
    void Footsteps();
    void PlayAt(platform::engine::AudioSource* source, const platform::engine::Vector3& point,
                const std::shared_ptr<platform::engine::AudioClip>& clip);

    std::vector<Switch> switches_;
    bool hasLast_ = false;
    platform::engine::Vector3 last_;
    float walked_ = 0.0f;
    int nextFoot_ = 0;
    bool wasGrounded_ = true;
    int headshots_ = 0;
    bool liftUp_ = false;
    bool liftKnown_ = false;
    float enabledAt_ = 0.0f;
    int fleshFrame_ = -1;
    int surfaceFrame_ = -1;
};
