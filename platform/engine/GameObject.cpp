/*
 * Looks up objects by name, path or tag, and records which object owns a behaviour being
 * constructed. Creation, activation and attachment are passed to the Engine, whose object list the
 * searches scan in order, so the first match wins. AddComponent holds a ConstructionScope around
 * the constructor, during which ConstructingOwner() returns the owner.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/Engine.h"

namespace platform::engine {

namespace {
GameObject* constructingOwner = nullptr;
}  // namespace

namespace detail {
// Saving the previous owner lets scopes nest: when a constructor adds a component elsewhere, the
// outer owner returns afterwards, even after an exception.
ConstructionScope::ConstructionScope(GameObject* owner) : previous_(constructingOwner) {
    constructingOwner = owner;
}
ConstructionScope::~ConstructionScope() {
    constructingOwner = previous_;
}
GameObject* ConstructingOwner() {
    return constructingOwner;
}
}  // namespace detail

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

// Members die in reverse declaration order, so components_ goes while transform_ is still alive.
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    return Engine::Get().CreateObject(std::move(name), parent);
}

void GameObject::SetActive(bool active) {
    Engine::Get().SetActive(*this, active);
}

GameObject* GameObject::parent() const {
    return transform_.parent_ ? transform_.parent_->gameObject_ : nullptr;
}

GameObject* GameObject::GetChild(int index) const {
    if (index < 0 || index >= transform_.childCount()) {
        return nullptr;
    }
    return transform_.children_[static_cast<std::size_t>(index)]->gameObject_;
}

Scene GameObject::scene() const {
    return Engine::Get().SceneOf(sceneHandle_);
}

// AddComponent sets frameHooks_ before calling this, so the engine receives the component with its
// hooks known.
void GameObject::Attach(std::unique_ptr<Behaviour> component) {
    Engine::Get().Attach(*this, std::move(component));
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    // Calling front() on an empty view is undefined, so this check must come first.
    if (nameOrPath.empty()) {
        return nullptr;
    }
    const bool rooted = nameOrPath.front() == '/';
    if (rooted) {
        nameOrPath.remove_prefix(1);
    }
    const auto slash = nameOrPath.find('/');
    // "Canvas/Hud/Score" gives "Canvas" here and leaves "Hud/Score" for Transform::Find; without a
    // slash, npos takes the whole name.
    const std::string_view first = nameOrPath.substr(0, slash);
    for (GameObject* object : Engine::Get().objects()) {
        if (object == nullptr || object->name_ != first || !object->activeInHierarchy()) {
            continue;
        }
        if (slash == std::string_view::npos) {
            return object;
        }
        // A path starts at a root unless a later segment matches below any object.
        if (rooted && object->parent() != nullptr) {
            continue;
        }
        // A miss moves on to the next object sharing the first name.
        if (Transform* found = object->transform_.Find(nameOrPath.substr(slash + 1));
            found && found->gameObject().activeInHierarchy()) {
            return &found->gameObject();
        }
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (GameObject* object : Engine::Get().objects()) {
        if (object && object->tag_ == tag && object->activeInHierarchy()) {
            return object;
        }
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (GameObject* object : Engine::Get().objects()) {
        if (object && object->tag_ == tag && object->activeInHierarchy()) {
            out.push_back(object);
        }
    }
    return out;
}

}  // namespace platform::engine
