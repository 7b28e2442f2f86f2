#pragma once

#include "app/GameComponents.h"
#include "app/GameScenes.h"
#include "battle/BattleRun.h"

#include "platform/assets/AssetStore.h"

namespace battletest {

// The game's content, component types and scenes, without booting to the hall.
inline void PrepareBattles() {
    platform::assets::AssetStore::SetRoot(WAVESHOT_ASSET_DIR);
    GameComponents::RegisterAll();
    GameScenes::RegisterAll();
    BattleRun::EnsureCatalogue();
}

}  // namespace battletest
