/*
 * Builds enemy objects and lends them out again instead of destroying them. Two parallel lists
 * hold the pool's state: an enemy and its in-use flag share one index, so both lists must grow
 * together and keep their order. Spawn claims the first free index, refills that enemy from a
 * template and registers it. Tick frees the index once a dead enemy's time has run out, going by
 * the enemy's own state and death time.
 */
#include "platform/fpskit/EnemyPool.h"

#include "platform/engine/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/Rigidbody.h"
#include "platform/engine/SphereCollider.h"
#include "platform/engine/Time.h"
#include "platform/fpskit/BodyPart.h"
#include "platform/fpskit/CharacterDamage.h"
#include "platform/fpskit/EnemyAI.h"
#include "platform/fpskit/KitAudio.h"
#include "platform/fpskit/NPCRegistry.h"

namespace platform::fpskit {

using platform::engine::GameObject;
using platform::engine::LayerMask;
using platform::engine::SphereCollider;
using platform::engine::Vector3;

EnemyAI* EnemyPool::Make() {
    GameObject* root = GameObject::Create("Enemy");
    root->SetLayer(LayerMask::kNpc);
    root->SetActive(false);
    auto* body = root->AddComponent<platform::engine::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    auto* ai = root->AddComponent<EnemyAI>();
    auto* damage = root->AddComponent<CharacterDamage>();
    auto* source = root->AddComponent<platform::engine::AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetSpatial(true);
    KitAudio::Register(source);
    ai->damage = damage;
    ai->audioSource = source;
    damage->ai = ai;

    struct Part {
        const char* name;
        int layer;
        float radius;
        float y;
        bool trigger;
        bool head;
    };
    // Sizes are for a body of radius 0.45 and height 1.8, which Spawn then scales. The trigger
    // sphere gets no BodyPart, so it passes no damage on to the enemy.
    for (const Part& p : {Part{"Body", LayerMask::kNpc, 0.45f, 0.9f, false, false},
                          Part{"Head", LayerMask::kNpc, 0.2f, 1.65f, false, true},
                          Part{"AimTarget", LayerMask::kTargetAim, 0.6f, 1.1f, true, false}}) {
        GameObject* child = GameObject::Create(p.name, root);
        child->SetLayer(p.layer);
        child->AddComponent<SphereCollider>(p.radius, Vector3{0.0f, p.y, 0.0f}, p.trigger);
        if (!p.trigger) {
            auto* part = child->AddComponent<BodyPart>();
            part->owner = damage;
            part->isHead = p.head;
        }
    }
    all_.push_back(ai);
    inUse_.push_back(false);
    return ai;
}

// `count` is a total that includes enemies in use: with 5 made, Prewarm(8) adds 3 and Prewarm(4)
// adds none.
void EnemyPool::Prewarm(int count) {
    while (static_cast<int>(all_.size()) < count) {
        Make();
    }
}

int EnemyPool::idleCount() const {
    int idle = 0;
    for (bool used : inUse_) {
        idle += used ? 0 : 1;
    }
    return idle;
}

EnemyAI* EnemyPool::Spawn(const EnemyTemplate& def, const Vector3& position) {
    std::size_t index = 0;
    while (index < all_.size() && inUse_[index]) {
        ++index;
    }
    // With no free slot the search ends one past the last index, which is just where Make appends
    // the new enemy.
    if (index == all_.size()) {
        Make();
    }
    inUse_[index] = true;
    EnemyAI* ai = all_[index];
    GameObject& root = ai->gameObject();
    if (root.name() != def.name) {
        root.SetName(def.name);
    }
    ai->def = def;
    ai->fireSound = def.fireSound;
    ai->faction = def.faction;
    ai->firstWaypoint = def.firstWaypoint;
    ai->ResetForSpawn(platform::engine::Time::time());
    CharacterDamage* damage = ai->damage;
    damage->hitPoints = def.hitPoints;
    damage->maximumHitPoints = def.hitPoints;
    damage->dead = false;
    damage->dieSlowMotionChance = def.dieSlowMotionChance;
    root.transform().SetPosition(position);
    // The scale is relative to the built size: radius 0.9 and height 2.7 give (2, 1.5, 2), which
    // lifts the head's centre from 1.65 to 2.475.
    root.transform().SetLocalScale(
        Vector3{def.radius / 0.45f, def.height / 1.8f, def.radius / 0.45f});
    for (int i = 0; i < root.childCount(); ++i) {
        GameObject* child = root.GetChild(i);
        child->SetActive(true);
        if (auto* part = child->GetComponent<BodyPart>(); part && part->isHead) {
            part->damageMultiplier = def.headMultiplier;
        }
    }
    // Switched on only once the template, hit points and position of the new life are in place.
    root.SetActive(true);
    if (NPCRegistry::instance) {
        NPCRegistry::instance->Register(ai);
    }
    return ai;
}

void EnemyPool::Tick(float now) {
    for (std::size_t i = 0; i < all_.size(); ++i) {
        EnemyAI* ai = all_[i];
        // `now` must run on the same clock as deathTime. A death at 10 s frees the slot on the
        // first tick at 13 s or later.
        if (inUse_[i] && ai->state == EnemyAI::State::Dead &&
            now - ai->deathTime >= kCorpseSeconds) {
            ai->gameObject().SetActive(false);
            inUse_[i] = false;
        }
    }
}

}  // namespace platform::fpskit
