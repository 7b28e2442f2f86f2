#pragma once

#include <string_view>

namespace platform::uikit {
class Element;
}

// One stacked layer of screens.
class ILayer {
public:
    virtual ~ILayer() = default;
    // Appends on top; a child already in the layer moves to the top.
    virtual void addChildToLayer(platform::uikit::Element& child) = 0;
    // Removes without disposing.
    virtual void removeChildFromLayer(platform::uikit::Element& child) = 0;
    virtual void removeChildrenFromLayer() = 0;
    virtual platform::uikit::Element* getChildByKey(std::string_view key) = 0;
    virtual void destory() = 0;
};
