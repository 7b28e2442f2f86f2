#pragma once

#include <cstddef>
#include <memory>

#include "platform/engine/Object.h"

namespace platform::engine {

// A weak reference to a GameObject or Behaviour that reads null once the object is destroyed.
// Keep one instead of a raw pointer wherever the object may go away first.
template <typename T>
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}  // NOLINT: implicit like a pointer
    ObjectRef(T* object)          // NOLINT: implicit like a pointer
        : object_(object), life_(object ? object->Life() : nullptr) {}
    ObjectRef(T& object) : ObjectRef(&object) {}  // NOLINT

    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ObjectRef(const ObjectRef<U>& other)  // NOLINT
        : ObjectRef(other.get()) {}

    // Null when empty or destroyed.
    T* get() const { return life_ && life_->alive ? object_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }  // NOLINT: reads like the pointer it replaces

    void reset() {
        object_ = nullptr;
        life_.reset();
    }

    friend bool operator==(const ObjectRef& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.get() == b.get(); }

private:
    T* object_ = nullptr;
    std::shared_ptr<const ObjectLife> life_;
};

}  // namespace platform::engine
