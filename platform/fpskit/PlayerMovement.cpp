/*
 * Moves the player's body one step from its input record. Tick works on a copy of the position,
 * first climbing or walking with jump and gravity, then pushing it out of solids, and writes it
 * back once at the end. Only vertical speed carries over between steps. The trigger callbacks
 * track the ladder zone and notify it; `climbing` is only read here.
 */
#include "platform/fpskit/PlayerMovement.h"

#include <cmath>
#include <vector>

#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Time.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/fpskit/LadderZone.h"

namespace platform::fpskit {

using platform::engine::Physics;
using platform::engine::QueryTriggerInteraction;
using platform::engine::RaycastHit;
using platform::engine::Vector3;

namespace {
// One list shared by all instances, so its contents count only within a single Tick.
std::vector<platform::engine::Collider*>& Scratch() {
    // Room for what stands around the player from the start, so no step allocates for it.
    static std::vector<platform::engine::Collider*> scratch = [] {
        std::vector<platform::engine::Collider*> list;
        list.reserve(32);
        return list;
    }();
    return scratch;
}
}  // namespace

void PlayerMovement::Tick(FPSPlayer& player, float dt) {
    const InputRecord& in = player.input;
    platform::engine::Transform& body = player.transform();
    Vector3 position = body.position();
    crouched = in.crouchHold && !climbing;

    if (climbing) {
        // The ladder keeps the player on its line; the forward axis climbs.
        float up = in.moveY;
        // The touch input sends up to 3, which would otherwise climb at triple speed.
        up = up > 1.0f ? 1.0f : (up < -1.0f ? -1.0f : up);
        position.y += up * climbSpeed * dt;
        // Leaving the ladder then starts a fall from rest.
        verticalVelocity = 0.0f;
        grounded = false;
        running = false;
    } else {
        Vector3 forward = body.forward();
        forward.y = 0.0f;
        forward = forward.normalized();
        const Vector3 right{forward.z, 0.0f, -forward.x};
        Vector3 move = right * in.moveX + forward * in.moveY;
        const bool fullSpeed = move.sqrMagnitude() >= 1.0f;
        // Only long input is shortened: (1, 1) walks no faster than (0, 1), while (0, 0.5) keeps
        // half speed.
        if (move.sqrMagnitude() > 1.0f) {
            move = move.normalized();
        }
        const float speed = walkSpeed * (crouched ? crouchSpeedFactor : 1.0f);
        position += move * (speed * dt);
        if (grounded && in.jumpPress) {
            verticalVelocity = jumpSpeed;
            grounded = false;
        }
        // Applied on the ground too: it sinks the player slightly each step, so the test below
        // snaps it back and keeps it grounded.
        verticalVelocity -= gravity * dt;
        position.y += verticalVelocity * dt;
        RaycastHit hit;
        // The ray starts 1 above the feet, so ground they have just sunk into, or a low step, is
        // still found.
        const bool ground =
            Physics::Raycast(position + Vector3{0.0f, 1.0f, 0.0f}, Vector3::down(), hit, 60.0f,
                             groundMask, QueryTriggerInteraction::Ignore);
        if (ground && position.y <= hit.point.y) {
            position.y = hit.point.y;
            verticalVelocity = 0.0f;
            grounded = true;
        } else if (!ground) {
            // Nothing below: stay at this height rather than fall out of the level.
            position.y -= verticalVelocity * dt;
            verticalVelocity = 0.0f;
            grounded = true;
        } else {
            grounded = false;
        }
        running = fullSpeed && !crouched;
    }

    // Out of solid props and walls, sideways only.
    const Vector3 center = position + Vector3{0.0f, 0.9f, 0.0f};
    auto& solids = Scratch();
    Physics::OverlapSphere(center, radius, solids, solidMask, QueryTriggerInteraction::Ignore);
    for (platform::engine::Collider* c : solids) {
        // The player's own colliders would otherwise push it.
        if (&c->gameObject() == &player.gameObject() ||
            c->transform().IsChildOf(player.transform())) {
            continue;
        }
        const Vector3 closest = c->ClosestPoint(center);
        Vector3 push = center - closest;
        push.y = 0.0f;
        const float length = push.magnitude();
        // A length near zero gives no direction to push in and would divide by zero.
        if (length > 1e-4f && length < radius) {
            // Moves out by the overlap: radius 0.4 and length 0.3 shift the player 0.1. Each push
            // is measured from the same starting center.
            position += push * ((radius - length) / length);
        }
    }
    body.SetPosition(position);
}

void PlayerMovement::OnTriggerEnter(platform::engine::Collider& other) {
    auto* zone = other.gameObject().GetComponent<LadderZone>();
    if (zone == nullptr) {
        return;
    }
    ladder = zone;
    zone->SetPlayerPo();
    zone->setPlayer();
}

void PlayerMovement::OnTriggerExit(platform::engine::Collider& other) {
    auto* zone = other.gameObject().GetComponent<LadderZone>();
    // With overlapping zones the last one entered counts, so leaving the earlier one changes
    // nothing.
    if (zone == nullptr || zone != ladder) {
        return;
    }
    ladder = nullptr;
    zone->PlayerLeft();
}

}  // namespace platform::fpskit
