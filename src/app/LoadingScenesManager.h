#pragma once

#include <functional>
#include <memory>

namespace platform::engine {
class AsyncOperation;
}
namespace platform::tween {
struct Signal;
}

// The named scene loads of the flow. Every load is immediate and replaces the open scenes; a
// name the build has no scene for is reported by the engine.
class LoadingScenesManager {
public:
    static constexpr const char* s_LoadingScene = "Loading";
    static constexpr const char* s_MenuScene = "Menu";
    static constexpr const char* s_StartScene = "Start";
    static constexpr const char* kMainScene = "Main";

    // Made on first use; a process reset drops it.
    static LoadingScenesManager& GetInstance();

    void LoadStartScene();
    // The lobby scene the battle returns to.
    void LoadMainScene();
    void LoadGameScene();
    // Loads the active scene again, by its name.
    void ReloadNowScene();
    void OnGameMainMenu(const platform::tween::Signal& signal);
    void QuitGame();

    std::shared_ptr<platform::engine::AsyncOperation> newao;
    std::function<void()> asyncLoadCompleteCallBack;

private:
    LoadingScenesManager() = default;
};
