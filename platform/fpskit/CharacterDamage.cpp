/*
 * Keeps an enemy's hit points and turns the blow that empties them into a single death: flag, kill
 * hook, slow-motion draw, then EnemyAI::Kill.
 */
#include "platform/fpskit/CharacterDamage.h"

#include "platform/engine/Random.h"
#include "platform/fpskit/EnemyAI.h"
#include "platform/fpskit/FpsWorld.h"
#include "platform/fpskit/KitHooks.h"

namespace platform::fpskit {

void CharacterDamage::AddHitPoints(float amount) {
    // An enemy at 40 of 100 given 50 ends at 90 of 90.
    hitPoints += amount;
    maximumHitPoints = hitPoints;
}

void CharacterDamage::ApplyDamage(float damage, const platform::engine::Vector3& /*direction*/,
                                  const platform::engine::Vector3& /*attackerPosition*/) {
    if (dead || damage <= 0.0f) {
        return;
    }
    hitPoints -= damage;
    if (hitPoints > 0.0f) {
        return;
    }
    hitPoints = 0.0f;
    // Set before the hook and Kill run, so further damage returns at the top and the kill counts
    // once.
    dead = true;
    KitHooks& hooks = KitHooks::Get();
    if (hooks.enemyKilled) {
        hooks.enemyKilled();
    }
    // One draw per death, whatever the chance, so a seed replays the same battle.
    const float roll = platform::engine::Random::value();
    if (dieSlowMotionChance >= 1.0f || roll < dieSlowMotionChance) {
        FpsWorld::BeginSlowMotion(kSlowMotionScale, kSlowMotionSeconds);
    }
    if (ai) {
        ai->Kill();
    }
}

void CharacterDamage::Tick() {
    if (!dead && KitHooks::Get().RemainingEnemies() == 1) {
        dieSlowMotionChance = 1.0f;
    }
}

}  // namespace platform::fpskit
