#pragma once

#include "core/events/BehaviourEvent.h"

#include "platform/engine/Process.h"

// A scene behaviour that registers itself as T's instance when created, replacing an earlier
// one: `class ReceiveMediator : public SingletonBehaviour<ReceiveMediator>`. Destroying the
// registered object clears the registration (so no instance remains even if an earlier object
// still exists); destroying an object that was already replaced leaves the newer one in place.
template <typename T>
class SingletonBehaviour : public BehaviourEvent {
public:
    static T* Instance() { return static_cast<T*>(_instance); }
    static T* instance() { return Instance(); }

    void OnDestroy() override {
        Unregister();
        BehaviourEvent::OnDestroy();
    }

protected:
    SingletonBehaviour() {
        static const bool registered = [] {
            platform::engine::Process::OnReset([] { _instance = nullptr; });
            return true;
        }();
        (void)registered;
        _instance = this;
    }
    // Also covers objects torn down without their destruction hook (never awoken, reset).
    ~SingletonBehaviour() override { Unregister(); }

private:
    void Unregister() {
        if (_instance == this) {
            _instance = nullptr;
        }
    }

    // Held as the base: T is not yet (or no longer) constructed when this is set and cleared.
    static inline SingletonBehaviour* _instance = nullptr;
};
