/*
 * Loads a scene in the background while an image slides along as the progress bar, and shows the
 * banner while the window is enabled. The routine holds back the scene's activation until both the
 * load and the minimum show time are done.
 */
#include "app/LoadingGame.h"

#include <algorithm>

#include "ui/framework/FGUILoadingView.h"
#include "ui/framework/IBannerAds.h"

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"

using platform::engine::Time;
using platform::engine::ui::RectTransform;

void LoadingGame::OnEnable() {
    if (FGUILoadingView::bannerAds != nullptr) {
        FGUILoadingView::bannerAds->ShowBanner();
    }
}

void LoadingGame::OnDisable() {
    if (FGUILoadingView::bannerAds != nullptr) {
        FGUILoadingView::bannerAds->HideBanner();
    }
}

void LoadingGame::LoadScene(const std::string& sceneName) {
    StartRoutine(LoadSceneRoutine(sceneName));
}

void LoadingGame::PlaceBullet(float v) {
    // Without an image or its rectangle the bar is skipped, and the load runs on regardless.
    if (!_image_SliderContent) {
        return;
    }
    if (auto* rect = _image_SliderContent->GetComponent<RectTransform>()) {
        rect->SetAnchoredPosition({_bulletWidth * v, _bulletPositionY});
    }
}

// The name is taken by value because the routine can outlive the caller's string.
platform::engine::Routine LoadingGame::LoadSceneRoutine(std::string sceneName) {
    async = platform::engine::SceneManager::LoadSceneAsync(sceneName);
    if (!async) {
        co_return;
    }
    // Without this the new scene could take over before the minimum show time has passed.
    async->SetAllowSceneActivation(false);
    time = Time::time();
    if (_image_SliderContent) {
        _bulletPositionY = _image_SliderContent->transform().localPosition().y;
        if (auto* rect = _image_SliderContent->GetComponent<RectTransform>()) {
            _bulletWidth = rect->sizeDelta().x;
        }
    }
    PlaceBullet(0.0f);
    while (true) {
        const float elapsed = Time::time() - time;
        // Activation is still held back, so 0.9 counts as loaded.
        if (async->progress() >= 0.9f && elapsed >= _bannarShowTime) {
            co_await platform::engine::EndOfFrame{};
            PlaceBullet(1.0f);
            co_await platform::engine::WaitForSeconds{0.1f};
            async->SetAllowSceneActivation(true);
            co_return;
        }
        // Load progress is scaled by the share of show time gone: progress 0.6 after 2.5 of 5
        // seconds gives 0.6 * 0.5 = 0.3, an x of 666 * 0.3 = 199.8.
        PlaceBullet(async->progress() * std::clamp(elapsed / _bannarShowTime, 0.0f, 1.0f));
        co_await platform::engine::EndOfFrame{};
    }
}
