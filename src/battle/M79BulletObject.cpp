/*
 * Carries one shell through flight, impact and return to the pool, with hit as the switch between
 * the first and last stage. In flight, Update casts ahead along the forward axis and then turns
 * that axis along the velocity, so the next cast follows the curve of the path. HitObject either
 * rejects what was found, leaving the flight going, or deals direct damage by layer, sets off the
 * shell's own explosive and stops the body. From then on Update only waits to recycle the object,
 * and OnEnable resets the state for the next shot.
 */
#include "battle/M79BulletObject.h"

#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Rigidbody.h"
#include "platform/engine/Time.h"
#include "platform/fpskit/BodyPart.h"
#include "platform/fpskit/CharacterDamage.h"
#include "platform/fpskit/Explosive.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/fpskit/ObjectPool.h"

using platform::engine::Vector3;
using namespace platform::fpskit;

namespace {
constexpr int kEnemyLayer = 13;
}

void M79BulletObject::Awake() {
    if (myRigidbody == nullptr) {
        myRigidbody = GetComponent<platform::engine::Rigidbody>();
    }
    if (explosive == nullptr) {
        explosive = GetComponent<Explosive>();
    }
}

void M79BulletObject::OnEnable() {
    hit = false;
    hitTime = platform::engine::Time::time();
    hitCol = nullptr;
    if (ObjectPool::instance && gameObject().parent() != &ObjectPool::instance->gameObject()) {
        gameObject().SetParent(&ObjectPool::instance->gameObject(), true);
    }
    transform().SetLocalScale(Vector3::zero());
    if (explosive) {
        // Positive hit points are kept as the reset value; a shell whose explosive was used up
        // starts again with 1.
        explosive->ResetExplosive(explosive->hitPoints > 0.0f ? explosive->hitPoints : 1.0f);
    }
}

void M79BulletObject::Update() {
    if (player == nullptr) {
        player = FPSPlayer::instance;
    }
    if (!hit) {
        platform::engine::RaycastHit found;
        // The reach is 4 * hitCheckDist, 1.6 units at the default 0.4.
        if (platform::engine::Physics::SphereCast(transform().position(), kCastRadius,
                                                  transform().forward(), found, 4.0f * hitCheckDist,
                                                  rayMask)) {
            HitObject(found);
        }
        // HitObject may have set hit just above. A nearly still body gives no usable direction, so
        // the rotation is then left alone.
        if (!hit && myRigidbody && myRigidbody->velocity.magnitude() > 0.01f) {
            transform().SetRotation(
                platform::engine::Quaternion::LookRotation(myRigidbody->velocity.normalized()));
        }
        return;
    }
    // hitTime was set again at the impact, so the wait counts from there and not from the launch.
    if (platform::engine::Time::time() - hitTime >= waitDuration) {
        if (ObjectPool::instance) {
            ObjectPool::instance->Recycle(objectPoolIndex, &gameObject());
        } else {
            gameObject().SetActive(false);
        }
    }
}

void M79BulletObject::HitObject(const platform::engine::RaycastHit& what) {
    platform::engine::Collider* c = what.collider;
    if (c == nullptr) {
        return;
    }
    platform::engine::GameObject& object = c->gameObject();
    // The shooter's own body, and whatever is marked to be flown through.
    if (player &&
        (&object == &player->gameObject() || object.transform().IsChildOf(player->transform()))) {
        // Returning before hit is set lets the shell fly on; without this it could burst on the
        // player who fired it.
        return;
    }
    if (object.GetComponentInParent<ProjectileIgnore>()) {
        return;
    }
    arrowRayHit = what;
    hitCol = c;
    transform().SetPosition(what.point);
    const Vector3 cameraForward = player ? player->ViewForward() : transform().forward();
    // With no player, the shell stands in as the source of the damage; its position is already the
    // hit point.
    const Vector3 cameraPosition = player ? player->EyePosition() : transform().position();
    switch (object.layer()) {
        case kEnemyLayer: {
            auto* part = object.GetComponent<BodyPart>();
            auto* body = object.GetComponentInParent<CharacterDamage>();
            // An active body part takes the damage in place of the whole body, so one direct hit
            // is not counted twice.
            if (part && part->isActiveAndEnabled()) {
                part->ApplyDamage(damage, cameraForward, cameraPosition);
            } else if (body && body->isActiveAndEnabled()) {
                body->ApplyDamage(damage, cameraForward, cameraPosition);
            }
            if (player) {
                player->RefreshHitMarker();
            }
            const Vector3 centre = c->bounds().center;
            // Moves the shell to 0.15 from the collider's centre, on the side that was hit, before
            // the explosive goes off. A centre at z = 0 hit at z = 0.5 puts it at z = 0.15.
            transform().SetPosition(centre + (what.point - centre).normalized() * kEnemyOffset);
            break;
        }
        case 1:
            if (auto* breakable = object.GetComponent<Breakable>()) {
                breakable->ApplyDamage(damage);
                if (player) {
                    player->RefreshHitMarker();
                }
            }
            break;
        case 0: {
            // Only the first receiver found in this order takes the damage; the marker is
            // refreshed only if there was one.
            bool damaged = true;
            if (auto* falling = object.GetComponent<FallingProp>()) {
                falling->ApplyDamage(damage);
            } else if (auto* breakable = object.GetComponent<Breakable>()) {
                breakable->ApplyDamage(damage);
            } else if (auto* other = object.GetComponent<Explosive>()) {
                other->ApplyDamage(damage);
            } else if (auto* mine = object.GetComponent<Mine>()) {
                mine->ApplyDamage(damage);
            } else {
                damaged = false;
            }
            if (damaged && player) {
                player->RefreshHitMarker();
            }
            break;
        }
        default:
            break;
    }
    if (explosive) {
        // One more than the remaining hit points is enough to use them up: 1 left takes 2. This
        // also runs for layers that got no direct damage.
        explosive->ApplyDamage(explosive->hitPoints + 1.0f);
    }
    ImpactEffects::Play(what.point, what.normal, object.layer() == kEnemyLayer);
    if (myRigidbody) {
        // Stays where it burst until it goes back to the pool.
        myRigidbody->velocity = Vector3::zero();
    }
    hitTime = platform::engine::Time::time();
    hit = true;
}
