#pragma once

#include "app/GameComponents.h"
#include "app/GameScenes.h"
#include "battle/BattleRun.h"
#include "platform/assets/AssetStore.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Process.h"

namespace bench {

// A fresh process in the busy battle the scene benchmarks measure: map 3, level 20, the aim
// bot, six seconds in, when the first waves are out and fighting.
inline void EnterBusyBattle() {
    platform::engine::Process::Reset();
    platform::assets::AssetStore::SetRoot(WAVESHOT_ASSET_DIR);
    GameComponents::RegisterAll();
    GameScenes::RegisterAll();
    BattleRun::EnsureCatalogue();
    BattleRun::Setup setup;
    setup.map = "ChooseMapBtn3";
    setup.level = 20;
    setup.bot = "aim";
    BattleRun::Enter(setup);
    BattleRun::AttachBot(setup.bot);
    platform::engine::FrameLoop::RunFor(6.0);
}

}  // namespace bench
