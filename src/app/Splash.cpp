/*
 * Keeps the splash screen up while the next scene loads in the background. Awake() publishes the
 * instance and sees that the boot object exists. StartLoadScene() runs a routine that moves the
 * bar every frame and lets the scene activate once both the loading and the minimum time are done.
 */
#include "app/Splash.h"

#include <algorithm>

#include "app/LoadingOnces.h"

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Process.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"

using platform::engine::Time;
using platform::engine::ui::RectTransform;

Splash* Splash::instance = nullptr;

Splash::Splash() {
    // The static makes the registration run once, however many Splash objects are created; the
    // hook clears `instance` on a process reset.
    static const bool registered = [] {
        platform::engine::Process::OnReset([] { instance = nullptr; });
        return true;
    }();
    (void)registered;
}

Splash::~Splash() {
    // An older splash going away must not clear the pointer to a newer one.
    if (instance == this) {
        instance = nullptr;
    }
}

void Splash::Awake() {
    Time::SetTimeScale(1.0f);
    if (LoadingOnces::Instance == nullptr) {
        LoadingOnces::CreateBootObject();
    }
    instance = this;
}

void Splash::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

void Splash::StartLoadScene() {
    StartRoutine(LoadSceneRoutine());
}

void Splash::PlaceBullet(float v) {
    if (!_image_SliderContent) {
        return;
    }
    if (auto* rect = _image_SliderContent->GetComponent<RectTransform>()) {
        rect->SetAnchoredPosition({_bulletWidth * v, _bulletPositionY});
    }
}

platform::engine::Routine Splash::LoadSceneRoutine() {
    async = platform::engine::SceneManager::LoadSceneAsync(kNextScene);
    if (!async) {
        co_return;  // the engine has logged the missing scene
    }
    // Held back so that the scene cannot replace the splash before the bar has filled.
    async->SetAllowSceneActivation(false);
    time = Time::time();
    // Read before the first PlaceBullet(), which uses both values.
    if (_image_SliderContent) {
        _bulletPositionY = _image_SliderContent->transform().localPosition().y;
        if (auto* rect = _image_SliderContent->GetComponent<RectTransform>()) {
            _bulletWidth = rect->sizeDelta().x;
        }
    }
    PlaceBullet(0.0f);
    if (bottomGrid && LoadingOnces::Instance != nullptr) {
        LoadingOnces::Instance->screenWidth = bottomGrid->sizeDelta().x;
        LoadingOnces::Instance->screenHeight = bottomGrid->sizeDelta().y;
    }

    while (true) {
        const float elapsed = Time::time() - time;
        if (async->progress() >= 0.9f && elapsed >= _bannarShowTime) {
            co_await platform::engine::EndOfFrame{};
            PlaceBullet(1.0f);
            // Leaves the full bar in place for 0.1 seconds before the scene may take over.
            co_await platform::engine::WaitForSeconds{0.1f};
            async->SetAllowSceneActivation(true);
            co_return;
        }
        // Progress 0.9 after 2.5 of 5 seconds gives 0.9 * 0.5 = 0.45 of the bar. The clamp keeps
        // the time factor at 1 when loading outlasts the minimum time.
        PlaceBullet(async->progress() * std::clamp(elapsed / _bannarShowTime, 0.0f, 1.0f));
        co_await platform::engine::EndOfFrame{};
    }
}
