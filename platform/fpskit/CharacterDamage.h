#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Vector3.h"

namespace platform::fpskit {

class EnemyAI;

// An enemy's hit points. Damage lowers them; at zero the enemy dies: the kill is counted
// (KitHooks::enemyKilled), the enemy leaves the NPC registry, and with the slow-motion chance
// the world slows down for a moment (time scale and fixed step lowered; the battle's end puts
// them back). While one enemy remains in the battle, the chance is 1.
class CharacterDamage : public platform::engine::Behaviour {
public:
    static constexpr float kSlowMotionScale = 0.3f;
    static constexpr float kSlowMotionSeconds = 1.2f;

    float hitPoints = 100.0f;
    float maximumHitPoints = 100.0f;
    float dieSlowMotionChance = 0.1f;
    bool dead = false;
    EnemyAI* ai = nullptr;

    // Raises the hit points by `amount` and makes the maximum equal to the result.
    void AddHitPoints(float amount);
    // `attackDirection` and `attackerPosition` say where the blow came from.
    void ApplyDamage(float damage, const platform::engine::Vector3& attackDirection,
                     const platform::engine::Vector3& attackerPosition);

    // Per frame (FpsWorld): the last-enemy slow-motion rule.
    void Tick();
};

}  // namespace platform::fpskit
