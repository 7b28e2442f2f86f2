/*
 * Turns changes in the battle's state into one-shot sounds, mostly by comparing each frame with
 * values remembered from the one before. Update polls the player's movement, the headshot count,
 * the lift's floor and the registered switches. Hits arrive the other way, through the kit's
 * impact listener, which OnEnable claims and g_listening tracks so that only its owner gives it
 * up. OnEnable also takes a fresh headshot count, so that earlier headshots make no sound.
 */
#include "battle/BattleSoundCues.h"

#include "app/AudioManager.h"
#include "app/SoundType.h"
#include "battle/GameManager.h"
#include "battle/playAnimationOnTriggerEnter.h"
#include "battle/setActiveOnTriggerEnter.h"

#include "platform/engine/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/fpskit/Explosive.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/fpskit/KitAudio.h"
#include "platform/fpskit/PlayerMovement.h"

using platform::engine::AudioClip;
using platform::engine::AudioSource;
using platform::engine::Vector3;
using platform::fpskit::KitAudio;

namespace {
// The cues that hear the kit's hits; another scene's cues may take over before these go.
const BattleSoundCues* g_listening = nullptr;
}  // namespace

void BattleSoundCues::AddSwitch(setActiveOnTriggerEnter* trigger) {
    if (trigger != nullptr) {
        // The position is copied now because the trigger is gone by the time its click is played.
        switches_.push_back({trigger, trigger->transform().position()});
    }
}

void BattleSoundCues::OnEnable() {
    platform::fpskit::ImpactEffects::SetListener(
        [this](const Vector3& point, bool flesh) { OnImpact(point, flesh); });
    g_listening = this;
    headshots_ = GameManager::Instance ? GameManager::Instance->headShotNum : 0;
    hasLast_ = false;
    liftKnown_ = false;
    enabledAt_ = platform::engine::Time::time();
}

void BattleSoundCues::OnDisable() {
    StopListening();
}

void BattleSoundCues::OnDestroy() {
    StopListening();
}

void BattleSoundCues::StopListening() {
    // Does nothing unless this object owns the listener, so a disable followed by a destroy clears
    // it once and an older scene's cues cannot silence newer ones.
    if (g_listening == this) {
        platform::fpskit::ImpactEffects::SetListener(nullptr);
        g_listening = nullptr;
    }
}

void BattleSoundCues::PlayAt(AudioSource* source, const Vector3& point,
                             const std::shared_ptr<AudioClip>& clip) {
    if (source == nullptr) {
        return;
    }
    source->transform().SetPosition(point);
    KitAudio::PlayOneShot(source, clip);
}

void BattleSoundCues::OnImpact(const Vector3& point, bool flesh) {
    int& frame = flesh ? fleshFrame_ : surfaceFrame_;
    const int now = platform::engine::Time::frameCount();
    if (frame == now) {
        return;
    }
    frame = now;
    PlayAt(impactSource, point, flesh ? hitFlesh : hitSurface);
}

void BattleSoundCues::Footsteps() {
    const bool alive = player != nullptr && !player->dead && player->movement != nullptr &&
                       player->gameObject().activeInHierarchy();
    if (!alive) {
        hasLast_ = false;
        return;
    }
    const platform::fpskit::PlayerMovement& movement = *player->movement;
    const Vector3 here = player->transform().position();
    Vector3 moved = hasLast_ ? here - last_ : Vector3{};
    moved.y = 0.0f;
    last_ = here;
    hasLast_ = true;
    const bool grounded = movement.grounded && !movement.climbing;
    // wasGrounded_ starts true, so a player who begins on the ground makes no landing sound;
    // climbing also counts as grounded below, so ending a climb on the ground is silent.
    if (grounded && !wasGrounded_) {
        KitAudio::PlayOneShot(player->audioSource, land);
        walked_ = 0.0f;
    }
    wasGrounded_ = grounded || movement.climbing;
    const float step = moved.magnitude();
    if (!grounded || step > kTeleportMeters) {
        return;
    }
    walked_ += step;
    if (walked_ >= kStrideMeters) {
        // Keeps the overshoot: 2.1 m walked plus a 0.2 m move gives 2.3, which plays one step and
        // leaves 0.1 towards the next.
        walked_ -= kStrideMeters;
        KitAudio::PlayOneShot(player->audioSource, footsteps[nextFoot_]);
        nextFoot_ = 1 - nextFoot_;
    }
}

void BattleSoundCues::Update() {
    Footsteps();
    if (GameManager::Instance != nullptr) {
        const int headshots = GameManager::Instance->headShotNum;
        // Several headshots within one frame give one cue, and a count that drops is just taken as
        // the new baseline.
        if (headshots > headshots_ && AudioManager::instance != nullptr) {
            AudioManager::instance->PlayEffect(SoundType::Sound_HeadShoot);
        }
        headshots_ = headshots;
    }
    // The lift flips its floor as it sets off; the first flip, a second after the start, only
    // places it.
    if (lift != nullptr && platform::engine::Time::time() - enabledAt_ > kLiftPlacedSeconds) {
        // The first sample past the delay only records the floor; otherwise the default of liftUp_
        // could be mistaken for a move.
        if (liftKnown_ && lift->isUp != liftUp_) {
            KitAudio::PlayOneShot(liftSource, liftMove);
        }
        liftUp_ = lift->isUp;
        liftKnown_ = true;
    }
    for (auto it = switches_.begin(); it != switches_.end();) {
        // A switch goes away once thrown.
        if (it->trigger == nullptr) {
            PlayAt(propSource, it->position, switchClick);
            it = switches_.erase(it);
        } else {
            ++it;
        }
    }
}
