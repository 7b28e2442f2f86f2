#pragma once

#include <string_view>

#include "ui/framework/ILayer.h"

#include "platform/uikit/Component.h"

// A layer is a plain container under the root; its engine object bears the layer id as name.
class FGUILayer : public platform::uikit::Component, public ILayer {
public:
    void addChildToLayer(platform::uikit::Element& child) override;
    void removeChildFromLayer(platform::uikit::Element& child) override;
    void removeChildrenFromLayer() override;
    platform::uikit::Element* getChildByKey(std::string_view key) override;
    void destory() override;
};
