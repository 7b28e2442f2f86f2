#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/tween/Ease.h"

// A pulse: every `invokeTime` seconds a faded copy of the image in its first child grows to
// `targetScale` and fades out over `time` seconds, then goes away.
class DoScaleAnimation : public platform::engine::Behaviour {
public:
    float time = 1.5f;
    float alphaNum = 0.5f;
    float targetScale = 1.2f;
    float invokeTime = 1.0f;
    platform::tween::Ease targetEase = platform::tween::Ease::Linear;

    void Awake() override;
    void Pulse();
};
