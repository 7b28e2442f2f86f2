#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "ui/framework/ILayerManager.h"

// Static facade of the layers; an FGUILayerManager is made on first use.
class LayerManager {
public:
    static ILayerManager& impl();
    static void SetImpl(std::unique_ptr<ILayerManager> impl);

    static void Init(platform::uikit::Component& root, std::span<const std::string> layerIds);
    static ILayer* GetLayer(std::string_view key);
};
