/*
 * Stores each transform relative to its parent and derives world values on demand by recursing up
 * the parent chain, so moving a parent needs no update of its children. World setters convert back
 * to local values through the parent's inverse. The hierarchy is held twice, as a parent pointer
 * and as the parent's ordered child list, and SetParent changes both together before telling the
 * Engine. Child pointers are not owned here.
 */
#include "platform/engine/Transform.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace platform::engine {

namespace {

// An axis with zero scale gives 0 rather than infinity or NaN, so a flattened axis cannot be
// recovered by the inverse.
Vector3 DivideScale(const Vector3& v, const Vector3& s) {
    auto safe = [](float value, float by) { return by != 0.0f ? value / by : 0.0f; };
    return {safe(v.x, s.x), safe(v.y, s.y), safe(v.z, s.z)};
}

}  // namespace

std::string_view Transform::name() const {
    return gameObject_->name();
}

void Transform::SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    localPosition_ = position;
    localRotation_ = rotation.normalized();
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& position) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(position) : position;
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& rotation) {
    // World rotation is parent * local, so the parent's inverse goes on the left. Normalizing
    // stops rounding errors from building up over repeated turns.
    localRotation_ =
        (parent_ ? Quaternion::Inverse(parent_->rotation()) * rotation : rotation).normalized();
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::Translate(const Vector3& translation, Space relativeTo) {
    if (relativeTo == Space::Self) {
        // TransformDirection rotates without scaling, so a Self move covers the given distance in
        // world units even under a scaled parent.
        SetPosition(position() + TransformDirection(translation));
    } else {
        SetPosition(position() + translation);
    }
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    const Quaternion delta = Quaternion::Euler(eulerDegrees);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the World branch multiplies
        // on the left to turn about the world axes.
        localRotation_ = (localRotation_ * delta).normalized();
    } else {
        const Quaternion world = rotation();
        SetRotation(delta * world);
    }
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    const Vector3 direction = worldPosition - position();
    // The limit is on the squared length, so points closer than about 1e-6 units leave the
    // rotation alone, having no usable direction.
    if (direction.sqrMagnitude() < 1e-12f) {
        return;
    }
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

Vector3 Transform::TransformPoint(const Vector3& point) const {
    // The order is scale, rotate, then translate. With scale 2, no rotation and position (5, 0,
    // 0), point (1, 0, 0) becomes (7, 0, 0) in the parent's space.
    const Vector3 inParent = localRotation_ * Vector3::Scale(localScale_, point) + localPosition_;
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    // Undoes the outermost ancestor first, then this transform's translation, rotation and scale,
    // the reverse of TransformPoint.
    const Vector3 inParent = parent_ ? parent_->InverseTransformPoint(point) : point;
    return DivideScale(Quaternion::Inverse(localRotation_) * (inParent - localPosition_),
                       localScale_);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) {
        return;
    }
    // Refusing a descendant keeps the hierarchy free of cycles; root() and the recursive world
    // getters would not end on one.
    if (parent && parent->IsChildOf(*this)) {
        Debug::LogError("Cannot set the parent of '" + gameObject_->name() +
                        "': the new parent is the object itself or one of its children");
        return;
    }
    // A dead object or one being destroyed takes no new children; the request is dropped without a
    // log.
    if (parent && (!parent->gameObject_->IsAlive() || parent->gameObject_->destroying_)) {
        return;
    }
    // The active state and world values must be read before parent_ changes, because they depend
    // on the old ancestors.
    const bool wasActive = gameObject_->activeInHierarchy();
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();
    // During destruction this object may already be out of the list while parent_ is still set, so
    // there is nothing to erase.
    if (parent_ && !leftChildList_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    leftChildList_ = false;
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
    }
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        // Divides by the new parent's scale: a world scale of 6 under a parent of scale 2 becomes
        // a local scale of 3.
        localScale_ = parent_ ? DivideScale(worldScale, parent_->lossyScale()) : worldScale;
    }
    Engine::Get().Reparented(*gameObject_, wasActive);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) {
        t = t->parent_;
    }
    return *t;
}

Transform& Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        throw std::out_of_range("Transform child out of bounds");
    }
    return *children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        // Without a slash, substr(0, npos) takes the whole rest as the last segment. Names compare
        // exactly, and the first matching child wins, with no backtracking to a later one of the
        // same name.
        const std::string_view segment = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* child : current->children_) {
            if (child->gameObject_->name() == segment) {
                next = child;
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // An empty path never leaves this transform and so gives null. A trailing slash is ignored:
    // "a/" finds "a".
    return current == this ? nullptr : const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        return 0;
    }
    const auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        return;
    }
    auto& siblings = parent_->children_;
    // Removed before the index is applied, so the index counts the other siblings. In A, B, C,
    // moving A to 1 gives B, A, C.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    const int clamped = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + clamped, this);
}

void Transform::SetAsLastSibling() {
    // SetSiblingIndex clamps this to the end of the list.
    SetSiblingIndex(std::numeric_limits<int>::max());
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // Starts at this transform itself, which is why SetParent also refuses an object as its own
    // parent.
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

void Transform::DetachChildren() {
    while (!children_.empty()) {
        // SetParent takes the child out of children_, which ends the loop. Taking from the back
        // avoids shifting the remaining children.
        children_.back()->SetParent(nullptr, true);
    }
}

}  // namespace platform::engine
