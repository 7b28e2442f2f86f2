#pragma once

#include <span>
#include <string>
#include <string_view>

namespace platform::uikit {
class Component;
}

class ILayer;

class ILayerManager {
public:
    virtual ~ILayerManager() = default;
    virtual void Init(platform::uikit::Component& root, std::span<const std::string> layerIds) = 0;
    // Null for an id that does not exist.
    virtual ILayer* GetLayer(std::string_view id) = 0;
};
