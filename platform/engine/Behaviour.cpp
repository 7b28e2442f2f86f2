/*
 * Gives a component access to its object and forwards enabling, routines and timed calls to
 * Engine, passing itself as the owner. Timed calls are routines too: Invoke and InvokeRepeating
 * wrap the function in InvokeBody and start it as RoutineKind::Invoke under a name. The kind keeps
 * them apart from StartRoutine's, so StopAllRoutines and CancelInvoke each ask for their own sort.
 */
#include "platform/engine/Behaviour.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace platform::engine {

namespace detail {
GameObject* ConstructingOwner();
}  // namespace detail

// The owner is not a constructor argument but is asked for here. It must not be null by the time
// transform, name or tag is used, as they dereference it directly.
Behaviour::Behaviour() : gameObject_(detail::ConstructingOwner()) {}

Behaviour::~Behaviour() = default;

Transform& Behaviour::transform() const {
    return gameObject_->transform();
}

const std::string& Behaviour::name() const {
    return gameObject_->name();
}

const std::string& Behaviour::tag() const {
    return gameObject_->tag();
}

bool Behaviour::CompareTag(std::string_view tag) const {
    return gameObject_->CompareTag(tag);
}

void Behaviour::SetEnabled(bool enabled) {
    Engine::Get().SetEnabled(*this, enabled);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    return Engine::Get().StartRoutine(this, std::move(routine), Engine::RoutineKind::Routine, {});
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    Engine::Get().StopRoutine(this, handle);
}

void Behaviour::StopAllRoutines() {
    Engine::Get().StopRoutines(this, Engine::RoutineKind::Routine, nullptr);
}

namespace {

// fn is taken by value so that the coroutine owns it after Invoke has returned.
Routine InvokeBody(double delay, double repeat, std::function<void()> fn) {
    double next = detail::ScaledNow() + (delay > 0.0 ? delay : 0.0);
    for (;;) {
        co_await detail::ScaledDeadline{next};
        // A std::exception from fn is logged and does not end the routine, so a repeating call
        // carries on.
        try {
            fn();
        } catch (const std::exception& e) {
            Debug::LogError(e.what());
        }
        if (repeat <= 0.0) {
            co_return;
        }
        // Steps from the planned time, not the current one, so late frames do not add up: started
        // at 10 with delay 1 and repeat 0.5, the deadlines are 11, 11.5, 12.
        next += repeat;
    }
}

}  // namespace

void Behaviour::Invoke(std::string_view name, float delaySeconds, std::function<void()> fn) {
    if (!fn) {
        return;
    }
    Engine::Get().StartRoutine(this, InvokeBody(delaySeconds, 0.0, std::move(fn)),
                               Engine::RoutineKind::Invoke, name);
}

void Behaviour::InvokeRepeating(std::string_view name, float delaySeconds, float repeatSeconds,
                                std::function<void()> fn) {
    // The negated comparison refuses NaN as well. An interval of 0 must not get through, because
    // InvokeBody takes it to mean a single call.
    if (!(repeatSeconds > 0.00001f)) {
        Debug::LogError("InvokeRepeating '" + std::string(name) +
                        "': the repeat interval must be a positive number of seconds");
        return;
    }
    if (!fn) {
        return;
    }
    Engine::Get().StartRoutine(this, InvokeBody(delaySeconds, repeatSeconds, std::move(fn)),
                               Engine::RoutineKind::Invoke, name);
}

void Behaviour::CancelInvoke() {
    Engine::Get().StopRoutines(this, Engine::RoutineKind::Invoke, nullptr);
}

void Behaviour::CancelInvoke(std::string_view name) {
    Engine::Get().StopRoutines(this, Engine::RoutineKind::Invoke, &name);
}

bool Behaviour::IsInvoking() const {
    return Engine::Get().HasRoutine(this, Engine::RoutineKind::Invoke, nullptr);
}

bool Behaviour::IsInvoking(std::string_view name) const {
    return Engine::Get().HasRoutine(this, Engine::RoutineKind::Invoke, &name);
}

}  // namespace platform::engine
