/*
 * Turns damage into explosions, broken or falling props, and impact notices. An explosion gathers
 * the colliders in its radius, then hands the receivers it finds a share of the damage by
 * distance, which may set off a further explosion from inside the same loop. The exploded, broken
 * and fallen flags are set before the effects run, and this is what ends such chains. Impact
 * effects stand apart, with a counter and a single process-wide listener.
 */
#include "platform/fpskit/Explosive.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/AudioSource.h"
#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Process.h"
#include "platform/engine/Rigidbody.h"
#include "platform/engine/Trace.h"
#include "platform/fpskit/BodyPart.h"
#include "platform/fpskit/CharacterDamage.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/fpskit/KitAudio.h"
#include "platform/fpskit/KitHooks.h"

namespace platform::fpskit {

using platform::engine::Vector3;

namespace {
int g_impacts = 0;
using ImpactListener = std::function<void(const Vector3&, bool)>;
// Created on first use and kept for the life of the process. The reset hook empties the function
// rather than deleting it, so the captured pointer stays valid.
ImpactListener& Listener() {
    static ImpactListener* listener = [] {
        auto* l = new ImpactListener();
        platform::engine::Process::OnReset([l] { *l = nullptr; });
        return l;
    }();
    return *listener;
}
std::vector<platform::engine::Collider*>& Scratch() {
    static std::vector<platform::engine::Collider*> scratch;
    return scratch;
}
}  // namespace

void Explosive::ApplyDamage(float amount) {
    if (exploded) {
        return;
    }
    hitPoints -= amount;
    if (hitPoints <= 0.0f) {
        Explode();
    }
}

// Clearing the flag is what lets a pooled explosive go off again; fresh hit points alone would
// not.
void Explosive::ResetExplosive(float points) {
    hitPoints = points;
    exploded = false;
}

void Explosive::Explode() {
    if (exploded) {
        return;
    }
    // Set before any damage goes out: two barrels in range of each other would otherwise set each
    // other off without end.
    exploded = true;
    const Vector3 center = transform().position();
    platform::engine::Trace::Record("explosion", gameObject().name());
    if (auto* source = GetComponent<platform::engine::AudioSource>()) {
        KitAudio::PlayOneShot(source, explosionSound);
    }
    // Copy: damage may set off other explosives, which query again.
    std::vector<platform::engine::Collider*> hits;
    platform::engine::Physics::OverlapSphere(center, radius, Scratch(), damageMask,
                                             platform::engine::QueryTriggerInteraction::Ignore);
    hits = Scratch();
    // An enemy has a body and a head collider with the same owner; this list makes it take one
    // share, from whichever collider comes first.
    std::vector<CharacterDamage*> hurt;
    bool playerHurt = false;
    for (platform::engine::Collider* c : hits) {
        // Damage dealt earlier in this loop may have destroyed a later collider.
        if (!c->IsAlive() || &c->gameObject() == &gameObject()) {
            continue;
        }
        const float distance = Vector3::Distance(center, c->ClosestPoint(center));
        // With radius 5 and damage 120, a surface 2.5 away takes 60; at 4.5 the factor 0.1 is
        // raised to 0.2, giving 24.
        const float falloff = std::max(0.2f, 1.0f - distance / radius);
        const float amount = damage * falloff;
        platform::engine::GameObject& object = c->gameObject();
        if (auto* part = object.GetComponent<BodyPart>()) {
            if (part->owner && std::find(hurt.begin(), hurt.end(), part->owner) == hurt.end()) {
                hurt.push_back(part->owner);
                part->owner->ApplyDamage(amount, (c->transform().position() - center).normalized(),
                                         center);
            }
        } else if (auto* player = object.GetComponentInParent<FPSPlayer>()) {
            if (!playerHurt) {
                playerHurt = true;
                player->ApplyDamage(amount * playerDamageFactor);
            }
        } else if (auto* other = object.GetComponentInParent<Explosive>(); other && other != this) {
            other->ApplyDamage(amount);
        } else if (auto* breakable = object.GetComponentInParent<Breakable>()) {
            breakable->ApplyDamage(amount);
        } else if (auto* mine = object.GetComponentInParent<Mine>()) {
            mine->ApplyDamage(amount);
        }
    }
}

void Breakable::ApplyDamage(float amount) {
    if (broken) {
        return;
    }
    hitPoints -= amount;
    if (hitPoints <= 0.0f) {
        broken = true;
        platform::engine::Trace::Record("broken", gameObject().name());
        gameObject().SetActive(false);
    }
}

void FallingProp::ApplyDamage(float /*amount*/) {
    if (fallen) {
        return;
    }
    fallen = true;
    if (auto* body = GetComponent<platform::engine::Rigidbody>()) {
        // Gravity does not move a kinematic body, so the prop drops only once this is off.
        body->isKinematic = false;
        body->useGravity = true;
    }
}

void Mine::ApplyDamage(float /*amount*/) {
    // Goes off whatever the amount, bypassing the hit points; Explode itself ignores a repeat.
    if (auto* explosive = GetComponent<Explosive>()) {
        explosive->Explode();
    }
}

void ImpactEffects::Play(const Vector3& point, const Vector3& /*normal*/, bool flesh) {
    ++g_impacts;
    if (const ImpactListener& listener = Listener()) {
        listener(point, flesh);
    }
    if (flesh) {
        // Which blood effect plays is the game's choice; the trace stays quiet on ordinary hits
        // so that long battles keep short traces.
        (void)KitHooks::Get().BloodEffect();
    }
}

int ImpactEffects::played() {
    return g_impacts;
}

// Replaces the previous listener; there is room for one.
void ImpactEffects::SetListener(std::function<void(const Vector3& point, bool flesh)> listener) {
    Listener() = std::move(listener);
}

}  // namespace platform::fpskit
