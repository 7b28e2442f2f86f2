/*
 * Keeps one pointer to the current loading view and sends the static calls to it. Show, Update,
 * Hide and LoadScene go through Ensure, which makes a bare view when the slot is empty, while Init
 * builds the real view from a package and puts it in the slot. The slot does not own the view; the
 * engine object it is attached to does.
 */
#include "ui/framework/LoadingView.h"

#include <memory>
#include <stdexcept>

#include "ui/framework/FGUILoadingData.h"
#include "ui/framework/FGUILoadingView.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Process.h"
#include "platform/uikit/Component.h"
#include "platform/uikit/Package.h"

namespace {

// Returns the slot by reference, so callers both read and assign the current view through it.
ILoadingView*& Slot() {
    static ILoadingView* slot = nullptr;
    // A static local, so the reset callback is registered once, on first use. A reset only clears
    // the pointer and destroys no view.
    static const bool registered = [] {
        platform::engine::Process::OnReset([] { Slot() = nullptr; });
        return true;
    }();
    (void)registered;
    return slot;
}

ILoadingView& Ensure() {
    ILoadingView*& slot = Slot();
    if (slot == nullptr) {
        auto* host = platform::engine::GameObject::Create("LoadingView");
        // The host must outlive scene changes, because the slot keeps a plain pointer to the
        // component on it.
        platform::engine::Object::DontDestroyOnLoad(host);
        slot = host->AddComponent<FGUILoadingView>();
    }
    return *slot;
}

}  // namespace

ILoadingView* LoadingView::impl() {
    return Slot();
}

void LoadingView::SetImpl(ILoadingView* view) {
    Slot() = view;
}

void LoadingView::Init(const std::any& data) {
    // Throws std::bad_any_cast for any other type, before anything has been created or replaced.
    const auto& loading = std::any_cast<const FGUILoadingData&>(data);
    // One loading view for the whole program: a start-up run again (back to "Start") keeps it.
    if (auto* current = dynamic_cast<FGUILoadingView*>(Slot());
        current != nullptr && current->__view && !current->__view->isDisposed()) {
        return;
    }
    auto component = platform::uikit::Package::CreateObjectAs<platform::uikit::Component>(
        loading.packageName, loading.componentName);
    if (!component) {
        throw std::runtime_error("创建UI失败：" + loading.packageName);
    }
    // The engine object has to be reached before the next line moves `component` away and leaves
    // it null.
    auto* view = component->gameObject()->AddComponent<FGUILoadingView>();
    view->__view = std::move(component);
    // A bare view made before Init hands over its remembered Show.
    if (auto* bare = dynamic_cast<FGUILoadingView*>(Slot()); bare != nullptr && !bare->__view) {
        view->__isShowing = bare->__isShowing;
        platform::engine::Object::Destroy(bare->gameObject());
    }
    // Filled before Init runs, so a facade call made during Init reaches this view and does not
    // create a bare one.
    Slot() = view;
    view->Init(data);
}

void LoadingView::Show(int type) {
    Ensure().Show(type);
}

void LoadingView::Update(double progress, const std::optional<std::string>& msg,
                         const std::optional<std::string>& title) {
    Ensure().UpdateProgress(progress, msg, title);
}

void LoadingView::Hide(std::function<void()> callback) {
    Ensure().Hide(std::move(callback));
}

void LoadingView::LoadScene(const std::string& sceneName, std::function<void()> callback) {
    Ensure().LoadScene(sceneName, std::move(callback));
}
