/*
 * Waits for a short delayed call before turning anything, then sets the rotation each frame from
 * the accumulated time.
 */
#include "battle/RotateWeapon.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Rigidbody.h"
#include "platform/engine/Time.h"

void RotateWeapon::Start() {
    Invoke("StartRotate", 0.1f, [this] {
        if (auto* body = GetComponent<platform::engine::Rigidbody>()) {
            body->constraints = kConstraints;
        }
        // Set even without a rigid body, so the body is optional.
        startRo = true;
    });
}

void RotateWeapon::Update() {
    if (!startRo) {
        return;
    }
    elapsed += platform::engine::Time::deltaTime();
    const float q = transform().localRotation().y;
    transform().SetLocalRotation(
        platform::engine::Quaternion::Euler(0.0f, q + elapsed * speed, 180.0f));
}
