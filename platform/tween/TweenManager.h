#pragma once

#include <cstdint>
#include <functional>

#include "platform/engine/Color.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/tween/Tween.h"

namespace platform::tween {

// Value tweens. A tween sets a value through its setter callback, so anything can be tweened
// (a UI element's position, alpha or scale, an engine transform, an image colour, a number
// text) without this library knowing the element types:
//   position, scale      To(Vector2 or Vector3 from, to, ...)
//   alpha, any number    To(float from, to, ...)
//   colour               To(Color from, to, ...) (each channel, alpha included)
//   count-up             CountUp(int from, to, ...), the setter sees whole numbers only
// Tweens advance once per frame by the engine's scaled frame time (or unscaled, see
// Tween::SetUnscaled), in the routine step after Update, in the order they were made; a tween
// made during a frame first advances in the next frame, and at duration d it sets its end value
// in the frame in which d seconds have passed. A setter or callback that throws is logged as
// an error and its tween is killed. A process reset kills every tween without callbacks.
class TweenManager {
public:
    static Tween To(float from, float to, float duration, std::function<void(float)> setter);
    static Tween To(engine::Vector2 from, engine::Vector2 to, float duration,
                    std::function<void(engine::Vector2)> setter);
    static Tween To(engine::Vector3 from, engine::Vector3 to, float duration,
                    std::function<void(engine::Vector3)> setter);
    static Tween To(engine::Color from, engine::Color to, float duration,
                    std::function<void(engine::Color)> setter);
    // Whole numbers from `from` to `to` (rounded to nearest); the setter runs for the first
    // value and then only when the number changes, so the last call carries `to`.
    static Tween CountUp(int from, int to, float duration, std::function<void(int)> setter);

    // Kills by handle id or by target; answers how many tweens were killed. With `complete`
    // they jump to their end values and run their completions first.
    static bool Kill(std::uint64_t id, bool complete = false);
    static int KillTarget(const void* target, bool complete = false);
    static void KillAll();
    static bool IsTweening(const void* target);
    static int ActiveCount();

    // Advances every tween that exists now by the given frame times. The engine calls this
    // once per frame; tests and tools may call it to advance by hand.
    static void Update(float scaledDelta, float unscaledDelta);
};

}  // namespace platform::tween
