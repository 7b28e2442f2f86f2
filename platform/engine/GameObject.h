#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"

namespace platform::engine {

namespace detail {
// Every live behaviour, in creation order (slots of destroyed ones may be null).
const std::vector<Behaviour*>& AllBehaviours();
// Every live object, in creation order.
const std::vector<GameObject*>& AllGameObjects();
// The frame hooks T overrides. A hook T only inherits names Behaviour's own member; one that
// is overridden, or that cannot be named from here, counts as present.
template <typename T>
constexpr std::uint8_t FrameHooksOf() {
    using Hook = void (Behaviour::*)();
    std::uint8_t hooks = 0;
    if constexpr (!requires {
                      { &T::FixedUpdate } -> std::same_as<Hook>;
                  }) {
        hooks |= 1u << kFixedUpdateHook;
    }
    if constexpr (!requires {
                      { &T::Update } -> std::same_as<Hook>;
                  }) {
        hooks |= 1u << kUpdateHook;
    }
    if constexpr (!requires {
                      { &T::LateUpdate } -> std::same_as<Hook>;
                  }) {
        hooks |= 1u << kLateUpdateHook;
    }
    return hooks;
}
// The object a behaviour under construction belongs to.
class ConstructionScope {
public:
    explicit ConstructionScope(GameObject* owner);
    ~ConstructionScope();
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;

private:
    GameObject* previous_;
};
}  // namespace detail

// An object in the scene: name, tag, layer, activation, a transform and its place in the
// hierarchy, and components (behaviours). Objects are created with Create and owned by the
// engine; they live until destroyed, a single-mode scene load, or a process reset.
class GameObject : public Object {
public:
    // A new active object in the active scene (or under `parent`, in the parent's scene).
    static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) {
        if (name != name_) {
            name_ = std::move(name);
            ++nameChanges_;
        }
    }
    // Counts renamings of any object, so that what looks objects up by name once (touch
    // buttons) knows when to look again.
    static unsigned nameChanges() { return nameChanges_; }
    // "Untagged" unless set.
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) {
        if (layer != layer_) {
            layer_ = layer;
            ++layerChanges_;
        }
    }
    // Counts layer changes of any object, so that what files objects by layer (the physics
    // grid) notices one without looking at every object.
    static unsigned layerChanges() { return layerChanges_; }

    bool activeSelf() const { return activeSelf_; }
    // Active itself and every ancestor active. Kept up to date by the engine whenever an
    // object's flag or parent changes, so reading it costs no walk up the hierarchy.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs Awake/OnEnable or OnDisable on the behaviours of every object whose
    // active-in-hierarchy state changes; deactivation stops their routines.
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const;
    void SetParent(GameObject* parent, bool worldPositionStays = true) {
        transform_.SetParent(parent ? &parent->transform_ : nullptr, worldPositionStays);
    }
    int childCount() const { return transform_.childCount(); }
    // Null when out of range.
    GameObject* GetChild(int index) const;

    Scene scene() const;
    // Asked to be destroyed; still usable until the end of the frame.
    bool IsDestroyQueued() const { return destroyQueued_; }

    // [SECTION] Components
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Behaviour, T>, "components derive from Behaviour");
        std::unique_ptr<T> component;
        {
            detail::ConstructionScope scope(this);
            component = std::make_unique<T>(std::forward<Args>(args)...);
        }
        T* raw = component.get();
        component->frameHooks_ = detail::FrameHooksOf<T>();
        Attach(std::move(component));
        return raw;
    }

    template <typename T>
    T* GetComponent() const {
        for (const auto& component : components_) {
            if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->destroyed_) {
                return typed;
            }
        }
        return nullptr;
    }

    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        AppendComponents(out);
        return out;
    }

    // The same into `out` (cleared first): a caller that keeps the vector allocates nothing.
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        out.clear();
        AppendComponents(out);
    }

    // This object first, then its descendants depth first in child order.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) {
            return nullptr;
        }
        if (T* found = GetComponent<T>()) {
            return found;
        }
        for (const Transform* child : transform_.children()) {
            if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }

    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }

    // This object first, then its ancestors.
    template <typename T>
    T* GetComponentInParent() const {
        for (const GameObject* object = this; object; object = object->parent()) {
            if (T* found = object->GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }

    // [SECTION] Finding objects
    // An active object by name, or by a path of names from a root ("Canvas/Hud/Score").
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class Engine;
    friend class Transform;
    explicit GameObject(std::string name);

    void Attach(std::unique_ptr<Behaviour> component);

    template <typename T>
    void AppendComponents(std::vector<T*>& out) const {
        for (const auto& component : components_) {
            if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->destroyed_) {
                out.push_back(typed);
            }
        }
    }

    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) {
            return;
        }
        AppendComponents(out);
        for (const Transform* child : transform_.children()) {
            child->gameObject().CollectInChildren(out, includeInactive);
        }
    }

    static inline unsigned layerChanges_ = 0;
    static inline unsigned nameChanges_ = 0;

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyQueued_ = false;
    bool destroying_ = false;
    int sceneHandle_ = 0;
    // Position in the engine's object list, so destruction finds it without a search.
    std::size_t engineSlot_ = 0;
    Transform transform_;
    std::vector<std::unique_ptr<Behaviour>> components_;
};

// [SECTION] Members declared before GameObject was complete

inline bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_ != nullptr && gameObject_->activeInHierarchy();
}

template <typename T>
T* Object::FindObjectOfType(bool includeInactive) {
    for (Behaviour* behaviour : detail::AllBehaviours()) {
        if (behaviour == nullptr || behaviour->destroyed_) {
            continue;
        }
        if (auto* typed = dynamic_cast<T*>(behaviour);
            typed && (includeInactive || behaviour->gameObject().activeInHierarchy())) {
            return typed;
        }
    }
    return nullptr;
}

template <typename T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (Behaviour* behaviour : detail::AllBehaviours()) {
        if (behaviour == nullptr || behaviour->destroyed_) {
            continue;
        }
        if (auto* typed = dynamic_cast<T*>(behaviour);
            typed && (includeInactive || behaviour->gameObject().activeInHierarchy())) {
            out.push_back(typed);
        }
    }
    return out;
}

template <typename T>
T* Behaviour::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <typename T>
std::vector<T*> Behaviour::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <typename T>
T* Behaviour::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
std::vector<T*> Behaviour::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <typename T>
T* Behaviour::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

}  // namespace platform::engine
