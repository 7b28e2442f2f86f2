/*
 * Gives callers a handle to tween state that the manager owns. The handle holds a weak reference,
 * and its setters and queries first turn that into live state, doing nothing or answering a
 * neutral value when the tween is gone. Settings are written straight into the shared state, where
 * the manager reads them on its next advance. Killing goes back through the manager by id, because
 * completion and removal from its list happen there.
 */
#include "platform/tween/Tween.h"

#include "platform/tween/TweenManager.h"
#include "platform/tween/detail/TweenData.h"

namespace platform::tween {

// Friend access lets this reach the private constructor. The handle won't keep the data alive, so
// the manager must store its own reference.
Tween detail::MakeTween(std::shared_ptr<TweenData> data) {
    return Tween(std::move(data));
}

// A finished tween can stay in memory until the running pass ends, so the flag is tested as well
// as the pointer.
std::shared_ptr<detail::TweenData> Tween::Live() const {
    std::shared_ptr<detail::TweenData> data = data_.lock();
    return data && !data->finished ? data : nullptr;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto data = Live()) {
        data->ease = ease;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto data = Live()) {
        // Negative and NaN delays both fail the comparison and become 0.
        data->delay = seconds > 0.0f ? seconds : 0.0f;
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto data = Live()) {
        // Any negative count becomes -1 (endless) and 0 becomes 1, so -5 gives -1.
        data->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        data->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    if (auto data = Live()) {
        data->unscaled = unscaled;
    }
    return *this;
}

Tween& Tween::SetTarget(const void* target) {
    if (auto data = Live()) {
        data->target = target;
    }
    return *this;
}

Tween& Tween::SetLink(engine::Object* object) {
    if (auto data = Live()) {
        data->linked = true;
        data->link = object;
    }
    return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
    if (auto data = Live()) {
        data->onStart = std::move(callback);
    }
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (auto data = Live()) {
        data->onUpdate = std::move(callback);
    }
    return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> callback) {
    if (auto data = Live()) {
        data->onStepComplete = std::move(callback);
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto data = Live()) {
        data->onComplete = std::move(callback);
    }
    return *this;
}

void Tween::Kill(bool complete) {
    if (auto data = Live()) {
        TweenManager::Kill(data->id, complete);
    }
}

void Tween::Pause() {
    if (auto data = Live()) {
        // The waiting time of a delay stands still too while this is set.
        data->paused = true;
    }
}

void Tween::Play() {
    if (auto data = Live()) {
        data->paused = false;
    }
}

bool Tween::IsActive() const {
    return Live() != nullptr;
}

bool Tween::IsPlaying() const {
    const auto data = Live();
    return data && !data->paused;
}

float Tween::Elapsed() const {
    const auto data = Live();
    return data ? static_cast<float>(data->position) : 0.0f;
}

int Tween::CompletedLoops() const {
    const auto data = Live();
    return data ? data->completedLoops : 0;
}

// Reads the data even after the tween finished, as long as it still exists; otherwise the answer
// is 0, which the manager doesn't hand out as an id.
std::uint64_t Tween::Id() const {
    const auto data = data_.lock();
    return data ? data->id : 0;
}

}  // namespace platform::tween
