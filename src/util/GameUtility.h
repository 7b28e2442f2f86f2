#pragma once

#include <string_view>
#include <type_traits>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

// Descendant search by name, used by panels to find their controls when they are created.
class GameUtility {
public:
    // Among the direct children of `parent` in child order first, then within each child's
    // subtree, in child order, by the same rule; the first match wins, null when no descendant
    // has the name. Inactive objects are searched too; `parent` itself is not a candidate.
    static platform::engine::Transform* FindDeepChild(const platform::engine::Transform& parent,
                                                      std::string_view name);
    static platform::engine::Transform* FindDeepChild(const platform::engine::Transform* parent,
                                                      std::string_view name) {
        return parent ? FindDeepChild(*parent, name) : nullptr;
    }
    static platform::engine::Transform* FindDeepChild(const platform::engine::GameObject& parent,
                                                      std::string_view name) {
        return FindDeepChild(parent.transform(), name);
    }
    static platform::engine::Transform* FindDeepChild(const platform::engine::GameObject* parent,
                                                      std::string_view name) {
        return parent ? FindDeepChild(parent->transform(), name) : nullptr;
    }

    // The component T of the object found as above (the object or transform itself for
    // T = GameObject / Transform); null when there is no such object or it has no T.
    template <typename T, typename Parent>
    static T* FindDeepChild(const Parent& parent, std::string_view name) {
        platform::engine::Transform* found = FindDeepChild(parent, name);
        if (!found) {
            return nullptr;
        }
        if constexpr (std::is_same_v<T, platform::engine::Transform>) {
            return found;
        } else if constexpr (std::is_same_v<T, platform::engine::GameObject>) {
            return &found->gameObject();
        } else {
            return found->gameObject().template GetComponent<T>();
        }
    }
};
