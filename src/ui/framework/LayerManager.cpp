#include "ui/framework/LayerManager.h"

#include "ui/framework/FGUILayerManager.h"

#include "platform/engine/Process.h"

namespace {

std::unique_ptr<ILayerManager>& Slot() {
    static std::unique_ptr<ILayerManager> slot;
    static const bool registered = [] {
        platform::engine::Process::OnReset([] { Slot().reset(); });
        return true;
    }();
    (void)registered;
    return slot;
}

}  // namespace

ILayerManager& LayerManager::impl() {
    auto& slot = Slot();
    if (!slot) {
        slot = std::make_unique<FGUILayerManager>();
    }
    return *slot;
}

void LayerManager::SetImpl(std::unique_ptr<ILayerManager> impl) {
    Slot() = std::move(impl);
}

void LayerManager::Init(platform::uikit::Component& root, std::span<const std::string> layerIds) {
    impl().Init(root, layerIds);
}

ILayer* LayerManager::GetLayer(std::string_view key) {
    return impl().GetLayer(key);
}
