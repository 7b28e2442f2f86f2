#pragma once

#include <memory>
#include <vector>

#include "ui/framework/FGUIMediator.h"
#include "ui/framework/GUIProxy.h"

#include "platform/assets/AsyncOperationHandle.h"

namespace platform::uikit {
class Graph;
class Transition;
}  // namespace platform::uikit

class FGUIKey;
class ILayer;

// Loads a screen's package on first open, creates its view and mediator, puts the view on its
// layer and plays the show and hide animations.
class FGUIProxy : public GUIProxy {
public:
    ~FGUIProxy() override;

    void Init(const UIKey& info) override;
    void Show(std::shared_ptr<ProxyData> data) override;
    void Hide() override;
    void Destroy() override;

    // True while the view is a child of its layer.
    bool IsOnLayer() const;

    FGUIMediator* mediator = nullptr;
    platform::assets::AsyncOperationHandle __loader;
    int __loadIndex = 0;
    int __loadTotal = 0;
    std::shared_ptr<platform::uikit::Graph> __modalView;
    int __dataBaseIndex = 0;
    int __dataBaseTotal = 0;
    FGUIMediator::Animations currentAnimations;
    bool isShowAnimation = false;
    int animationIndex = 0;

private:
    const FGUIKey& __fguiInfo();
    ILayer& Layer() const;

    void OnAssetLoaded(const platform::assets::AssetPtr& asset);
    void OnLoadCompleted(const platform::assets::AsyncOperationHandle& handle);
    void __createChildren();
    void __createModal();
    void OnDataBaseEvent(const std::string& key, const std::any& currentValue,
                         const std::any& oldValue);
    void __OnShow();
    void OnHide();
    void PlayAnimation(const FGUIMediator::Animations& animations, bool isShowAnimation);
    void AnimationPlayed();

    const FGUIKey* fguiInfo_ = nullptr;
};
