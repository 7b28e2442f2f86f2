#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Vector3.h"
#include "platform/fpskit/EnemyTemplate.h"

namespace platform::engine {
class GameObject;
}

namespace platform::fpskit {

class EnemyAI;

// Enemy objects, made once and reused: Spawn takes an idle one (making one only when all are
// in use), fills it from the template and places it; a dead enemy's body stays for
// kCorpseSeconds, then its object goes back to the pool.
//
// Enemy object layout: "<template name>" (EnemyAI, CharacterDamage, a kinematic rigid body) >
// "Body" (sphere collider on "NPC", BodyPart), "Head" (sphere collider on "NPC", BodyPart head),
// "AimTarget" (trigger sphere on "TargetAim").
class EnemyPool : public platform::engine::Behaviour {
public:
    static constexpr float kCorpseSeconds = 3.0f;

    // Makes `count` idle enemies ahead of time.
    void Prewarm(int count);
    EnemyAI* Spawn(const EnemyTemplate& def, const platform::engine::Vector3& position);
    // Every enemy object, in use or not, in making order.
    const std::vector<EnemyAI*>& All() const { return all_; }
    int idleCount() const;

    // Recycles bodies whose time is up (FpsWorld).
    void Tick(float now);

private:
    EnemyAI* Make();
    std::vector<EnemyAI*> all_;
    std::vector<bool> inUse_;
};

}  // namespace platform::fpskit
