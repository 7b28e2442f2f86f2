/*
 * Shows the health of the enemy the player is looking at as a text label. Each frame Update calls
 * Check to pick a target with a sphere cast from the camera and a line-of-sight test, then reads
 * the damage receiver in that target's hierarchy. The tracked transform carries the choice from
 * one to the other and is null when nothing qualifies.
 */
#include "battle/NameTips.h"

#include <cmath>

#include "platform/engine/Camera.h"
#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Text.h"
#include "platform/fpskit/CharacterDamage.h"
#include "platform/fpskit/FPSPlayer.h"

using platform::engine::LayerMask;

NameTips::NameTips()
    : enemyMask(LayerMask::Of(LayerMask::kTargetAim)),
      IgnoreMask(LayerMask::Of(LayerMask::kIgnoreRaycast)) {}

std::string NameTips::HealthText(float hitPoints, float maximumHitPoints) {
    // A maximum of 0 or less yields 0 percent instead of a division by it. For example, 45 of 60
    // gives "HP: 75%", while 2 of 1000 rounds to zero and gives "HP: %".
    float percent = maximumHitPoints > 0.0f ? hitPoints / maximumHitPoints * 100.0f : 0.0f;
    if (percent < 0.0f) {
        percent = 0.0f;
    }
    // "##" writes no digits for zero and rounds halves away from zero.
    const long rounded = std::lround(percent);
    return "HP: " + (rounded == 0 ? std::string() : std::to_string(rounded)) + "%";
}

void NameTips::Awake() {
    if (nameLable == nullptr) {
        nameLable = GetComponent<platform::engine::ui::Text>();
    }
    if (nameLable != nullptr) {
        nameLable->SetEnabled(false);
    }
}

// Needs both the player and the camera set; Update checks them before calling.
void NameTips::Check() {
    if (Player->hitPoints < 1.0f) {
        return;  // the last target stays
    }
    const platform::engine::Transform& camera = m_PlayerCamera->transform();
    // Only the nearest hit counts, so one nearest-hit cast does (ties go the same way).
    platform::engine::RaycastHit nearest;
    if (!platform::engine::Physics::SphereCast(
            camera.position(), AssistedTargetingRadius, camera.forward(), nearest,
            platform::engine::Physics::kMaxDistance, enemyMask) ||
        nearest.collider == nullptr) {
        m_CurrentTrackedEnemy = nullptr;
        return;
    }
    platform::engine::Transform& hit = nearest.collider->transform();
    // Only what the camera can see: the line may cross the ignored layers, the enemies and
    // the player's own layer, nothing else.
    const std::int32_t blocking = ~(IgnoreMask | enemyMask | LayerMask::Of(LayerMask::kPlayer));
    // The target cannot block its own line, since the cast found it on a layer in enemyMask, which
    // is left out here.
    if (platform::engine::Physics::Linecast(camera.position(), hit.position(), blocking)) {
        m_CurrentTrackedEnemy = nullptr;
        return;
    }
    m_CurrentTrackedEnemy = &hit;
}

void NameTips::Update() {
    if (Player == nullptr) {
        Player = platform::fpskit::FPSPlayer::instance;
    }
    if (m_PlayerCamera == nullptr) {
        m_PlayerCamera = platform::engine::Camera::main();
    }
    if (nameLable == nullptr) {
        return;
    }
    if (Player != nullptr && m_PlayerCamera != nullptr) {
        Check();
    }
    // The search starts at the root because the collider hit and the receiver may sit on different
    // objects of the same enemy.
    platform::fpskit::CharacterDamage* receiver =
        m_CurrentTrackedEnemy != nullptr
            ? m_CurrentTrackedEnemy->root()
                  .gameObject()
                  .GetComponentInChildren<platform::fpskit::CharacterDamage>(true)
            : nullptr;
    if (receiver != nullptr && receiver->hitPoints > 1.0f) {
        nameLable->SetEnabled(true);
        // The text depends on these two numbers alone, so it is rebuilt only when one changes, and
        // a new target with equal values can reuse it.
        if (receiver->hitPoints != shownHitPoints_ || receiver->maximumHitPoints != shownMaximum_) {
            shownHitPoints_ = receiver->hitPoints;
            shownMaximum_ = receiver->maximumHitPoints;
            nameLable->SetText(HealthText(receiver->hitPoints, receiver->maximumHitPoints));
        }
    } else {
        // Also reached when the target has 1 hit point or less.
        nameLable->SetEnabled(false);
    }
}
