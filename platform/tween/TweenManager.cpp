/*
 * Runs value tweens from one shared, ordered list. Creating a tween appends its state and makes
 * sure a frame routine is running; that routine passes over the list once per frame and ends when
 * the list is empty. Each advance spends the delay, moves the position, counts finished cycles,
 * then sends the eased fraction to a setter that mixes the two end values. Callbacks may create,
 * kill or even reset tweens in the middle of a pass. For that reason killing only marks a tween
 * finished, and removal waits until no pass is running.
 */
#include "platform/tween/TweenManager.h"

#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Process.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"
#include "platform/tween/Easing.h"
#include "platform/tween/detail/TweenData.h"

namespace platform::tween {

namespace {

using detail::TweenData;

// Frame times are floats: sixty steps of 1/60 s must still make one second.
constexpr double kEpsilon = 1e-6;

// lastId is raised before use, so ids start at 1. Each process reset raises generation, which
// tells a running pass that its list was replaced. frameRoutine is 0 when no routine is known.
struct State {
    std::vector<std::shared_ptr<TweenData>> tweens;
    std::uint64_t lastId = 0;
    unsigned generation = 1;
    int passes = 0;  // advancing passes in progress; removal waits for the outermost
    std::uint64_t frameRoutine = 0;
};

State& S() {
    static State state;
    static const bool registered = [] {
        engine::Process::OnReset([] {
            // Dropped without callbacks; the handles expire with the data.
            std::vector<std::shared_ptr<TweenData>> old = std::move(state.tweens);
            // The generation must survive the state being overwritten, or a pass interrupted by
            // the reset would not notice it.
            const unsigned next = state.generation + 1;
            state = State{};
            state.generation = next;
            for (auto& data : old) {
                // A pass may still hold one of these tweens; the flag makes its handle inactive
                // and stops further callbacks.
                data->finished = true;
            }
        });
        return true;
    }();
    (void)registered;
    return state;
}

// Runs a setter or callback; one that throws kills its tween. Answers whether it went well.
template <typename F>
bool Guarded(TweenData& data, const char* what, F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("A tween's ") + what + " threw: " + e.what());
    } catch (...) {
        engine::Debug::LogError(std::string("A tween's ") + what + " threw an unknown exception");
    }
    data.finished = true;
    return false;
}

// Cycles count from 0: with Yoyo, cycles 0 and 2 run forward and cycle 1 runs backward.
bool Forward(const TweenData& data, int cycle) {
    return data.loopType == LoopType::Restart || cycle % 2 == 0;
}

bool Apply(TweenData& data, float fraction) {
    return Guarded(data, "setter", [&] { data.apply(Easing::Evaluate(data.ease, fraction)); });
}

// Answers false for a finished tween, so when the last setter call kills its own tween, neither
// the update callback nor the completion follows. A missing callback on a live tween counts as
// success.
bool Call(TweenData& data, const std::function<void()>& callback, const char* what) {
    if (!callback || data.finished) {
        return !data.finished;
    }
    const std::function<void()> copy = callback;  // it may replace itself
    return Guarded(data, what, copy);
}

// The flag is set before the callback runs, so the handle is already inactive inside it and a Kill
// from there finds nothing. Moving the callback out keeps it from running twice and releases what
// it captured once it returns.
void Complete(TweenData& data) {
    data.finished = true;
    if (data.onComplete) {
        const std::function<void()> complete = std::move(data.onComplete);
        try {
            complete();
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("A tween's completion threw: ") + e.what());
        } catch (...) {
            engine::Debug::LogError("A tween's completion threw an unknown exception");
        }
    }
}

void Advance(TweenData& data, double scaled, double unscaled) {
    if (data.finished) {
        return;
    }
    // The separate flag tells a destroyed link from one never set. This comes before the pause
    // test, so a paused tween also ends with its object.
    if (data.linked && !data.link) {
        data.finished = true;
        return;
    }
    if (data.paused) {
        return;
    }
    double dt = data.unscaled ? unscaled : scaled;
    if (!data.started) {
        if (data.delayed + dt + kEpsilon < data.delay) {
            data.delayed += dt;
            return;
        }
        // Time left over after the delay counts towards the first cycle: with a delay of 0.5, 0.4
        // already waited and a step of 0.2, 0.1 is left. The tolerance can end the delay slightly
        // early, which would leave a negative rest, hence the clamp.
        dt -= data.delay - data.delayed;
        dt = dt < 0.0 ? 0.0 : dt;
        data.delayed = data.delay;
        data.started = true;
        if (!Call(data, data.onStart, "start callback")) {
            return;
        }
    }
    data.position += dt;
    const double duration = data.duration;
    if (duration <= 0.0 || data.position + kEpsilon >= duration) {
        // One long frame may cross several cycles. With duration 1, position 0.75 and a step of
        // 0.5, the position is 1.25, so one cycle is counted and 0.25 carries over. A zero
        // duration counts one cycle per advance and avoids the division.
        const long long cycles =
            duration <= 0.0
                ? 1
                : static_cast<long long>(std::floor((data.position + kEpsilon) / duration));
        if (data.loops >= 0 && data.completedLoops + cycles >= data.loops) {
            // The handle is still live during the final update callback, so progress is set to its
            // end values first. The setter then gets exactly 1 or 0 instead of a rounded fraction;
            // two Yoyo cycles end on 0, the start value.
            data.completedLoops = data.loops;
            data.position = duration > 0.0 ? duration : 0.0;
            if (Apply(data, Forward(data, data.loops - 1) ? 1.0f : 0.0f) &&
                Call(data, data.onUpdate, "update callback")) {
                Complete(data);
            }
            return;
        }
        data.completedLoops += static_cast<int>(cycles);
        data.position =
            duration > 0.0 ? data.position - static_cast<double>(cycles) * duration : 0.0;
        // The tolerance can count a cycle that is a hair short, leaving a tiny negative position.
        data.position = data.position < 0.0 ? 0.0 : data.position;
        // Runs once per advance, even if several cycles were crossed.
        if (!Call(data, data.onStepComplete, "step callback")) {
            return;
        }
    }
    const float fraction = duration > 0.0 ? static_cast<float>(data.position / duration) : 1.0f;
    const bool forward = Forward(data, data.completedLoops);
    // A backward cycle mirrors the fraction before easing, so 0.25 becomes 0.75 and the value
    // retraces the forward curve.
    if (Apply(data, forward ? fraction : 1.0f - fraction)) {
        Call(data, data.onUpdate, "update callback");
    }
}

void RemoveFinished() {
    State& s = S();
    // Erasing during a pass would shift the indices that the pass, or an outer one, is walking.
    if (s.passes == 0) {
        std::erase_if(s.tweens, [](const std::shared_ptr<TweenData>& d) { return d->finished; });
    }
}

// Advances the tweens that exist now; with `skipFrame` >= 0, not those made in that frame.
void Pass(double scaled, double unscaled, int skipFrame) {
    State& s = S();
    const unsigned generation = s.generation;
    // The count is fixed here, so tweens appended by callbacks wait for a later pass. The loop
    // also checks the current size, as a reset can empty the list.
    const std::size_t count = s.tweens.size();
    ++s.passes;
    for (std::size_t i = 0; i < count && i < S().tweens.size(); ++i) {
        const std::shared_ptr<TweenData> data = S().tweens[i];  // callbacks may kill it
        if (skipFrame >= 0 && data->createdFrame == skipFrame) {
            continue;
        }
        Advance(*data, scaled, unscaled);
        if (S().generation != generation) {
            // The reset already put the pass counter back to 0, so decrementing it here would make
            // it negative.
            return;  // a callback reset the process
        }
    }
    --s.passes;
    RemoveFinished();
}

// Waits before its first pass, and clears its id on leaving so that the next tween starts a new
// routine.
engine::Routine FrameRoutine() {
    do {
        co_await engine::NextFrame{};
        Pass(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime(),
             engine::Time::frameCount());
    } while (!S().tweens.empty());
    S().frameRoutine = 0;
}

void EnsureFrameRoutine() {
    State& s = S();
    engine::Engine& engine = engine::Engine::Get();
    // A stored id alone isn't proof: if the routine was stopped in some other way, the engine says
    // so and a new one is started.
    if (s.frameRoutine != 0 && engine.IsRoutineRunning(s.frameRoutine)) {
        return;
    }
    s.frameRoutine = engine
                         .StartRoutine(nullptr, FrameRoutine(),
                                       engine::Engine::RoutineKind::Routine, "TweenManager")
                         .id();
}

template <typename T>
T Mix(const T& a, const T& b, float t) {
    // The fraction is not clamped, so overshooting curves carry the value beyond its ends.
    return a + (b - a) * t;
}

engine::Color Mix(const engine::Color& a, const engine::Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

template <typename V>
Tween Make(V from, V to, float duration, std::function<void(V)> setter) {
    State& s = S();
    auto data = std::make_shared<TweenData>();
    data->id = ++s.lastId;
    // Negative, zero, NaN and infinite durations all become 0; such a tween reaches its end value
    // on the first advance after its delay.
    data->duration = std::isfinite(duration) && duration > 0.0f ? duration : 0.0f;
    data->createdFrame = engine::Time::frameCount();
    data->apply = [from, to, setter = std::move(setter)](float t) {
        if (setter) {
            setter(Mix(from, to, t));
        }
    };
    s.tweens.push_back(data);
    EnsureFrameRoutine();
    return detail::MakeTween(data);
}

}  // namespace

Tween TweenManager::To(float from, float to, float duration, std::function<void(float)> setter) {
    return Make(from, to, duration, std::move(setter));
}

Tween TweenManager::To(engine::Vector2 from, engine::Vector2 to, float duration,
                       std::function<void(engine::Vector2)> setter) {
    return Make(from, to, duration, std::move(setter));
}

Tween TweenManager::To(engine::Vector3 from, engine::Vector3 to, float duration,
                       std::function<void(engine::Vector3)> setter) {
    return Make(from, to, duration, std::move(setter));
}

Tween TweenManager::To(engine::Color from, engine::Color to, float duration,
                       std::function<void(engine::Color)> setter) {
    return Make(from, to, duration, std::move(setter));
}

Tween TweenManager::CountUp(int from, int to, float duration, std::function<void(int)> setter) {
    struct Shown {
        bool any = false;
        long long value = 0;
    };
    // The last shown number sits behind a shared pointer so that copies of the setter function
    // keep one memory of it.
    auto shown = std::make_shared<Shown>();
    return Make(static_cast<float>(0), static_cast<float>(1), duration,
                std::function<void(float)>([from, to, shown, setter = std::move(setter)](float t) {
                    // Working in double keeps large integers exact and the difference from
                    // overflowing. From 0 to 10, fractions 0.26 and 0.3 both round to 3, so the
                    // setter runs once for them.
                    const long long value =
                        std::llround(static_cast<double>(from) +
                                     (static_cast<double>(to) - static_cast<double>(from)) * t);
                    if (setter && (!shown->any || value != shown->value)) {
                        shown->any = true;
                        shown->value = value;
                        setter(static_cast<int>(value));
                    }
                }));
}

bool TweenManager::Kill(std::uint64_t id, bool complete) {
    for (const auto& data : S().tweens) {
        if (data->id != id || data->finished) {
            continue;
        }
        // The setter or completion may add tweens and reallocate the list, which would leave the
        // loop's reference dangling. This copy keeps the state valid, and the loop is left without
        // another step.
        const std::shared_ptr<TweenData> hold = data;
        if (complete) {
            // An endless tween finishes its current cycle, a finite one its last: four Yoyo cycles
            // give index 3, which ends on the start value. Start, step and update callbacks are
            // not run on this path.
            const int cycle = hold->loops < 0 ? hold->completedLoops : hold->loops - 1;
            if (Apply(*hold, Forward(*hold, cycle) ? 1.0f : 0.0f)) {
                Complete(*hold);
            }
        }
        hold->finished = true;
        RemoveFinished();
        return true;
    }
    return false;
}

int TweenManager::KillTarget(const void* target, bool complete) {
    // Tweens without a target store null, so a null argument would otherwise match all of them.
    if (target == nullptr) {
        return 0;
    }
    // Ids are gathered first because Kill can run callbacks and erase from the list. A tween that
    // an earlier completion already killed makes Kill answer false and is not counted.
    std::vector<std::uint64_t> ids;
    for (const auto& data : S().tweens) {
        if (data->target == target && !data->finished) {
            ids.push_back(data->id);
        }
    }
    int killed = 0;
    for (const std::uint64_t id : ids) {
        killed += Kill(id, complete) ? 1 : 0;
    }
    return killed;
}

void TweenManager::KillAll() {
    // Runs no completions; during a pass the tweens are only marked, and the pass removes them
    // when it ends.
    for (const auto& data : S().tweens) {
        data->finished = true;
    }
    RemoveFinished();
}

bool TweenManager::IsTweening(const void* target) {
    for (const auto& data : S().tweens) {
        if (target != nullptr && data->target == target && !data->finished) {
            return true;
        }
    }
    return false;
}

int TweenManager::ActiveCount() {
    int count = 0;
    for (const auto& data : S().tweens) {
        // Paused and still delayed tweens count; finished ones awaiting removal do not.
        count += data->finished ? 0 : 1;
    }
    return count;
}

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
    // The -1 turns off the creation-frame check, so tweens made in this frame advance too.
    Pass(scaledDelta, unscaledDelta, -1);
}

}  // namespace platform::tween
