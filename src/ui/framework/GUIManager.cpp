#include "ui/framework/GUIManager.h"

#include "ui/framework/FGUIManager.h"
#include "ui/framework/LayerManager.h"

#include "platform/engine/Process.h"

namespace {

std::unique_ptr<IGUIManager>& Slot() {
    static std::unique_ptr<IGUIManager> slot;
    static const bool registered = [] {
        platform::engine::Process::OnReset([] { Slot().reset(); });
        return true;
    }();
    (void)registered;
    return slot;
}

}  // namespace

IGUIManager& GUIManager::impl() {
    auto& slot = Slot();
    if (!slot) {
        slot = std::make_unique<FGUIManager>();
    }
    return *slot;
}

void GUIManager::SetImpl(std::unique_ptr<IGUIManager> impl) {
    Slot() = std::move(impl);
}

void GUIManager::InitLayer(platform::uikit::Component& root,
                           std::span<const std::string> layerIds) {
    LayerManager::Init(root, layerIds);
}

void GUIManager::Call(const UIKey& info, bool open) {
    impl().Call(info, open);
}

void GUIManager::Call(const UIKey& info, bool open, std::shared_ptr<ProxyData> data) {
    impl().Call(info, open, std::move(data));
}

void GUIManager::CloseAll(const std::vector<const UIKey*>& excludes) {
    impl().CloseAll(excludes);
}

bool GUIManager::isOpen(const UIKey& info) {
    return impl().IsOpen(info);
}
