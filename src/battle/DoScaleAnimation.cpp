/*
 * Makes a repeating pulse from short-lived copies of an image. Each tick clones the sprite of the
 * first child into a new object, starts one tween for its scale and one for its alpha, and
 * schedules its removal for when both end. The source image is never altered.
 */
#include "battle/DoScaleAnimation.h"

#include "battle/DestroyObj.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectRef.h"
#include "platform/engine/ui/Image.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"

using platform::engine::Color;
using platform::engine::GameObject;
using platform::engine::Vector3;
using platform::tween::TweenManager;

// The first pulse comes after one full interval. With the defaults a copy made at 1.0 s lives
// until 2.5 s, so it overlaps the one made at 2.0 s.
void DoScaleAnimation::Awake() {
    InvokeRepeating("Pulse", invokeTime, invokeTime, [this] { Pulse(); });
}

void DoScaleAnimation::Pulse() {
    GameObject* source = gameObject().GetChild(0);
    // With no child, or no image on it, this pulse is skipped and the next tick tries again.
    auto* image = source ? source->GetComponent<platform::engine::ui::Image>() : nullptr;
    if (image == nullptr) {
        return;
    }
    GameObject* copy = GameObject::Create(source->name(), &gameObject());
    copy->transform().SetLocalPosition(Vector3::zero());
    copy->transform().SetLocalScale(Vector3::one());
    copy->transform().SetLocalRotation(platform::engine::Quaternion::identity());
    auto* pulse = copy->AddComponent<platform::engine::ui::Image>(image->sprite());
    pulse->SetColor(Color{1.0f, 1.0f, 1.0f, alphaNum});
    // The tween setters hold references that can come back null, so a step arriving after the copy
    // is gone does nothing. The links also tie both tweens to the copy.
    platform::engine::ObjectRef<GameObject> target(copy);
    platform::engine::ObjectRef<platform::engine::ui::Image> fade(pulse);
    TweenManager::To(Vector3::one(), Vector3::one() * targetScale, time,
                     [target](Vector3 s) {
                         if (GameObject* o = target.get()) {
                             o->transform().SetLocalScale(s);
                         }
                     })
        .SetEase(targetEase)
        .SetLink(copy);
    TweenManager::To(alphaNum, 0.0f, time, [fade](float a) {
        if (auto* i = fade.get()) {
            i->SetColor(Color{1.0f, 1.0f, 1.0f, a});
        }
    }).SetLink(copy);
    // The delay equals the tween length, so the copy goes when it has faded to zero.
    copy->AddComponent<DestroyObj>()->DestroySelfObj(time);
}
