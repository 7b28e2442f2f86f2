#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace platform::engine {

class GameObject;
class Transform;
class Collider;

namespace detail {
// The hooks the frame calls on every behaviour that has them, in this order; a behaviour's
// frame-hook set has bit (1 << hook) for each it overrides.
enum FrameHook : int {
    kFixedUpdateHook = 0,
    kUpdateHook = 1,
    kLateUpdateHook = 2,
    kFrameHooks = 3
};
}  // namespace detail

// Base of every scene component. Add one with `gameObject.AddComponent<T>(args...)`; the
// engine owns it from then on. The owner is already known inside the constructor.
//
// Lifecycle, as game code relies on it:
// - Awake: once, when added to an object that is active in the hierarchy, otherwise when the
//   object first becomes active (whether or not the behaviour is enabled).
// - OnEnable / OnDisable: whenever "enabled and active in the hierarchy" turns on / off.
// - Start: once, at the start of the first frame in which the behaviour is active and enabled
//   (so a behaviour added during Update starts on the next frame), before its first Update.
// - FixedUpdate (per fixed step), Update, LateUpdate: every frame while active and enabled.
// - OnDestroy: when destroyed (end of the frame in which Destroy was asked), after OnDisable;
//   only for behaviours that had their Awake.
// An exception escaping a hook is logged as an error and the frame carries on.
class Behaviour : public Object {
public:
    Behaviour();
    ~Behaviour() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    // The object's name.
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, its object active in the hierarchy, and not yet destroyed.
    inline bool isActiveAndEnabled() const;

    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    // Shortcuts to the same calls on gameObject().
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;

    // [SECTION] Routines
    // Runs the routine now up to its first wait, then steps it every frame. Routines end when
    // the behaviour is destroyed or its object is deactivated; disabling the behaviour alone
    // does not stop them. On an inactive object nothing starts and an error is logged.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    // Stops the routines started by StartRoutine (not the Invoke calls).
    void StopAllRoutines();

    // Calls `fn` after `delaySeconds` of scaled time (`name` identifies it for CancelInvoke and
    // IsInvoking). Invokes keep running while the behaviour is disabled or its object inactive,
    // and end with the behaviour.
    void Invoke(std::string_view name, float delaySeconds, std::function<void()> fn);
    // Calls `fn` after `delaySeconds`, then every `repeatSeconds` (at most once per frame);
    // `repeatSeconds` must be positive (an error is logged otherwise and nothing is scheduled).
    void InvokeRepeating(std::string_view name, float delaySeconds, float repeatSeconds,
                         std::function<void()> fn);
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view name) const;

    // [SECTION] Lifecycle hooks
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

private:
    friend class Engine;
    friend class GameObject;
    friend class Object;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyQueued_ = false;
    bool destroyed_ = false;
    // Position in the engine's behaviour list, so destruction finds it without a search.
    std::size_t engineSlot_ = 0;
    // The per-frame hooks (FrameHook bits) the concrete class overrides: the frame visits a
    // behaviour only for those. AddComponent works them out; left at all, it is visited for each.
    std::uint8_t frameHooks_ = (1u << detail::kFrameHooks) - 1;
    // Position in the engine's list of each frame hook it has.
    std::size_t hookSlot_[detail::kFrameHooks] = {};
    // Routines this behaviour owns that are not yet destroyed: one with none is not searched for.
    int liveRoutines_ = 0;
};

}  // namespace platform::engine

// Behaviours always work with their objects; make both available together.
#include "platform/engine/GameObject.h"
