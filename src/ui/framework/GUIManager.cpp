/*
 * Forwards the static screen calls to the single IGUIManager held by FacadeImpl; only the layer
 * setup goes to LayerManager instead.
 */
#include "ui/framework/GUIManager.h"

#include "ui/framework/FGUIManager.h"
#include "ui/framework/FacadeImpl.h"
#include "ui/framework/LayerManager.h"

using Impl = FacadeImpl<IGUIManager, FGUIManager>;

IGUIManager& GUIManager::impl() {
    return Impl::Get();
}

// Takes ownership and destroys the previous manager, so references from impl() end here. Passing
// null makes the next call create a new FGUIManager.
void GUIManager::SetImpl(std::unique_ptr<IGUIManager> impl) {
    Impl::Set(std::move(impl));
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
