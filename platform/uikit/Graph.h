#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/ObjectRef.h"
#include "platform/uikit/Element.h"
#include "platform/uikit/PackageData.h"

namespace platform::engine {
class GameObject;
}

namespace platform::uikit {

// A plain shape (a filled rectangle with an outline) or the host of an engine object (a 3D
// model or effect shown inside the UI).
class Graph : public Element {
public:
    Graph();

    // Draws a rectangle of the element's size.
    void DrawRect(float lineSize, const engine::Color& lineColor, const engine::Color& fillColor);
    void DrawEllipse(const engine::Color& fillColor);
    void Clear();
    GraphShape shape() const { return shape_; }
    float lineSize() const { return lineSize_; }
    const engine::Color& lineColor() const { return lineColor_; }
    const engine::Color& fillColor() const { return fillColor_; }

    // Shows `object` inside this element (null to empty it). The object is not owned: it stays
    // where the caller keeps it; null once it is destroyed.
    void SetNativeObject(engine::GameObject* object);
    engine::GameObject* nativeObject() const { return native_.get(); }

    void Dispose() override;

private:
    GraphShape shape_ = GraphShape::Empty;
    float lineSize_ = 0.0f;
    engine::Color lineColor_ = engine::Color::black();
    engine::Color fillColor_ = engine::Color::white();
    engine::ObjectRef<engine::GameObject> native_;
};

}  // namespace platform::uikit
