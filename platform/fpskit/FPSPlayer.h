#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector3.h"
#include "platform/fpskit/InputRecord.h"

namespace platform::engine {
class Transform;
class AudioSource;
}  // namespace platform::engine

namespace platform::fpskit {

class LookController;
class PlayerMovement;
class WeaponList;

// The player: hit points, healing, death with its revive hook, zoom, and the input record it
// acts on. The kit's world updates it every frame (FpsWorld); deactivating its object stops it.
//
// Object layout (FpsWorld::CreatePlayer): "Player" (tag "Player", layer "Player", a sphere
// collider and a kinematic rigid body, this, PlayerMovement) > "MainCamera" (Camera,
// CameraController, LookController, at eye height) > "Weapons" (WeaponList) > one object per
// weapon.
class FPSPlayer : public platform::engine::Behaviour {
public:
    static constexpr float kEyeHeight = 1.6f;

    // Filled by the touch input or a bot every frame.
    InputRecord input;

    float hitPoints = 100.0f;
    float maximumHitPoints = 100.0f;
    // Set once the player has died; stays set.
    bool dead = false;
    // The revive hook is deciding; the player neither acts nor dies meanwhile.
    bool waitingForRevive = false;
    // The player's scene is being restarted; touch input stops feeding it.
    bool restarting = false;
    bool zoomed = false;
    // The HUD shows the current weapon's ammunition.
    bool showAmmo = true;
    // Game time of the last hit the player's weapons landed (the hit marker).
    float hitMarkerTime = -1.0f;

    LookController* look = nullptr;
    PlayerMovement* movement = nullptr;
    WeaponList* weapons = nullptr;
    platform::engine::Transform* cameraTransform = nullptr;
    platform::engine::AudioSource* audioSource = nullptr;

    // Raises the hit points by `amount`, up to the maximum.
    void HealPlayer(float amount);
    // Lowers the hit points; below 1 the player asks the revive hook, or dies without one.
    void ApplyDamage(float amount);
    // The revive decision: true restores 100 hit points, turns the look back on and selects
    // the revive weapon; false lets the player die.
    void ReviveAnswer(bool revive);
    void RefreshHitMarker();

    // Eye position and view direction.
    platform::engine::Vector3 EyePosition() const;
    platform::engine::Vector3 ViewForward() const;

    // One frame: look, movement, weapons, zoom (FpsWorld calls it).
    void Tick(float dt);

    void Awake() override;
    void OnDestroy() override;

    // The live player; null when none.
    static FPSPlayer* instance;

private:
    void Die();
    platform::engine::Quaternion lastBodyRotation_{2.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace platform::fpskit
