/*
 * Runs the crosshair and the aim help tied to it. Each frame Update advances the scale change,
 * looks up missing parts, turns the player's zoom, climb and run states into start and stop calls,
 * and then lets the current weapon decide about aim assist. With auto-shoot on, a sphere cast from
 * the camera sets the input's firing flag. With it off, TrackEnemy picks a target, turns the view
 * towards it while the player stands still and recolours the crosshair.
 */
#include "battle/UICrossHair.h"

#include "battle/InputControl.h"
#include "save/ArchiveData.h"

#include "platform/engine/Camera.h"
#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/fpskit/CharacterDamage.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/fpskit/LookController.h"
#include "platform/fpskit/PlayerMovement.h"
#include "platform/fpskit/Weapon.h"
#include "platform/fpskit/WeaponList.h"
#include "platform/touch/Joystick.h"

using platform::engine::Color;
using platform::engine::LayerMask;
using platform::engine::Transform;
using platform::engine::Vector2;
using platform::engine::Vector3;

namespace {

// The collider that was hit may sit below the object holding the hit points, so the search goes up
// through the parents.
platform::fpskit::CharacterDamage* ReceiverAbove(Transform* target) {
    return target != nullptr
               ? target->gameObject().GetComponentInParent<platform::fpskit::CharacterDamage>()
               : nullptr;
}

bool Alive(Transform* target) {
    platform::fpskit::CharacterDamage* receiver = ReceiverAbove(target);
    // A target with no damage receiver counts as not alive.
    return receiver != nullptr && receiver->hitPoints > 0.0f;
}

}  // namespace

UICrossHair::UICrossHair()
    : EnemyTrackMask(LayerMask::Of(LayerMask::kTargetAim) | LayerMask::Of(LayerMask::kNpc)) {}

void UICrossHair::Awake() {
    image_ = GetComponent<platform::engine::ui::Image>();
    rect_ = GetComponent<platform::engine::ui::RectTransform>();
    m_DefaultColor = image_ != nullptr ? image_->color() : Color::white();
    m_PlayerCamera = platform::engine::Camera::main();
    // Run scaling is computed from this stored scale and not from the current one, so repeated
    // runs do not add up.
    m_CachedScale = transform().localScale();
}

void UICrossHair::Start() {
    // The crosshair is laid out from the screen's centre, so the centre is the origin of its
    // anchored position.
    m_ScreenCenter = Vector2{};
    m_CrosshairNextPosition = m_ScreenCenter;
    FindParts();
}

// Called every frame, and fills in only what is still null, so parts that appear after the
// crosshair are picked up.
void UICrossHair::FindParts() {
    if (image_ == nullptr) {
        image_ = GetComponent<platform::engine::ui::Image>();
        if (image_ != nullptr) {
            // An image found late replaces the white that Awake stored for want of one.
            m_DefaultColor = image_->color();
        }
    }
    if (rect_ == nullptr) {
        rect_ = GetComponent<platform::engine::ui::RectTransform>();
    }
    if (player == nullptr) {
        player = platform::fpskit::FPSPlayer::instance;
    }
    // The look controller and the input both come from the player, so this has to follow the
    // player lookup.
    if (player != nullptr) {
        if (smoothLook == nullptr) {
            smoothLook = player->look;
        }
        if (InputControl_ == nullptr) {
            InputControl_ = player->GetComponent<InputControl>();
        }
    }
    if (m_PlayerCamera == nullptr) {
        m_PlayerCamera = platform::engine::Camera::main();
    }
}

// Compares each state with the one seen last time and makes one start or stop call per change, not
// one per frame.
void UICrossHair::FollowPlayerStates() {
    if (player == nullptr) {
        return;
    }
    const platform::fpskit::PlayerMovement* movement = player->movement;
    const bool zoomed = player->zoomed;
    const bool climbing = movement != nullptr && movement->climbing;
    const bool running = movement != nullptr && movement->running;
    if (zoomed != zoomed_) {
        zoomed_ = zoomed;
        zoomed ? OnStart_Zoom() : OnStop_Zoom();
    }
    if (climbing != climbing_) {
        climbing_ = climbing;
        climbing ? OnStart_Climb() : OnStop_Climb();
    }
    // One of the two ending while the other holds keeps the crosshair hidden.
    if ((zoomed || climbing) && m_ShowCrosshair) {
        DisplayCrosshair(false);
    }
    if (running != running_) {
        running_ = running;
        running ? OnStart_Run() : OnStop_Run();
    }
}

void UICrossHair::Update() {
    // Stands ahead of the early returns below, so a scale change finishes even when there is no
    // weapon or assist.
    AdvanceScale();
    FindParts();
    FollowPlayerStates();
    platform::fpskit::Weapon* weapon =
        player != nullptr && player->weapons != nullptr ? player->weapons->current() : nullptr;
    if (weapon == nullptr) {
        m_Interacting = false;
        return;
    }
    m_Interacting = weapon->aimAssist;
    // A player counts as down below 1 hit point, so 0.5 already stops the assist, while a target
    // with 0.5 is still alive.
    if (!weapon->aimAssist || player->hitPoints < 1.0f) {
        // No target can be under an assist that is off or a player who is down: stop the
        // weapon firing by itself.
        if (InputControl_ != nullptr) {
            InputControl_->autoShoot = false;
        }
        return;
    }
    // Auto-shoot takes the place of tracking: this branch returns before TrackEnemy, so it does
    // not turn the view.
    if (ArchiveData::GetInstance().GetAutoShootIsOn()) {
        Transform* target = AutoShootTarget();
        if (InputControl_ != nullptr) {
            InputControl_->autoShoot = target != nullptr && Alive(target);
        }
        return;
    }
    if (InputControl_ != nullptr) {
        // Clears a flag left set from when auto-shoot was on.
        InputControl_->autoShoot = false;
    }
    TrackEnemy();
    if (m_CurrentTrackedEnemy == nullptr) {
        m_CrosshairNextPosition = m_ScreenCenter;
    }
    if (rect_ != nullptr) {
        // Covers a share of the remaining way each frame. With a share of 0.1, an offset of 50
        // becomes 45, then 40.5.
        rect_->SetAnchoredPosition(
            Vector2::Lerp(rect_->anchoredPosition(), m_CrosshairNextPosition,
                          platform::engine::Time::deltaTime() * AssistedTargetingSpeed));
    }
}

Transform* UICrossHair::NearestTargetHit(float radius, std::int32_t mask) {
    if (m_PlayerCamera == nullptr) {
        return nullptr;
    }
    const Transform& camera = m_PlayerCamera->transform();
    // Only the nearest hit counts, so one nearest-hit cast does (ties go the same way).
    platform::engine::RaycastHit hit;
    if (!platform::engine::Physics::SphereCast(camera.position(), radius, camera.forward(), hit,
                                               platform::engine::Physics::kMaxDistance, mask) ||
        hit.collider == nullptr) {
        return nullptr;
    }
    platform::engine::Collider* nearest = hit.collider;
    // The nearest hit decides: if it lies on another layer of the mask, the result is null even
    // when a target stands behind it.
    if (nearest->gameObject().layer() != LayerMask::NameToLayer(kTargetLayer)) {
        return nullptr;
    }
    return &nearest->transform();
}

Transform* UICrossHair::AutoShootTarget() {
    // Makes the camera lookup happen even when this is called outside Update.
    FindParts();
    return NearestTargetHit(AssistedTargetingRadius, EnemyMask);
}

void UICrossHair::TrackEnemy() {
    m_Tracking = false;
    m_CurrentTrackedEnemy = AssistedTargeting
                                ? NearestTargetHit(AssistedTargetingTrackingRadius, EnemyTrackMask)
                                : nullptr;
    // Having a target and tracking it are separate: a hit on something not alive leaves the flag
    // false, and the pointer is dropped at the end.
    if (m_CurrentTrackedEnemy != nullptr && Alive(m_CurrentTrackedEnemy)) {
        m_Tracking = true;
    }
    // A missing input or joystick counts as standing still. Any movement on either axis suspends
    // the turning, so the assist does not steer a moving player.
    const bool standing = InputControl_ == nullptr || InputControl_->moveJoystick == nullptr ||
                          (InputControl_->moveJoystick->GetAxis("Vertical") == 0.0f &&
                           InputControl_->moveJoystick->GetAxis("Horizontal") == 0.0f);
    if (m_CurrentTrackedEnemy != nullptr && standing && m_PlayerCamera != nullptr) {
        // The enemy is the object of its damage receiver (enemies may share a pooling parent).
        platform::fpskit::CharacterDamage* receiver = ReceiverAbove(m_CurrentTrackedEnemy);
        Transform& root =
            receiver != nullptr ? receiver->transform() : m_CurrentTrackedEnemy->root();
        auto* collider = root.gameObject().GetComponentInChildren<platform::engine::Collider>();
        if (collider != nullptr) {
            Transform& camera = m_PlayerCamera->transform();
            const Vector3 toTarget = collider->bounds().center - camera.position();
            // A direction of nearly zero length has no usable rotation. The limit is on the
            // squared length, so it means a distance of 0.0001.
            if (toTarget.sqrMagnitude() > 1e-8f) {
                const auto aim = platform::engine::Quaternion::LookRotation(toTarget);
                // At 60 frames per second the factor is about 0.167, so each frame closes roughly
                // a sixth of the remaining angle and the view eases in.
                const auto turned = platform::engine::Quaternion::Slerp(
                    camera.rotation(), aim, platform::engine::Time::deltaTime() * 10.0f);
                if (smoothLook != nullptr) {
                    // Only the turn about the vertical axis is handed over; the pitch towards the
                    // target is not used.
                    smoothLook->horizontalAngle = turned.eulerAngles().y;
                    smoothLook->baseRotation = platform::engine::Quaternion::identity();
                }
            }
        }
        // The image is recoloured when the tracking state changes, not in every frame.
        if (m_Tracking != colourIsTracking_) {
            HandleCrosshairColor();
        }
    }
    if (!m_Tracking) {
        // The null pointer tells Update to send the crosshair back to the centre.
        m_CurrentTrackedEnemy = nullptr;
        // The default colour comes back once tracking ends.
        if (colourIsTracking_) {
            HandleCrosshairColor();
        }
    }
}

Color UICrossHair::m_CrosshairColor() const {
    Color color = m_Tracking ? EnemyColor : m_DefaultColor;
    // Visibility overrides the alpha of both colours, so a recolouring while hidden does not bring
    // the crosshair back.
    color.a = m_ShowCrosshair ? 1.0f : 0.0f;
    return color;
}

void UICrossHair::HandleCrosshairColor() {
    colourIsTracking_ = m_Tracking;
    if (image_ == nullptr) {
        return;
    }
    const Color target = m_CrosshairColor();
    image_->SetColor(target);
}

// Hides through transparency and leaves the object active, so Update goes on running.
void UICrossHair::DisplayCrosshair(bool show) {
    m_ShowCrosshair = show;
    HandleCrosshairColor();
}

void UICrossHair::ScaleTo(const Vector3& scale) {
    // Starts from the current scale, so a change that interrupts another continues without a jump.
    scaleMove_ = {transform().localScale(), scale, 0.0, platform::engine::Time::frameCount(), true};
}

void UICrossHair::AdvanceScale() {
    // A change asked for in frame 100 first moves in frame 101, so time from before the request is
    // not counted.
    if (!scaleMove_.active || platform::engine::Time::frameCount() <= scaleMove_.askedFrame) {
        return;
    }
    scaleMove_.elapsed += platform::engine::Time::deltaTime();
    // Frame times are floats: nine steps of 1/60 s must still reach the end.
    if (scaleMove_.elapsed + 1e-6 >= kScaleSeconds) {
        scaleMove_.active = false;
        // Sets the exact target, leaving no remainder from interpolation.
        transform().SetLocalScale(scaleMove_.to);
        return;
    }
    const float t = static_cast<float>(scaleMove_.elapsed / kScaleSeconds);
    transform().SetLocalScale(Vector3::Lerp(scaleMove_.from, scaleMove_.to, t));
}

void UICrossHair::OnStart_Run() {
    if (ScaleOnRun) {
        // With a stored scale of 1 and a multiplier of 1.5, the crosshair grows to 1.5 and
        // OnStop_Run takes it back to 1.
        ScaleTo(m_CachedScale * ScaleMultiplier);
    }
}

void UICrossHair::OnStop_Run() {
    if (ScaleOnRun) {
        ScaleTo(m_CachedScale);
    }
}
