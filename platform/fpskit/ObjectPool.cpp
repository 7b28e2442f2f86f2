/*
 * Lends out game objects by slot number: Spawn reuses an idle object or has the slot's maker build
 * one, and Recycle takes it back. Objects out on loan are not tracked, so the caller must return
 * each one under the slot it came from. Idle objects are kept inactive under the pool's own
 * object.
 */
#include "platform/fpskit/ObjectPool.h"

#include "platform/engine/GameObject.h"

namespace platform::fpskit {

using platform::engine::GameObject;

ObjectPool* ObjectPool::instance = nullptr;

void ObjectPool::Awake() {
    instance = this;
}

void ObjectPool::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

void ObjectPool::SetMaker(int slot, Maker maker) {
    if (slot < 0) {
        return;
    }
    // Slots grow on demand; lower ones added on the way have no maker, and Spawn returns null for
    // them until they get one or an object is recycled there.
    if (static_cast<int>(slots_.size()) <= slot) {
        slots_.resize(static_cast<std::size_t>(slot) + 1);
    }
    slots_[static_cast<std::size_t>(slot)].maker = std::move(maker);
}

GameObject* ObjectPool::Spawn(int slot, const platform::engine::Vector3& position,
                              const platform::engine::Quaternion& rotation) {
    if (slot < 0 || slot >= static_cast<int>(slots_.size())) {
        return nullptr;
    }
    Slot& s = slots_[static_cast<std::size_t>(slot)];
    GameObject* object = nullptr;
    // Takes the object returned last, discarding any destroyed while idle.
    while (!s.idle.empty() && object == nullptr) {
        object = s.idle.back();
        s.idle.pop_back();
        if (!object->IsAlive() || object->IsDestroyQueued()) {
            object = nullptr;
        }
    }
    if (object == nullptr) {
        if (!s.maker) {
            return nullptr;
        }
        object = s.maker(gameObject());
        if (object == nullptr) {
            return nullptr;
        }
        object->SetActive(false);
        object->SetParent(&gameObject(), false);
    }
    // Placed while still inactive, so that activation happens at the new position.
    object->transform().SetPositionAndRotation(position, rotation);
    object->SetActive(true);
    return object;
}

void ObjectPool::Recycle(int slot, GameObject* object) {
    if (object == nullptr || slot < 0) {
        return;
    }
    if (static_cast<int>(slots_.size()) <= slot) {
        slots_.resize(static_cast<std::size_t>(slot) + 1);
    }
    object->SetActive(false);
    object->SetParent(&gameObject(), true);
    auto& idle = slots_[static_cast<std::size_t>(slot)].idle;
    // A second return of the same object must not list it twice, or two later spawns would share
    // it.
    for (GameObject* o : idle) {
        if (o == object) {
            return;
        }
    }
    idle.push_back(object);
}

int ObjectPool::idleCount(int slot) const {
    return slot >= 0 && slot < static_cast<int>(slots_.size())
               ? static_cast<int>(slots_[static_cast<std::size_t>(slot)].idle.size())
               : 0;
}

void ObjectPool::Prewarm(int slot, int count) {
    if (slot < 0 || slot >= static_cast<int>(slots_.size())) {
        return;
    }
    Slot& s = slots_[static_cast<std::size_t>(slot)];
    // Tops up the idle list: with 2 idle and a count of 5 it makes 3.
    while (static_cast<int>(s.idle.size()) < count && s.maker) {
        GameObject* object = s.maker(gameObject());
        if (object == nullptr) {
            return;
        }
        object->SetActive(false);
        object->SetParent(&gameObject(), false);
        s.idle.push_back(object);
    }
}

}  // namespace platform::fpskit
