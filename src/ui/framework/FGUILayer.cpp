/*
 * Forwards the layer interface to the toolkit container underneath; a key is matched against child
 * ids, and destory detaches the layer before emptying it.
 */
#include "ui/framework/FGUILayer.h"

void FGUILayer::addChildToLayer(platform::uikit::Element& child) {
    AddChild(child);
}

void FGUILayer::removeChildFromLayer(platform::uikit::Element& child) {
    RemoveChild(&child);
}

void FGUILayer::removeChildrenFromLayer() {
    RemoveChildren();
}

platform::uikit::Element* FGUILayer::getChildByKey(std::string_view key) {
    return GetChildById(key);
}

void FGUILayer::destory() {
    RemoveFromParent();
    RemoveChildren();
}
