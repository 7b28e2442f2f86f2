#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector3.h"

namespace platform::engine {

class GameObject;

enum class Space { World, Self };

// Position, rotation and scale of a GameObject relative to its parent, and the object's place
// in the hierarchy (parent and ordered children). World values compose through the parents.
class Transform {
public:
    explicit Transform(GameObject& owner) : gameObject_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *gameObject_; }
    std::string_view name() const;

    // [SECTION] Local values
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& position) { localPosition_ = position; }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& rotation) { localRotation_ = rotation.normalized(); }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& degrees) {
        localRotation_ = Quaternion::Euler(degrees);
    }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& scale) { localScale_ = scale; }
    void SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    // [SECTION] World values
    Vector3 position() const;
    void SetPosition(const Vector3& position);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& rotation);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    // Product of the scales up the hierarchy (exact without rotated non-uniform parents).
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    void Translate(const Vector3& translation, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    // Turns forward towards a world point; nothing happens when the point is this position.
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up());
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up()) {
        LookAt(target.position(), worldUp);
    }

    // Local point -> world point, and back.
    Vector3 TransformPoint(const Vector3& point) const;
    Vector3 InverseTransformPoint(const Vector3& point) const;
    // Directions are only rotated.
    Vector3 TransformDirection(const Vector3& direction) const { return rotation() * direction; }
    Vector3 InverseTransformDirection(const Vector3& direction) const {
        return Quaternion::Inverse(rotation()) * direction;
    }

    // [SECTION] Hierarchy
    Transform* parent() const { return parent_; }
    // Null makes this a root. With worldPositionStays the world position, rotation and
    // (approximately) scale are kept; otherwise the local values are. Logs an error and does
    // nothing when `parent` is this object or one of its descendants.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const { return static_cast<int>(children_.size()); }
    // Throws std::out_of_range("Transform child out of bounds").
    Transform& GetChild(int index) const;
    // A direct child by name, or a path of names separated by '/'; null when absent.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // True for this transform itself and for any of its descendants of `ancestor`.
    bool IsChildOf(const Transform& ancestor) const;
    void DetachChildren();

    const std::vector<Transform*>& children() const { return children_; }

private:
    friend class GameObject;
    friend class Engine;

    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    // Destruction batches: this object is queued in the running batch; it has already left its
    // parent's child list (still naming its parent until it is destroyed); children of this
    // object left its list that way.
    bool batched_ = false;
    bool leftChildList_ = false;
    bool lostChildren_ = false;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1.0f, 1.0f, 1.0f};
};

}  // namespace platform::engine
