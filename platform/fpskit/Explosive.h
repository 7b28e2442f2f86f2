#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/engine/Behaviour.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/Vector3.h"

namespace platform::engine {
class AudioClip;
}

namespace platform::fpskit {

// Something that blows up once its hit points are spent (a barrel, a grenade, a shell): every
// enemy, breakable and the player within `radius` takes damage falling off with distance, the
// explosion sound plays while the kit's sound is on, and the trace records "explosion".
class Explosive : public platform::engine::Behaviour {
public:
    float hitPoints = 1.0f;
    float radius = 5.0f;
    float damage = 120.0f;
    // Damage to the player is multiplied by this (the player's own grenades hurt less).
    float playerDamageFactor = 0.5f;
    bool exploded = false;
    // Explodes once more when reset (pooled shells).
    bool reusable = false;
    std::int32_t damageMask = platform::engine::LayerMask::Everything;
    std::shared_ptr<platform::engine::AudioClip> explosionSound;

    void ApplyDamage(float amount);
    void Explode();
    void ResetExplosive(float points);
};

// A prop that breaks once its hit points are spent (its object is deactivated).
class Breakable : public platform::engine::Behaviour {
public:
    float hitPoints = 30.0f;
    bool broken = false;
    void ApplyDamage(float amount);
};

// A prop that falls when hit: its rigid body stops being kinematic.
class FallingProp : public platform::engine::Behaviour {
public:
    bool fallen = false;
    void ApplyDamage(float amount);
};

// A mine: any damage sets off the explosive on its object.
class Mine : public platform::engine::Behaviour {
public:
    void ApplyDamage(float amount);
};

// Marks objects that projectiles pass through.
class ProjectileIgnore : public platform::engine::Behaviour {};

// Hit effects: recorded in the trace as "impact" with the surface ("flesh" hits name the
// blood effect, KitHooks::bloodEffect).
class ImpactEffects {
public:
    static void Play(const platform::engine::Vector3& point,
                     const platform::engine::Vector3& normal, bool flesh);
    static int played();
    // Told of every hit effect (the battle's sounds listen); empty for none. A process reset
    // clears it.
    static void SetListener(
        std::function<void(const platform::engine::Vector3& point, bool flesh)> listener);
};

}  // namespace platform::fpskit
