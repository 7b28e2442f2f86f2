#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/framework/FGUILoadingData.h"
#include "ui/framework/ILoadingView.h"

#include "platform/engine/Behaviour.h"
#include "platform/engine/Routine.h"

namespace platform::engine {
class AsyncOperation;
}
namespace platform::uikit {
class Component;
class MovieClip;
class ProgressBar;
class Text;
}  // namespace platform::uikit

class IBannerAds;

// The loading screen: progress bar, percentage, message line, a looping animation on the bar's
// leading edge and two promotion buttons. It also runs battle scene loads behind the bar.
class FGUILoadingView : public platform::engine::Behaviour, public ILoadingView {
public:
    void Init(const std::any& data) override;
    void Show(int type) override;
    void UpdateProgress(double progress, const std::optional<std::string>& msg,
                        const std::optional<std::string>& title) override;
    void Hide(std::function<void()> callback) override;
    void LoadScene(const std::string& sceneName, std::function<void()> callback) override;
    // Loads the selected map's battle scene, then hides the view and the banner.
    void StartLoadScene();

    bool IsOnLayer() const;

    FGUILoadingData __data;
    bool __isShowing = false;
    std::shared_ptr<platform::uikit::Component> __view;
    platform::uikit::ProgressBar* __barView = nullptr;
    platform::uikit::Text* __titleView = nullptr;
    platform::uikit::Text* __tipsView = nullptr;
    platform::uikit::MovieClip* mv = nullptr;
    float time = 0.0f;
    float _bannarShowTime = 5.0f;
    std::shared_ptr<platform::engine::AsyncOperation> async;

    // Settings: the store pages the two promotion buttons open.
    static std::string promotionStoreUrl1;
    static std::string promotionStoreUrl2;
    // Filled by the advertising layer; without it no banner shows.
    static IBannerAds* bannerAds;

private:
    void __createChildren();
    void SetupPromotionButton(const char* name, const std::string& icon, const std::string* url);
    platform::engine::Routine LoadSceneRoutine(std::string sceneName,
                                               std::function<void()> callback);
};
