#include "ui/framework/LoadingView.h"

#include "ui/framework/ILoadingView.h"

#include "platform/engine/Process.h"

namespace {

ILoadingView*& Slot() {
    static ILoadingView* slot = nullptr;
    static const bool registered = [] {
        platform::engine::Process::OnReset([] { Slot() = nullptr; });
        return true;
    }();
    (void)registered;
    return slot;
}

}  // namespace

void LoadingView::SetImpl(ILoadingView* view) {
    Slot() = view;
}

ILoadingView* LoadingView::impl() {
    return Slot();
}

void LoadingView::Init(const std::any& data) {
    if (auto* view = Slot()) {
        view->Init(data);
    }
}

void LoadingView::Show(int type) {
    if (auto* view = Slot()) {
        view->Show(type);
    }
}

void LoadingView::Update(double progress, const std::optional<std::string>& msg,
                         const std::optional<std::string>& title) {
    if (auto* view = Slot()) {
        view->UpdateProgress(progress, msg, title);
    }
}

void LoadingView::Hide(std::function<void()> callback) {
    if (auto* view = Slot()) {
        view->Hide(std::move(callback));
    }
}

void LoadingView::LoadScene(const std::string& sceneName, std::function<void()> callback) {
    if (auto* view = Slot()) {
        view->LoadScene(sceneName, std::move(callback));
    }
}
