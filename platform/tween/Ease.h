#pragma once

namespace platform::tween {

// The shape of a tween's progress over its duration (Easing::Evaluate gives the curve).
// "In" starts slowly, "Out" ends slowly, "InOut" does both; Back overshoots a little, Elastic
// swings, Bounce bounces at the end (Out) or the start (In).
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

}  // namespace platform::tween
