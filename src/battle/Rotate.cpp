/*
 * Keeps the angles in its own fields and writes them back each frame, wrapping y: 359 plus 2
 * becomes 1.
 */
#include "battle/Rotate.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

void Rotate::Start() {
    const platform::engine::Vector3 e = transform().localEulerAngles();
    x_ = e.x;
    y_ = e.y;
    z_ = e.z;
}

void Rotate::Update() {
    y_ += kDegreesPerSecond * platform::engine::Time::deltaTime();
    if (y_ >= 360.0f) {
        y_ -= 360.0f;
    }
    transform().SetLocalEulerAngles({x_, y_, z_});
}
