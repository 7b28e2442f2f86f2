#pragma once

#include <map>
#include <memory>
#include <string>

#include "ui/framework/FGUILayer.h"
#include "ui/framework/ILayerManager.h"

class FGUILayerManager : public ILayerManager {
public:
    // Creates one layer per id in array order, each the size of the root and following it.
    void Init(platform::uikit::Component& root, std::span<const std::string> layerIds) override;
    ILayer* GetLayer(std::string_view id) override;

    std::map<std::string, std::shared_ptr<FGUILayer>, std::less<>> layerMap;
    platform::uikit::Component* root = nullptr;
};
