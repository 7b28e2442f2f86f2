/*
 * Gives the scene flow one place that turns its requests into engine loads by scene name, and into
 * quitting. It keeps no record of the scene it asked for; a reload takes the name from the engine.
 */
#include "app/LoadingScenesManager.h"

#include <string>

#include "platform/engine/Application.h"
#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Process.h"
#include "platform/engine/SceneManager.h"
#include "platform/tween/SignalDispatcher.h"

using platform::engine::SceneManager;

LoadingScenesManager& LoadingScenesManager::GetInstance() {
    // Held by pointer so that a reset can destroy it and the next call makes a new one. A
    // reference kept across a reset is no longer valid.
    static std::unique_ptr<LoadingScenesManager> instance;
    static const bool registered = [] {
        platform::engine::Process::OnReset([] { instance.reset(); });
        return true;
    }();
    (void)registered;
    if (!instance) {
        instance.reset(new LoadingScenesManager());
    }
    return *instance;
}

void LoadingScenesManager::LoadStartScene() {
    SceneManager::LoadScene(s_StartScene);
}

void LoadingScenesManager::LoadMainScene() {
    SceneManager::LoadScene(kMainScene);
}

void LoadingScenesManager::LoadGameScene() {
    // This is "Menu", which holds the scene flow only; the lobby is LoadMainScene.
    SceneManager::LoadScene(s_MenuScene);
}

void LoadingScenesManager::ReloadNowScene() {
    // Copied: the active scene's name must outlive the load it asks for.
    const std::string name = SceneManager::GetActiveScene().name();
    SceneManager::LoadScene(name);
}

void LoadingScenesManager::OnGameMainMenu(const platform::tween::Signal& /*signal*/) {
    LoadStartScene();
}

void LoadingScenesManager::QuitGame() {
    platform::engine::Application::Quit();
}
