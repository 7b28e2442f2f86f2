#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"

namespace platform::fpskit {

class EnemyAI;

// The live non-player characters, in the order they were registered. An NPC leaves when it
// dies (or is removed); each departure is reported through KitHooks::npcLeft with its faction.
class NPCRegistry : public platform::engine::Behaviour {
public:
    static NPCRegistry* instance;

    const std::vector<EnemyAI*>& Npcs() const { return npcs_; }
    void Register(EnemyAI* npc);
    // Reports the departure once; unknown NPCs are ignored.
    void Unregister(EnemyAI* npc);
    int count() const { return static_cast<int>(npcs_.size()); }

    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<EnemyAI*> npcs_;
};

}  // namespace platform::fpskit
