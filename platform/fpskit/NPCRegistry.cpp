/*
 * Keeps a list of characters without nulls or duplicates and tells the game's hook when one leaves
 * it.
 */
#include "platform/fpskit/NPCRegistry.h"

#include <algorithm>

#include "platform/fpskit/EnemyAI.h"
#include "platform/fpskit/KitHooks.h"

namespace platform::fpskit {

NPCRegistry* NPCRegistry::instance = nullptr;

void NPCRegistry::Awake() {
    instance = this;
}

void NPCRegistry::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

void NPCRegistry::Register(EnemyAI* npc) {
    if (npc == nullptr || std::find(npcs_.begin(), npcs_.end(), npc) != npcs_.end()) {
        return;
    }
    npcs_.push_back(npc);
}

void NPCRegistry::Unregister(EnemyAI* npc) {
    const auto found = std::find(npcs_.begin(), npcs_.end(), npc);
    if (found == npcs_.end()) {
        return;
    }
    // Erased before the hook runs, so the hook sees the list without this character, and a
    // repeated call for it stops at the return above.
    npcs_.erase(found);
    KitHooks& hooks = KitHooks::Get();
    if (hooks.npcLeft) {
        hooks.npcLeft(npc->faction);
    }
}

}  // namespace platform::fpskit
