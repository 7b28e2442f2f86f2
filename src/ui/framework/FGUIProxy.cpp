/*
 * Takes one screen from its key to a visible view and back. Init loads whatever package data is
 * missing and then builds the view and its mediator, either at once or when the load completes.
 * Show and Hide can arrive before that point; they then only record the request, and the build
 * step replays a pending Show. A ready screen first waits for its data holders to report in, then
 * goes onto its layer, and leaves it directly or after the last hide animation. The shared state
 * is _inited, _showing and two sets of progress counters, each reset before the work it counts
 * starts.
 */
#include "ui/framework/FGUIProxy.h"

#include <stdexcept>
#include <string>

#include "ui/framework/FGUIKey.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/ILayer.h"
#include "ui/framework/LayerManager.h"
#include "ui/framework/LoadingView.h"

#include "platform/assets/AssetStore.h"
#include "platform/engine/Color.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Trace.h"
#include "platform/uikit/Graph.h"
#include "platform/uikit/Package.h"
#include "platform/uikit/Root.h"
#include "platform/uikit/Transition.h"

using platform::assets::AssetPtr;
using platform::assets::AssetStore;
using platform::assets::AsyncOperationHandle;
using platform::assets::AsyncOperationStatus;
using platform::uikit::Component;
using platform::uikit::Package;
using platform::uikit::RelationType;
using platform::uikit::Root;

FGUIProxy::~FGUIProxy() {
    // A load still in flight must not call back into a proxy that is gone.
    if (__loader.IsValid()) {
        __loader.Completed().Remove(
            platform::assets::CompletedListener::Bind<&FGUIProxy::OnLoadCompleted>(this));
    }
}

// Casts the key once and caches the result. The reference cast throws std::bad_cast for a key of
// another type, and info must already be set.
const FGUIKey& FGUIProxy::__fguiInfo() {
    if (fguiInfo_ == nullptr) {
        fguiInfo_ = &dynamic_cast<const FGUIKey&>(*info);
    }
    return *fguiInfo_;
}

void FGUIProxy::Init(const UIKey& info) {
    GUIProxy::Init(info);
    const FGUIKey& key = __fguiInfo();
    std::vector<std::string> addresses;
    if (!Package::IsRegistered(key.packageName)) {
        addresses.push_back(key.packageName + "_fui.bytes");
    }
    // Textures are checked apart from the package: an unregistered package with three images, one
    // of them loaded, gives 1 + 2 = 3 addresses.
    for (const std::string& image : key.images) {
        if (!Package::IsTextureLoaded(image)) {
            addresses.push_back(image);
        }
    }
    // With nothing to load, the view is built inside this call, so a Show that follows Init finds
    // the screen ready.
    if (addresses.empty()) {
        __createChildren();
        return;
    }
    // Set before the load starts, because OnAssetLoaded divides by the total; it is at least 1
    // here, as an empty list has already returned.
    __loadIndex = 0;
    __loadTotal = static_cast<int>(addresses.size());
    __loader = AssetStore::LoadAssetsAsync(
        addresses, platform::assets::AssetCallback::Bind<&FGUIProxy::OnAssetLoaded>(this));
    __loader.Completed().Add(
        platform::assets::CompletedListener::Bind<&FGUIProxy::OnLoadCompleted>(this));
    if (key.needShowLoading) {
        LoadingView::Show(0);
    }
}

void FGUIProxy::OnAssetLoaded(const AssetPtr& /*asset*/) {
    ++__loadIndex;
    // The cast keeps the division fractional: the first of four assets reports 0.25, not 0.
    LoadingView::Update(static_cast<double>(__loadIndex) / __loadTotal);
}

void FGUIProxy::OnLoadCompleted(const AsyncOperationHandle& handle) {
    const FGUIKey& key = __fguiInfo();
    switch (handle.Status()) {
        case AsyncOperationStatus::Succeeded:
            // Only the listener goes here. The handle itself is kept until Destroy releases it.
            __loader.Completed().Remove(
                platform::assets::CompletedListener::Bind<&FGUIProxy::OnLoadCompleted>(this));
            Package::AddPackage(key.packageName, handle.Results());
            __createChildren();
            break;
        case AsyncOperationStatus::Failed:
            __loader.Completed().Remove(
                platform::assets::CompletedListener::Bind<&FGUIProxy::OnLoadCompleted>(this));
            throw std::runtime_error("加载" + key.packageName + "出错");
        default:
            platform::engine::Debug::Log(handle.ToString());
            break;
    }
}

void FGUIProxy::__createChildren() {
    const FGUIKey& key = __fguiInfo();
    std::shared_ptr<platform::uikit::Element> created =
        Package::CreateObject(key.ToolkitPackageName(), key.key);
    // Null both when nothing was created and when the created element is not a component, so one
    // check covers the two cases.
    auto component = std::dynamic_pointer_cast<Component>(created);
    if (!component) {
        throw std::runtime_error("创建UI失败：" + key.packageName);
    }
    _view = std::move(component);
    if (key.modal) {
        __createModal();
    }
    _inited = true;

    mediator = key.mediatorClass.create(*_view->gameObject());
    // The view and key are set, and data holders and sub views attached, before OnInit, so the
    // mediator's OnInit can already look them up. Sub views initialise after it.
    mediator->__view = _view.get();
    mediator->info = info;
    mediator->CreateDataBases();
    mediator->CreateSubLogicViews();
    mediator->OnInit();
    for (SubLogicView* view : mediator->SubLogicViews()) {
        view->OnInit(*mediator);
    }
    // Replays an open request made during loading, with its latest data. If Hide came in the
    // meantime, the screen is built but stays off its layer.
    if (_showing) {
        Show(_data);
    }
}

void FGUIProxy::__createModal() {
    const FGUIKey& key = __fguiInfo();
    Root& root = Root::inst();
    __modalView = std::make_shared<platform::uikit::Graph>();
    __modalView->SetSize(root.width(), root.height());
    __modalView->AddRelation(root, RelationType::Size);
    __modalView->DrawRect(0, platform::engine::Color::black(), platform::engine::Color::black());
    __modalView->SetAlpha(key.modalAlpha);
    if (key.modalClose) {
        // Closes through GUIManager rather than this proxy's Hide, so that the manager's record of
        // open screens is updated too.
        __modalView->onClick().Set([&key] { GUIManager::Call(key, false); });
    }
    // Index 0 places the backdrop behind the rest of the screen's content.
    _view->AddChildAt(__modalView, 0);
}

void FGUIProxy::Show(std::shared_ptr<ProxyData> data) {
    GUIProxy::Show(std::move(data));
    if (!_inited) {
        return;
    }
    const std::vector<DataBase*> holders = mediator->DataBases();
    if (holders.empty()) {
        __OnShow();
        return;
    }
    // Reset before the loop, and each listener is added before its holder's Init, so a holder that
    // reports during Init is still counted.
    __dataBaseIndex = 0;
    __dataBaseTotal = static_cast<int>(holders.size());
    for (DataBase* holder : holders) {
        holder->eventHandler.Add(EventDispatch::Listener::Bind<&FGUIProxy::OnDataBaseEvent>(this));
        holder->Init();
    }
}

void FGUIProxy::OnDataBaseEvent(const std::string& key, const std::any& /*currentValue*/,
                                const std::any& /*oldValue*/) {
    if (key != "event.init") {
        return;
    }
    ++__dataBaseIndex;
    if (__dataBaseIndex < __dataBaseTotal) {
        return;
    }
    // With three holders, the first two reports return above and the third gets here. Detaching
    // first keeps later events from showing the screen again.
    for (DataBase* holder : mediator->DataBases()) {
        holder->eventHandler.Remove(
            EventDispatch::Listener::Bind<&FGUIProxy::OnDataBaseEvent>(this));
    }
    __OnShow();
}

ILayer& FGUIProxy::Layer() const {
    ILayer* layer = LayerManager::GetLayer(info->layerId);
    if (layer == nullptr) {
        throw std::runtime_error("不存在：" + info->layerId + "层");
    }
    return *layer;
}

bool FGUIProxy::IsOnLayer() const {
    return _view && _view->parent() != nullptr &&
           dynamic_cast<ILayer*>(_view->parent()) == LayerManager::GetLayer(info->layerId);
}

void FGUIProxy::__OnShow() {
    ILayer& layer = Layer();
    layer.addChildToLayer(*_view);
    Root& root = Root::inst();
    _view->SetSize(root.width(), root.height());
    // The view is kept between openings, so the relation from an earlier one may still be there.
    if (!_view->HasRelation(root, RelationType::Size)) {
        _view->AddRelation(root, RelationType::Size);
    }
    const FGUIMediator::Animations animations = mediator->GetShowAnimation();
    if (!animations.empty()) {
        PlayAnimation(animations, true);
    } else if (!currentAnimations.empty() && !isShowAnimation) {
        // A reopen while hide animations still play: they must not take the screen away.
        PlayAnimation({}, true);
    }
    LoadingView::Hide();
    platform::engine::Trace::Record("screen.open", info->key);
    // Handed over before OnShow so that the mediator sees this opening's data there.
    mediator->_data = _data;
    mediator->OnShow();
    for (SubLogicView* view : mediator->SubLogicViews()) {
        view->OnShow();
    }
}

void FGUIProxy::Hide() {
    GUIProxy::Hide();
    if (!_inited) {
        return;
    }
    const FGUIMediator::Animations animations = mediator->GetHideAnimations();
    if (!animations.empty()) {
        // The view stays on its layer for now; AnimationPlayed calls OnHide once the last
        // transition ends.
        PlayAnimation(animations, false);
        return;
    }
    OnHide();
}

void FGUIProxy::OnHide() {
    ILayer& layer = Layer();
    // Removal does not dispose the view, so the next Show can reuse it.
    layer.removeChildFromLayer(*_view);
    platform::engine::Trace::Record("screen.close", info->key);
    mediator->OnHide();
    for (SubLogicView* view : mediator->SubLogicViews()) {
        view->OnHide();
    }
}

void FGUIProxy::PlayAnimation(const FGUIMediator::Animations& animations, bool isShowAnimation) {
    this->isShowAnimation = isShowAnimation;
    for (platform::uikit::Transition* running : currentAnimations) {
        running->Stop();
    }
    // The count and list are replaced before any Play, since a transition that ends at once calls
    // AnimationPlayed, which compares the two.
    animationIndex = 0;
    currentAnimations = animations;
    // Copied: a transition that completes at once may start another play request.
    const FGUIMediator::Animations playing = currentAnimations;
    for (platform::uikit::Transition* transition : playing) {
        transition->Play(
            platform::uikit::Transition::Callback::Bind<&FGUIProxy::AnimationPlayed>(this));
    }
}

void FGUIProxy::AnimationPlayed() {
    ++animationIndex;
    // With two hide transitions, the first completion gives 1 of 2 and does nothing; the second
    // removes the view. Show transitions are counted but trigger nothing.
    if (animationIndex == static_cast<int>(currentAnimations.size()) && !isShowAnimation) {
        OnHide();
    }
}

// The mediator and sub views get their OnDestroy first, while the view still exists. The mediator
// pointer is only cleared, not deleted, because the mediator lives on the view's engine object.
void FGUIProxy::Destroy() {
    if (mediator != nullptr) {
        mediator->OnDestroy();
        for (SubLogicView* view : mediator->SubLogicViews()) {
            view->OnDestroy();
        }
        mediator = nullptr;
    }
    if (__loader.IsValid()) {
        __loader.Completed().Remove(
            platform::assets::CompletedListener::Bind<&FGUIProxy::OnLoadCompleted>(this));
        __loader.Release();
        __loader = {};
    }
    if (__modalView) {
        __modalView->onClick().Clear();
        __modalView->Dispose();
        __modalView.reset();
    }
    if (_view) {
        _view->Dispose();
        _view.reset();
    }
    info = nullptr;
    fguiInfo_ = nullptr;
}
