#pragma once

#include "platform/engine/Behaviour.h"

namespace platform::tween {
struct Signal;
}

// The scene flow: turns the numbered signals of the settlement and the signal buttons into
// scene loads, quits and store pages, and watches the back key. At most one lives; a second
// one destroys itself when created and handles nothing.
class GameLogic : public platform::engine::Behaviour {
public:
    static constexpr const char* s_LoadingScene = "Loading";
    static constexpr const char* s_MenuScene = "Menu";
    // Not the loader's "Start": the scene whose back key quits.
    static constexpr const char* s_StartScene = "ab";
    static constexpr const char* kContainerName = "GameLogicContainer";

    // The live instance; null when none.
    static GameLogic* _logic;
    // The live instance, else one found in the scene, else a new one on a carrier object
    // named "GameLogicContainer".
    static GameLogic* Instance();

    GameLogic();
    ~GameLogic() override;

    void Awake() override;
    // Back key released: quits in "ab", goes back to "Start" from "Menu".
    void Update() override;
    void OnDestroy() override;

    // 5: reload the battle.
    void OnGameRestart(const platform::tween::Signal& signal);
    // 6: to the lobby scene, with the hall open.
    void GameFinshMaiMenuBtnClick(const platform::tween::Signal& signal);
    // 7
    void BackToStart(const platform::tween::Signal& signal);
    // 8: to the lobby scene, with the level screen open.
    void OnGameNext(const platform::tween::Signal& signal);
    // 13
    void OnGameStart(const platform::tween::Signal& signal);
    // 16
    void OnGameQuit(const platform::tween::Signal& signal);
    // 17: the developer's store page.
    void OnGameMore(const platform::tween::Signal& signal);
    // 18: this application's store page.
    void OnGameRate(const platform::tween::Signal& signal);

private:
    void Subscribe();
    void Unsubscribe();

    bool subscribed_ = false;
};
