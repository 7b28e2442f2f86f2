#include "ui/framework/FGUILayerManager.h"

#include "platform/engine/GameObject.h"

void FGUILayerManager::Init(platform::uikit::Component& root,
                            std::span<const std::string> layerIds) {
    this->root = &root;
    for (const std::string& id : layerIds) {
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
