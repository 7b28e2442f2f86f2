/*
 * Forwards the static layer calls to the one ILayerManager that FacadeImpl holds. Each call
 * fetches it again through impl(), so a manager given to SetImpl serves the calls that follow.
 */
#include "ui/framework/LayerManager.h"

#include "ui/framework/FGUILayerManager.h"
#include "ui/framework/FacadeImpl.h"

using Impl = FacadeImpl<ILayerManager, FGUILayerManager>;

ILayerManager& LayerManager::impl() {
    return Impl::Get();
}

void LayerManager::SetImpl(std::unique_ptr<ILayerManager> impl) {
    Impl::Set(std::move(impl));
}

void LayerManager::Init(platform::uikit::Component& root, std::span<const std::string> layerIds) {
    impl().Init(root, layerIds);
}

ILayer* LayerManager::GetLayer(std::string_view key) {
    return impl().GetLayer(key);
}
