#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/tween/Ease.h"
#include "platform/tween/LoopType.h"

namespace platform::engine {
class Object;
}

namespace platform::tween {

class Tween;

namespace detail {
struct TweenData;
Tween MakeTween(std::shared_ptr<TweenData> data);
}  // namespace detail

// A running value tween, made by TweenManager. Copies refer to the same tween; the setters
// return the handle so they chain:
//
//   TweenManager::To(1.0f, 0.0f, 0.3f, [img](float a) { img->SetAlpha(a); })
//       .SetEase(Ease::OutQuad).SetDelay(0.5f).SetTarget(img).OnComplete([] { ... });
//
// Settings made in the frame the tween was created take full effect; changing duration-like
// settings later is not offered. Once the tween has completed or been killed the handle turns
// inactive and every call on it does nothing.
class Tween {
public:
    Tween() = default;

    Tween& SetEase(Ease ease);
    // Seconds to wait before the first cycle (not repeated between cycles).
    Tween& SetDelay(float seconds);
    // `loops` cycles in all (1: play once); -1 repeats without end. Yoyo plays every second
    // cycle backwards.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Advanced by unscaled (real) frame time, so it runs while the game is frozen.
    Tween& SetUnscaled(bool unscaled = true);
    // An identity to cancel by (TweenManager::KillTarget), usually the tweened element.
    Tween& SetTarget(const void* target);
    // Killed (without completion) once `object` is destroyed, so its setter never touches a
    // destroyed object.
    Tween& SetLink(engine::Object* object);

    // Called once, when the first cycle begins (after the delay).
    Tween& OnStart(std::function<void()> callback);
    // Called after every advance that set a value.
    Tween& OnUpdate(std::function<void()> callback);
    // Called whenever a cycle ends and another begins.
    Tween& OnStepComplete(std::function<void()> callback);
    // Called once after the last cycle set the end value; never for a killed tween, nor for
    // one that repeats without end.
    Tween& OnComplete(std::function<void()> callback);

    // Stops the tween. With `complete`, it first jumps to its final value and runs its
    // completion (an endless tween jumps to the end of its current cycle).
    void Kill(bool complete = false);
    void Pause();
    void Play();

    // Not yet completed or killed.
    bool IsActive() const;
    bool IsPlaying() const;
    // Seconds into the current cycle, and cycles already finished.
    float Elapsed() const;
    int CompletedLoops() const;
    std::uint64_t Id() const;

    bool operator==(const Tween& other) const { return Id() == other.Id(); }

private:
    friend Tween detail::MakeTween(std::shared_ptr<detail::TweenData> data);
    explicit Tween(std::shared_ptr<detail::TweenData> data) : data_(data) {}
    std::shared_ptr<detail::TweenData> Live() const;

    std::weak_ptr<detail::TweenData> data_;
};

}  // namespace platform::tween
