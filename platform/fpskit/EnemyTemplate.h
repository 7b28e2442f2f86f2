#pragma once

#include <memory>
#include <string>

namespace platform::engine {
class AudioClip;
}

namespace platform::fpskit {

// What an enemy kind is made of; the battle scene lists its templates. Spawning one takes an
// enemy object from the pool and fills it from the template.
struct EnemyTemplate {
    std::string name = "Soldier";
    float hitPoints = 100.0f;
    float walkSpeed = 2.0f;
    float runSpeed = 3.5f;
    // Damage of one shot that hits.
    float damage = 6.0f;
    // Chance, 0 to 1, that a shot hits the player.
    float accuracy = 0.35f;
    // Seconds between shots.
    float fireRate = 1.2f;
    float attackRange = 22.0f;
    float sightRange = 45.0f;
    // Seconds after placement before the enemy acts.
    float startUpSeconds = 0.5f;
    float headMultiplier = 3.0f;
    // Chance, 0 to 1, that the death plays in slow motion.
    float dieSlowMotionChance = 0.1f;
    bool boss = false;
    // Body size: radius and height.
    float radius = 0.45f;
    float height = 1.8f;
    int faction = 2;
    // First waypoint of a patrol; 0 for kinds that stand guard instead of patrolling.
    int firstWaypoint = 1;
    // Heard from the enemy at each shot; none keeps it quiet.
    std::shared_ptr<platform::engine::AudioClip> fireSound;
};

}  // namespace platform::fpskit
