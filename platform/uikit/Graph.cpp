/*
 * Records which shape a graph shows, its line and colours, and the engine object it hosts; each
 * draw call replaces the shape before it.
 */
#include "platform/uikit/Graph.h"

#include "platform/engine/GameObject.h"

namespace platform::uikit {

Graph::Graph() : Element(ElementKind::Graph) {}

void Graph::DrawRect(float lineSize, const engine::Color& lineColor,
                     const engine::Color& fillColor) {
    shape_ = GraphShape::Rect;
    lineSize_ = lineSize < 0.0f ? 0.0f : lineSize;
    lineColor_ = lineColor;
    fillColor_ = fillColor;
}

void Graph::DrawEllipse(const engine::Color& fillColor) {
    shape_ = GraphShape::Ellipse;
    lineSize_ = 0.0f;
    fillColor_ = fillColor;
}

// Colours keep their last values, as does the hosted object.
void Graph::Clear() {
    shape_ = GraphShape::Empty;
    lineSize_ = 0.0f;
}

void Graph::SetNativeObject(engine::GameObject* object) {
    native_ = object;
}

// Drops the reference without destroying the hosted object.
void Graph::Dispose() {
    if (isDisposed()) {
        return;
    }
    native_.reset();
    Element::Dispose();
}

}  // namespace platform::uikit
