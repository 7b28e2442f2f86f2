#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector3.h"

namespace platform::engine {
class GameObject;
}

namespace platform::fpskit {

// Reusable objects by slot number (projectiles, effects, decorations). A slot has a maker
// that builds one object; Spawn takes an idle object of the slot (or makes one), places it
// under the pool's object and activates it; Recycle deactivates it and keeps it for reuse.
class ObjectPool : public platform::engine::Behaviour {
public:
    static ObjectPool* instance;
    using Maker =
        std::function<platform::engine::GameObject*(platform::engine::GameObject& parent)>;

    void SetMaker(int slot, Maker maker);
    // Null when the slot has no maker.
    platform::engine::GameObject* Spawn(int slot, const platform::engine::Vector3& position,
                                        const platform::engine::Quaternion& rotation);
    void Recycle(int slot, platform::engine::GameObject* object);
    int idleCount(int slot) const;
    void Prewarm(int slot, int count);

    void Awake() override;
    void OnDestroy() override;

private:
    struct Slot {
        Maker maker;
        std::vector<platform::engine::GameObject*> idle;
    };
    std::vector<Slot> slots_;
};

}  // namespace platform::fpskit
