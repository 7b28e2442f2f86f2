#include "util/GameUtility.h"

using platform::engine::Transform;

Transform* GameUtility::FindDeepChild(const Transform& parent, std::string_view name) {
    // Compared by name rather than through Transform::Find, which would read '/' as a path.
    for (Transform* child : parent.children()) {
        if (child->gameObject().name() == name) {
            return child;
        }
    }
    for (Transform* child : parent.children()) {
        if (Transform* found = FindDeepChild(*child, name)) {
            return found;
        }
    }
    return nullptr;
}
