/*
 * Shows a loading screen with progress bar, percentage, tips and promotion buttons, and drives
 * scene loads behind it. Init stores where the view belongs and binds its named children; a
 * missing child leaves a null pointer that later steps test. Show and Hide move the view on and
 * off its layer, and `__isShowing` remembers a request made before the view exists.
 * LoadSceneRoutine feeds UpdateProgress each frame and holds the new scene back until a minimum
 * display time has passed. Show and the routine share `time`, so a Show that puts the view on its
 * layer during a load restarts that wait.
 */
#include "ui/framework/FGUILoadingView.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>

#include "app/Global.h"
#include "save/GameConst.h"
#include "ui/framework/IBannerAds.h"
#include "ui/framework/ILayer.h"
#include "ui/framework/LayerManager.h"

#include "platform/assets/AssetStore.h"
#include "platform/engine/Application.h"
#include "platform/engine/AsyncOperation.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Component.h"
#include "platform/uikit/Graph.h"
#include "platform/uikit/ImageLoader.h"
#include "platform/uikit/MovieClip.h"
#include "platform/uikit/ProgressBar.h"
#include "platform/uikit/Root.h"
#include "platform/uikit/Text.h"

using platform::engine::Time;
using platform::uikit::Root;

std::string FGUILoadingView::promotionStoreUrl1 =
    "https://play.google.com/store/apps/details?id=com.waveshot.sniper";
std::string FGUILoadingView::promotionStoreUrl2 =
    "https://play.google.com/store/apps/details?id=com.waveshot.zombie";
// Null means no banner provider; both Show and StartLoadScene test for it.
IBannerAds* FGUILoadingView::bannerAds = nullptr;

namespace {

// The bar's travel in design units; the animation rides on its leading edge.
constexpr float kBarTravel = 849.0f;

// Turns an unknown layer id into an exception, so Show and Hide can use the result without a null
// test.
ILayer& LayerOf(const std::string& id) {
    ILayer* layer = LayerManager::GetLayer(id);
    if (layer == nullptr) {
        throw std::runtime_error("不存在：" + id + "层");
    }
    return *layer;
}

}  // namespace

void FGUILoadingView::Init(const std::any& data) {
    // The pointer form of any_cast gives null on another type instead of throwing, and `__data`
    // then keeps its earlier value.
    if (const auto* loading = std::any_cast<FGUILoadingData>(&data)) {
        __data = *loading;
    }
    __createChildren();
}

void FGUILoadingView::__createChildren() {
    if (!__view) {
        return;
    }
    __barView = dynamic_cast<platform::uikit::ProgressBar*>(__view->GetChild("progressBarLoading"));
    if (__barView != nullptr) {
        __barView->SetValue(0);
    }
    __titleView = dynamic_cast<platform::uikit::Text*>(__view->GetChild("Progresstxt"));
    if (__titleView != nullptr) {
        __titleView->SetText("0%");
    }
    __tipsView = dynamic_cast<platform::uikit::Text*>(__view->GetChild("tips"));

    SetupPromotionButton("Btn_Ad1", Global::IconPath + "icon105-2.png", &promotionStoreUrl1);
    SetupPromotionButton("Btn_Ad2", Global::IconPath + "icon99.png", &promotionStoreUrl2);

    const Root& root = Root::inst();
    // Compares the height at a design width of 1280 with 720 and only ever shrinks the buttons. A
    // 2400x1080 root gives 1080 / 1.875 = 576, so the scale is 0.8; a 1024x768 root gives 960 /
    // 720, capped at 1.
    const float s = (root.height() / (root.width() / 1280.0f)) / 720.0f;
    const float scale = s < 1.0f ? s : 1.0f;
    for (const char* name : {"Btn_Ad1", "Btn_Ad2"}) {
        if (platform::uikit::Element* button = __view->GetChild(name)) {
            button->SetScale(scale, scale);
        }
    }

    if (auto* effect = dynamic_cast<platform::uikit::Graph*>(__view->GetChild("effect"))) {
        auto handle =
            platform::assets::AssetStore::InstantiateAsync("Assets/Art/prefab/effect/Flame.prefab");
        // The prefab may arrive after the view is gone. The weak pointer tells the callback
        // whether the raw `effect` pointer can still be used, without keeping the element alive.
        std::weak_ptr<platform::uikit::Element> alive = effect->shared_from_this();
        handle.OnCompleted([effect, alive](const platform::assets::AsyncOperationHandle& h) {
            if (!alive.expired() && h.Instance() != nullptr) {
                effect->SetNativeObject(h.Instance());
            }
        });
    }

    mv = dynamic_cast<platform::uikit::MovieClip*>(__view->GetChild("MovieClip1"));
    if (mv != nullptr) {
        mv->SetPlaySettings(0, -1, 0, -1);
        mv->SetPlaying(true);
    }

    // Carries out a Show that came before the view existed. The type asked for then is not kept,
    // so the view opens with type 0.
    if (__isShowing) {
        Show(0);
    }
}

void FGUILoadingView::SetupPromotionButton(const char* name, const std::string& icon,
                                           const std::string* url) {
    auto* button = dynamic_cast<platform::uikit::Component*>(__view->GetChild(name));
    if (button == nullptr) {
        return;
    }
    if (auto* loader = dynamic_cast<platform::uikit::ImageLoader*>(button->GetChild("Ad_icon"))) {
        loader->SetAddressMode(true);
        loader->SetUrl(icon);
    }
    // Captures the address of the string, not its text, so a later change of the static url takes
    // effect on the next click. The string has to outlive the button.
    button->onClick().Set([url] { platform::engine::Application::OpenURL(*url); });
}

bool FGUILoadingView::IsOnLayer() const {
    return __view && __view->parent() != nullptr;
}

void FGUILoadingView::Show(int type) {
    // Set before the early return, so that __createChildren can see the pending request. When the
    // view is already on a layer, a second Show changes neither its type nor its progress.
    __isShowing = true;
    if (!__view || IsOnLayer()) {
        return;
    }
    time = Time::time();
    ILayer& layer = LayerOf(__data.layerId);
    Root& root = Root::inst();
    __view->SetSize(root.width(), root.height());
    if (!__view->HasRelation(root, platform::uikit::RelationType::Size)) {
        __view->AddRelation(root, platform::uikit::RelationType::Size);
    }
    layer.addChildToLayer(*__view);
    if (platform::uikit::Controller* c1 = __view->GetController("c1")) {
        c1->SetSelectedIndex(type);
        // Page 2 replaces page 1 only when a banner is ready to be shown.
        if (type == 1 && bannerAds != nullptr && bannerAds->IsBannerLoaded()) {
            c1->SetSelectedIndex(2);
            bannerAds->ShowBanner();
        }
    }
    if (__barView != nullptr) {
        __barView->SetValue(0);
    }
    if (__titleView != nullptr) {
        __titleView->SetText("0%");
    }
}

void FGUILoadingView::UpdateProgress(double progress, const std::optional<std::string>& msg,
                                     const std::optional<std::string>& title) {
    if (!__view) {
        return;
    }
    // A negative progress leaves bar, percentage and animation alone, so a caller can change only
    // the title or the tip.
    if (progress >= 0 && __barView != nullptr) {
        const double value = progress * 100;
        __barView->SetValue(value);
        if (__titleView != nullptr) {
            // The cast drops the fraction: 0.999 shows "99%", and "100%" appears only at 1.
            __titleView->SetText(std::to_string(static_cast<long long>(value)) + "%");
        }
        if (mv != nullptr) {
            // At progress 0.5 the animation stands 8 + 424.5 = 432.5 units right of the bar's left
            // edge.
            mv->SetXY(__barView->x() + 8 + static_cast<float>(progress) * kBarTravel,
                      __barView->y() + __barView->height() * 0.5f);
        }
    }
    if (title && __titleView != nullptr) {
        // With a bar, the title text replaces the percentage just written. Without one, the title
        // only asks for a percentage and its own text is not shown.
        if (__barView != nullptr) {
            __titleView->SetText(*title);
        } else if (progress >= 0) {
            // Untruncated, in the single precision the game's progress has: the shortest
            // decimal that reads back as the same float (0.555 gives "55.5%"), never in
            // exponent form.
            const float value =
                static_cast<float>(std::min(progress, double{std::numeric_limits<float>::max()})) *
                100.0f;
            char percent[64];
            // One byte of the buffer is held back for the percent sign written at `written.ptr`.
            const auto written = std::to_chars(percent, percent + sizeof percent - 1, value,
                                               std::chars_format::fixed);
            *written.ptr = '%';
            __titleView->SetText(std::string(percent, written.ptr + 1));
        }
    }
    if (msg && __tipsView != nullptr) {
        __tipsView->SetText(*msg);
    }
}

void FGUILoadingView::Hide(std::function<void()> callback) {
    // Cleared even when the view is not on a layer, which cancels a pending Show. In that case
    // `callback` is not called.
    __isShowing = false;
    if (!IsOnLayer()) {
        return;
    }
    LayerOf(__data.layerId).removeChildFromLayer(*__view);
    if (callback) {
        callback();
    }
}

void FGUILoadingView::LoadScene(const std::string& sceneName, std::function<void()> callback) {
    StartRoutine(LoadSceneRoutine(sceneName, std::move(callback)));
}

void FGUILoadingView::StartLoadScene() {
    LoadScene(GameConst::GetInstance().GetSceneName(), [this] {
        Hide(nullptr);
        if (bannerAds != nullptr) {
            bannerAds->HideBanner();
        }
    });
}

// The name and callback are taken by value because the coroutine outlives the call that started
// it; references could dangle after the first suspension.
platform::engine::Routine FGUILoadingView::LoadSceneRoutine(std::string sceneName,
                                                            std::function<void()> callback) {
    time = Time::time();
    async = platform::engine::SceneManager::LoadSceneAsync(sceneName);
    UpdateProgress(0, std::nullopt, std::nullopt);
    if (!async) {
        co_return;
    }
    async->SetAllowSceneActivation(false);
    // Both conditions have to end: the load must report 0.9 and the minimum time must have passed,
    // so a fast load still keeps the screen up.
    while (async->progress() < 0.9f || Time::time() - time < _bannarShowTime) {
        const float fraction = std::clamp((Time::time() - time) / _bannarShowTime, 0.0f, 1.0f);
        // Scaling by elapsed time keeps a fast load from filling the bar at once: a reported 0.9
        // halfway through the minimum time shows as 45%.
        UpdateProgress(async->progress() * fraction, std::nullopt, std::nullopt);
        co_await platform::engine::NextFrame{};
    }
    co_await platform::engine::EndOfFrame{};
    UpdateProgress(1, std::nullopt, std::nullopt);
    // Leaves the full bar visible briefly before the new scene may take over.
    co_await platform::engine::WaitForSeconds{0.1f};
    async->SetAllowSceneActivation(true);
    if (callback) {
        // Runs once activation is allowed, which does not mean that the scene is already active.
        // It is not reached when no load operation was returned.
        callback();
    }
}
