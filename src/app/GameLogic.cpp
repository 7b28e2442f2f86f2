/*
 * Turns numbered signals and the back key into scene loads, quitting and store pages. An instance
 * claims the static `_logic` slot in Awake and subscribes there; OnDestroy and the destructor both
 * undo this. A handler that ends a battle first leaves flags on the boot object, then asks
 * LoadingScenesManager for the scene, and may then call up a screen through GUIManager. The
 * handlers ignore the signal they are given.
 */
#include "app/GameLogic.h"

#include <string>

#include "app/GameConfig.h"
#include "app/LoadingOnces.h"
#include "app/LoadingScenesManager.h"
#include "core/events/Events.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/UINames.h"

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Process.h"
#include "platform/engine/SceneManager.h"
#include "platform/tween/SignalDispatcher.h"

using platform::tween::Signal;
using platform::tween::SignalDispatcher;
using platform::tween::SignalHandler;

GameLogic* GameLogic::_logic = nullptr;

namespace {

// Unsubscribe builds its handlers again with this instead of keeping the ones it subscribed, so
// removal depends on two binds of the same method and object comparing equal.
template <void (GameLogic::*Handler)(const Signal&)>
SignalHandler HandlerOf(GameLogic* logic) {
    return SignalHandler::Bind<Handler>(logic);
}

// The eight handlers with their numbers, in subscription order.
template <typename F>
void ForEachHandler(GameLogic* logic, F&& apply) {
    // Subscribe and Unsubscribe both walk this list, so an entry added here is also removed when
    // the instance goes.
    apply(Events::GAMERESTART, HandlerOf<&GameLogic::OnGameRestart>(logic));
    apply(Events::MAINMENU, HandlerOf<&GameLogic::GameFinshMaiMenuBtnClick>(logic));
    apply(Events::BACKTOSTART, HandlerOf<&GameLogic::BackToStart>(logic));
    apply(Events::GAMENEXT, HandlerOf<&GameLogic::OnGameNext>(logic));
    apply(Events::GAMESTART, HandlerOf<&GameLogic::OnGameStart>(logic));
    apply(Events::GAMEQUIT, HandlerOf<&GameLogic::OnGameQuit>(logic));
    apply(Events::GAMEMORE, HandlerOf<&GameLogic::OnGameMore>(logic));
    apply(Events::GAMERATE, HandlerOf<&GameLogic::OnGameRate>(logic));
}

// The flag sits on the boot object because that survives the scene load that follows. Without a
// boot object the load still goes ahead and only the flag is lost.
void MarkShowAdsFromSettlement() {
    if (LoadingOnces::Instance != nullptr) {
        LoadingOnces::Instance->isShowAdsFromSettlement = true;
    }
}

}  // namespace

// The static initialiser runs once, so only the first construction registers the reset hook,
// however many instances follow.
GameLogic::GameLogic() {
    static const bool registered = [] {
        platform::engine::Process::OnReset([] { _logic = nullptr; });
        return true;
    }();
    (void)registered;
}

// Repeats the cleanup of OnDestroy for an instance that goes without that call. After OnDestroy it
// does nothing, as `subscribed_` is already false.
GameLogic::~GameLogic() {
    Unsubscribe();
    if (_logic == this) {
        _logic = nullptr;
    }
}

// Neither fallback writes `_logic` here; the slot is filled by Awake of the instance that is found
// or made.
GameLogic* GameLogic::Instance() {
    if (_logic != nullptr) {
        return _logic;
    }
    if (auto* found = FindObjectOfType<GameLogic>()) {
        return found;
    }
    auto* carrier = platform::engine::GameObject::Create(kContainerName);
    return carrier->AddComponent<GameLogic>();
}

void GameLogic::Awake() {
    if (_logic != nullptr && _logic != this) {
        // Disabled too, so it reads no back key before it is gone at the end of the frame.
        SetEnabled(false);
        // Removes this component only, not the object that carries it. Returning before Subscribe
        // keeps a signal from being handled twice.
        Destroy(this);
        return;
    }
    _logic = this;
    Subscribe();
}

void GameLogic::OnDestroy() {
    Unsubscribe();
    // A refused duplicate is destroyed too, so the slot is cleared only by the instance that holds
    // it.
    if (_logic == this) {
        _logic = nullptr;
    }
}

void GameLogic::Subscribe() {
    if (subscribed_) {
        return;
    }
    // The flag pairs the two calls: a second Subscribe would otherwise add every handler again.
    subscribed_ = true;
    ForEachHandler(this, [](Events number, SignalHandler handler) {
        SignalDispatcher::Subscribe(number, std::move(handler));
    });
}

void GameLogic::Unsubscribe() {
    if (!subscribed_) {
        return;
    }
    subscribed_ = false;
    ForEachHandler(this, [](Events number, const SignalHandler& handler) {
        SignalDispatcher::Unsubscribe(number, handler);
    });
}

void GameLogic::Update() {
    // Acts on release of the key, and only in the instance that holds the slot.
    if (_logic != this || !platform::engine::Input::GetKeyUp(platform::engine::KeyCode::Escape)) {
        return;
    }
    // The scene is a value: keep its name, not a reference into it.
    const std::string scene = platform::engine::SceneManager::GetActiveScene().name();
    if (scene == s_StartScene) {
        LoadingScenesManager::GetInstance().QuitGame();
    } else if (scene == s_MenuScene) {
        // The handler is called directly with a signal made on the spot, so other subscribers to
        // this number are not told.
        BackToStart(Signal{static_cast<int>(Events::BACKTOSTART), {}});
    }
    // "Loading" and every other scene: the screens there handle the back key themselves.
}

void GameLogic::OnGameRestart(const Signal& /*signal*/) {
    MarkShowAdsFromSettlement();
    LoadingScenesManager::GetInstance().ReloadNowScene();
}

void GameLogic::GameFinshMaiMenuBtnClick(const Signal& /*signal*/) {
    MarkShowAdsFromSettlement();
    LoadingScenesManager::GetInstance().LoadMainScene();
    // The screens live on the UI root and not in "Main", so the hall is asked for here; the
    // scene's builder opens none.
    GUIManager::Call(UINames::HALL_UI, true);
}

void GameLogic::BackToStart(const Signal& /*signal*/) {
    LoadingScenesManager::GetInstance().LoadStartScene();
}

void GameLogic::OnGameNext(const Signal& /*signal*/) {
    MarkShowAdsFromSettlement();
    // Set before the load is requested, like the settlement flag.
    if (LoadingOnces::Instance != nullptr) {
        LoadingOnces::Instance->isToNextLevel = true;
    }
    LoadingScenesManager::GetInstance().LoadMainScene();
    GUIManager::Call(UINames::MAPSMALL_UI, true);
}

// The same load as BackToStart: "Start" brings a new Main, which runs the start-up again.
void GameLogic::OnGameStart(const Signal& /*signal*/) {
    LoadingScenesManager::GetInstance().LoadStartScene();
}

void GameLogic::OnGameQuit(const Signal& /*signal*/) {
    LoadingScenesManager::GetInstance().QuitGame();
}

void GameLogic::OnGameMore(const Signal& /*signal*/) {
    platform::engine::Application::OpenURL(GameConfig::DeveloperPage());
}

void GameLogic::OnGameRate(const Signal& /*signal*/) {
    platform::engine::Application::OpenURL(GameConfig::RatingPage());
}
