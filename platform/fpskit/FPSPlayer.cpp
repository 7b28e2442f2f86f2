/*
 * Runs the player one frame at a time: input turns the view, then movement, zoom, weapons and
 * pickups act on that view. Damage takes the player from alive to waiting for a revive answer, or
 * straight to dead when no revive hook is set, and both of those states make Tick return at once.
 * The look, movement, weapon and camera pointers may be null, and each step that needs one checks
 * it first.
 */
#include "platform/fpskit/FPSPlayer.h"

#include <algorithm>

#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"
#include "platform/fpskit/KitHooks.h"
#include "platform/fpskit/LookController.h"
#include "platform/fpskit/Pickup.h"
#include "platform/fpskit/PlayerMovement.h"
#include "platform/fpskit/Weapon.h"
#include "platform/fpskit/WeaponList.h"

namespace platform::fpskit {

using platform::engine::Quaternion;
using platform::engine::Vector3;

FPSPlayer* FPSPlayer::instance = nullptr;

void FPSPlayer::Awake() {
    instance = this;
}

void FPSPlayer::OnDestroy() {
    // A newer player may already have taken the pointer; destroying the old one must not clear it.
    if (instance == this) {
        instance = nullptr;
    }
}

void FPSPlayer::HealPlayer(float amount) {
    if (dead) {
        return;
    }
    hitPoints = std::min(hitPoints + amount, maximumHitPoints);
}

void FPSPlayer::ApplyDamage(float amount) {
    if (dead || waitingForRevive || amount <= 0.0f) {
        return;
    }
    hitPoints -= amount;
    // Anything under 1 counts as spent: from 100, a hit of 99.5 leaves 0.5 and ends the player.
    if (hitPoints >= 1.0f) {
        return;
    }
    KitHooks& hooks = KitHooks::Get();
    if (hooks.playerDying) {
        // Set before the call, because the hook may answer at once and ReviveAnswer ignores an
        // answer while the flag is false.
        waitingForRevive = true;
        hooks.playerDying(*this);
    } else {
        Die();
    }
}

void FPSPlayer::ReviveAnswer(bool revive) {
    if (dead || !waitingForRevive) {
        return;
    }
    waitingForRevive = false;
    if (!revive) {
        Die();
        return;
    }
    hitPoints = 100.0f;
    if (look) {
        look->SetEnabled(true);
    }
    KitHooks& hooks = KitHooks::Get();
    if (weapons && hooks.reviveWeapon) {
        weapons->SelectWeapon(hooks.reviveWeapon());
    }
    platform::engine::Trace::Record("player", "revived");
}

void FPSPlayer::Die() {
    dead = true;
    if (look) {
        look->SetEnabled(false);
    }
    // Holds and axes would otherwise stay in the record, since ClearPresses leaves them alone.
    input = InputRecord{};
    platform::engine::Trace::Record("player", "died");
}

void FPSPlayer::RefreshHitMarker() {
    hitMarkerTime = platform::engine::Time::time();
}

Vector3 FPSPlayer::EyePosition() const {
    return cameraTransform ? cameraTransform->position()
                           : transform().position() + Vector3{0.0f, kEyeHeight, 0.0f};
}

Vector3 FPSPlayer::ViewForward() const {
    return cameraTransform ? cameraTransform->forward() : transform().forward();
}

void FPSPlayer::Tick(float dt) {
    if (dead || waitingForRevive) {
        return;
    }
    platform::engine::Transform& body = transform();
    if (look) {
        // Something else turned the body (a spawn point, a ladder): take that as the new view.
        if (body.localRotation() != lastBodyRotation_) {
            // lastBodyRotation_ starts with length 2, which no rotation has, so the first tick
            // comes here and adopts the yaw the player was placed with. The base returns to
            // identity so that its turn is not counted twice.
            look->baseRotation = Quaternion::identity();
            look->horizontalAngle = body.localEulerAngles().y;
        }
        if (look->enabled()) {
            look->horizontalAngle += input.lookX * look->sensitivity;
            look->verticalAngle += input.lookY * look->sensitivity;
        }
        look->verticalAngle =
            std::clamp(look->verticalAngle, -look->maxVerticalAngle, look->maxVerticalAngle);
        // 370 becomes 10 and -370 becomes -10, the same heading as a small number.
        if (look->horizontalAngle > 360.0f || look->horizontalAngle < -360.0f) {
            look->horizontalAngle = std::fmod(look->horizontalAngle, 360.0f);
        }
        body.SetLocalRotation(look->baseRotation *
                              Quaternion::Euler(0.0f, look->horizontalAngle, 0.0f));
        // Stored before movement runs, so a turn made there is noticed on the next tick.
        lastBodyRotation_ = body.localRotation();
        if (cameraTransform) {
            cameraTransform->SetLocalRotation(Quaternion::Euler(-look->verticalAngle, 0.0f, 0.0f));
        }
    }
    if (movement) {
        movement->Tick(*this, dt);
    }
    Weapon* weapon = weapons ? weapons->current() : nullptr;
    // Decided before the weapons tick, so they see this frame's zoom; a weapon selected during
    // that tick counts from the next frame.
    zoomed = input.zoomHold && weapon && !weapon->meleeSwing && !weapon->isGrenade;
    KitHooks& hooks = KitHooks::Get();
    if (hooks.scopeLayout) {
        hooks.scopeLayout(weapon && !weapon->canMoveWhenZoomed && zoomed);
    }
    if (weapons) {
        weapons->Tick(*this, dt);
    }
    if (input.usePress) {
        platform::engine::RaycastHit hit;
        if (platform::engine::Physics::SphereCast(
                EyePosition(), 0.3f, ViewForward(), hit, Pickup::kUseDistance,
                platform::engine::LayerMask::Of(platform::engine::LayerMask::kPickup))) {
            if (auto* pickup = hit.collider->gameObject().GetComponentInParent<Pickup>()) {
                pickup->Collect(*this);
            }
        }
    }
}

}  // namespace platform::fpskit
