/*
 * Starts the game without a display: Prepare sets up content, language and registrations and
 * requests the first scene, and Launch then steps frames until the hall is open or the frame limit
 * is reached.
 */
#include "app/GameBoot.h"

#include "app/GameComponents.h"
#include "app/GameScenes.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/UINames.h"

#include "platform/assets/AssetStore.h"
#include "platform/engine/Application.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

void GameBoot::Prepare(const Options& options) {
    if (!options.assetRoot.empty()) {
        platform::assets::AssetStore::SetRoot(options.assetRoot);
    }
    platform::engine::Application::SetSystemLanguage(options.language);
    // Components and scenes are registered before LoadScene, which needs the scene name to be
    // known.
    GameComponents::RegisterAll();
    GameScenes::RegisterAll();
    platform::engine::SceneManager::LoadScene(GameScenes::kFirstScene);
}

GameBoot::Result GameBoot::Launch(const Options& options) {
    Prepare(options);
    // The frame counter is not reset here, so the difference gives this call's frames: from 100 to
    // 720 is 620.
    const long long before = platform::engine::FrameLoop::framesStepped();
    Result result;
    result.hallOpened = platform::engine::FrameLoop::RunUntil(&HallOpened, options.maxFrames);
    result.frames = static_cast<int>(platform::engine::FrameLoop::framesStepped() - before);
    result.gameTime = platform::engine::Time::timeAsDouble();
    return result;
}

bool GameBoot::HallOpened() {
    return GUIManager::isOpen(UINames::HALL_UI);
}
