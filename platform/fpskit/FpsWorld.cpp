/*
 * Builds the battle's shared systems and the player, then drives them from one Update in a fixed
 * order: player, enemies, grenades, physics, recycling, end of slow motion. Enemies therefore act
 * after the player has moved this frame, and a grenade's damage is dealt before physics moves the
 * bodies. Thrown grenades live in a list of reusable slots. Fuses and corpses run on game time,
 * which slow motion stretches, while slow motion itself ends on real time. Its state is
 * process-wide rather than part of the world, and a process reset clears it.
 */
#include "platform/fpskit/FpsWorld.h"

#include "platform/engine/AudioSource.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Process.h"
#include "platform/engine/Rigidbody.h"
#include "platform/engine/SphereCollider.h"
#include "platform/engine/Time.h"
#include "platform/fpskit/AimBot.h"
#include "platform/fpskit/CameraController.h"
#include "platform/fpskit/CharacterDamage.h"
#include "platform/fpskit/EnemyAI.h"
#include "platform/fpskit/EnemyPool.h"
#include "platform/fpskit/Explosive.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/fpskit/KitAudio.h"
#include "platform/fpskit/LookController.h"
#include "platform/fpskit/NPCRegistry.h"
#include "platform/fpskit/ObjectPool.h"
#include "platform/fpskit/PlayerMovement.h"
#include "platform/fpskit/WeaponList.h"

namespace platform::fpskit {

using platform::engine::GameObject;
using platform::engine::Time;
using platform::engine::Vector3;

FpsWorld* FpsWorld::instance = nullptr;

namespace {
struct SlowMotion {
    // Unscaled time at which the slowing ends; negative while none is running.
    float until = -1.0f;
    float scale = 1.0f;
};
SlowMotion& Slow() {
    static SlowMotion* slow = [] {
        auto* s = new SlowMotion();
        platform::engine::Process::OnReset([s] { *s = SlowMotion{}; });
        return s;
    }();
    return *slow;
}
constexpr float kNormalFixedStep = 0.02f;
}  // namespace

// Slows the game for `realSeconds` of real time; a later call replaces the scale and the end of an
// earlier one. A frozen game (time scale 0) is left frozen.
void FpsWorld::BeginSlowMotion(float scale, float realSeconds) {
    if (Time::timeScale() <= 0.0f) {
        return;
    }
    SlowMotion& s = Slow();
    s.scale = scale;
    s.until = Time::unscaledTime() + realSeconds;
    Time::SetTimeScale(scale);
    // The step shrinks with the scale, so the number of fixed steps per real second stays the
    // same: at scale 0.25 a step is 0.005, still 50 a second.
    Time::SetFixedDeltaTime(kNormalFixedStep * scale);
}

float FpsWorld::slowMotionUntil() {
    return Slow().until;
}

void FpsWorld::Awake() {
    instance = this;
    // Aim targets are for the crosshair's casts only; characters do not trigger each other.
    using platform::engine::LayerMask;
    for (int layer = 0; layer < 32; ++layer) {
        platform::engine::Physics::IgnoreLayerCollision(LayerMask::kTargetAim, layer);
    }
    platform::engine::Physics::IgnoreLayerCollision(LayerMask::kNpc, LayerMask::kNpc);
    registry = gameObject().AddComponent<NPCRegistry>();
    enemies = gameObject().AddComponent<EnemyPool>();
    pool = gameObject().AddComponent<ObjectPool>();
}

void FpsWorld::OnDestroy() {
    // A newer world may already have taken the pointer, and the older one must not clear it.
    if (instance == this) {
        instance = nullptr;
    }
}

FPSPlayer* FpsWorld::CreatePlayer(const Vector3& position) {
    GameObject* root = GameObject::Create("Player");
    root->SetTag("Player");
    root->SetLayer(platform::engine::LayerMask::kPlayer);
    root->transform().SetPosition(position);
    root->AddComponent<platform::engine::SphereCollider>(0.4f, Vector3{0.0f, 0.9f, 0.0f});
    auto* body = root->AddComponent<platform::engine::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    auto* player = root->AddComponent<FPSPlayer>();
    player->movement = root->AddComponent<PlayerMovement>();
    player->audioSource = root->AddComponent<platform::engine::AudioSource>();
    player->audioSource->SetPlayOnAwake(false);
    KitAudio::Register(player->audioSource);

    GameObject* cameraObject = GameObject::Create("MainCamera", root);
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetLocalPosition({0.0f, FPSPlayer::kEyeHeight, 0.0f});
    cameraObject->AddComponent<platform::engine::Camera>();
    auto* controller = cameraObject->AddComponent<CameraController>();
    player->look = cameraObject->AddComponent<LookController>();
    player->cameraTransform = &cameraObject->transform();

    GameObject* holder = GameObject::Create("Weapons", cameraObject);
    player->weapons = holder->AddComponent<WeaponList>();
    // The weapon list hangs below the camera, so weapons follow the view. The controller's links
    // come last because they copy pointers filled in just above.
    controller->player = player;
    controller->weapons = player->weapons;
    controller->look = player->look;
    return player;
}

void FpsWorld::ThrowGrenade(const Vector3& from, const Vector3& velocity) {
    Grenade* slot = nullptr;
    // The first slot not in flight is reused; a new object is built only when all are live, so the
    // list grows to the largest number in flight at once.
    for (Grenade& g : grenades_) {
        if (!g.live) {
            slot = &g;
            break;
        }
    }
    if (slot == nullptr) {
        GameObject* object = GameObject::Create("Frag Grenade Thrown", &gameObject());
        auto* body = object->AddComponent<platform::engine::Rigidbody>();
        body->useGravity = true;
        auto* explosive = object->AddComponent<Explosive>();
        // With these values an enemy 3 away has factor 0.5 and takes 75, the player 37.5 at the
        // default player factor.
        explosive->radius = 6.0f;
        explosive->damage = 150.0f;
        auto* source = object->AddComponent<platform::engine::AudioSource>();
        source->SetPlayOnAwake(false);
        source->SetSpatial(true);
        KitAudio::Register(source);
        object->SetActive(false);
        grenades_.push_back({object, 0.0f, false});
        slot = &grenades_.back();
    }
    slot->object->transform().SetPosition(from);
    slot->object->SetActive(true);
    slot->object->GetComponent<platform::engine::Rigidbody>()->velocity = velocity;
    // A reused grenade has already exploded; without this its next Explode would return at once.
    slot->object->GetComponent<Explosive>()->ResetExplosive(1.0f);
    // Set on each throw, so reused grenades pick up a changed sound.
    slot->object->GetComponent<Explosive>()->explosionSound = grenadeExplosionSound;
    slot->explodeAt = Time::time() + kGrenadeFuseSeconds;
    slot->live = true;
}

int FpsWorld::liveGrenades() const {
    int live = 0;
    for (const Grenade& g : grenades_) {
        live += g.live ? 1 : 0;
    }
    return live;
}

void FpsWorld::Update() {
    const float dt = Time::deltaTime();
    const float now = Time::time();
    FPSPlayer* player = FPSPlayer::instance;
    const bool playerActive = player && player->isActiveAndEnabled();

    // 1. The player, from the input of this frame (a bot fills it first).
    if (playerActive) {
        if (AimBot* bot = player->GetComponent<AimBot>(); bot && bot->isActiveAndEnabled()) {
            bot->Think(dt);
        }
        player->Tick(dt);
        // A press counts for one frame; left in place it would act again on the next.
        player->input.ClearPresses();
    }

    // 2. The enemies: minds, then the damage receivers' per-frame rule. Deaths may place new
    // enemies, so walk by index over the pool as it grows.
    if (enemies) {
        const auto& all = enemies->All();
        // `all` is the pool's own list and its size is read again each turn, so an enemy appended
        // during the loop acts in this same frame.
        for (std::size_t i = 0; i < all.size(); ++i) {
            EnemyAI* ai = all[i];
            if (!ai->gameObject().activeSelf() || ai->state == EnemyAI::State::Dead) {
                continue;
            }
            ai->Tick(playerActive ? player : nullptr, dt);
            if (ai->damage) {
                ai->damage->Tick();
            }
        }
    }

    // 3. Grenades in flight.
    for (Grenade& g : grenades_) {
        if (!g.live) {
            continue;
        }
        platform::engine::Transform& t = g.object->transform();
        auto* body = g.object->GetComponent<platform::engine::Rigidbody>();
        platform::engine::RaycastHit hit;
        // Only a falling grenade can land, so one thrown upwards near the ground is not caught by
        // the short ray. Once stopped, its velocity is zero and the ray is no longer cast.
        if (body && body->velocity.y < 0.0f &&
            platform::engine::Physics::Raycast(
                t.position(), Vector3::down(), hit, 0.2f,
                platform::engine::LayerMask::Of(platform::engine::LayerMask::kGround),
                platform::engine::QueryTriggerInteraction::Ignore)) {
            body->velocity = Vector3::zero();
            body->isKinematic = true;
        }
        if (now >= g.explodeAt) {
            g.object->GetComponent<Explosive>()->Explode();
            if (body) {
                // Undoes the landing, or the slot's next throw would hang in the air.
                body->isKinematic = false;
            }
            g.object->SetActive(false);
            g.live = false;
        }
    }

    // 4. Physics: bodies move, the grid follows, triggers report.
    platform::engine::Physics::Simulate(dt);

    // 5. Pools, and the end of a slow-motion moment.
    if (enemies) {
        enemies->Tick(now);
    }
    SlowMotion& slow = Slow();
    if (slow.until >= 0.0f && Time::unscaledTime() >= slow.until) {
        // Cleared even if the scale is not restored below, so each slow-motion moment ends once.
        slow.until = -1.0f;
        // Only undo our own slowing: a frozen battle (0) or a restored one stays as it is.
        if (Time::timeScale() == slow.scale) {
            Time::SetTimeScale(1.0f);
            Time::SetFixedDeltaTime(kNormalFixedStep);
        }
    }
}

}  // namespace platform::fpskit
