#include "ui/framework/FGUILayerManager.h"

#include "platform/engine/GameObject.h"

void FGUILayerManager::Init(platform::uikit::Component& root,
                            std::span<const std::string> layerIds) {
    this->root = &root;
    for (const std::string& id : layerIds) {
        // Start-up runs again when the player comes back to "Start": a layer already on this
        // root keeps its screens instead of being shadowed by an empty copy.
        if (const auto found = layerMap.find(id);
            found != layerMap.end() && found->second->parent() == &root) {
            continue;
        }
        auto layer = std::make_shared<FGUILayer>();
        layer->SetName(id);
        layer->gameObject()->SetName(id);
        root.AddChild(layer);
        layerMap[id] = layer;
        layer->SetSize(root.width(), root.height());
        layer->AddRelation(root, platform::uikit::RelationType::Size);
    }
}

ILayer* FGUILayerManager::GetLayer(std::string_view id) {
    const auto found = layerMap.find(id);
    return found == layerMap.end() ? nullptr : found->second.get();
}
