#pragma once

#include "platform/engine/Vector2.h"
#include "platform/render/Rect.h"
#include "platform/touch/TouchRect.h"

namespace platform::engine {
class GameObject;
namespace ui {
class Button;
}
}  // namespace platform::engine

namespace window {

// Where the engine's own UI (the battle HUD and its panels) sits on the stage, in design units
// from the stage's top-left corner, y down, as the toolkit's elements are. The engine's canvas is
// the design size with its origin in the middle and y up: an object with a rectangle sits at its
// anchored position from the middle of its parent's box (pivot in its middle), sized by its size
// times its scale; an object without one takes its parent's box. The children of a grid group
// (the weapon chooser's "GridLayOutGroup") are laid out as the content means them: the active
// ones in rows of cells of their own size, left to right and top down, the whole centred in the
// group's box. Touch areas are screen pixels from the bottom-left, the design size stretched
// over the engine's screen.
class HudLayout {
public:
    static constexpr const char* kGridGroup = "GridLayOutGroup";
    static constexpr float kGridSpacing = 20.0f;

    // The whole engine canvas.
    static platform::render::Rect Canvas();
    // The box of `object` inside its parent's box.
    static platform::render::Rect Box(const platform::engine::GameObject& object,
                                      const platform::render::Rect& parent);
    // The box of `object`, through every ancestor.
    static platform::render::Rect StageBox(const platform::engine::GameObject& object);
    static platform::render::Rect TouchArea(const platform::touch::TouchRect& area);

    // The topmost button a tap at `design` lands on (the one drawn last among the active ones
    // whose box holds the point and that take taps now), or null.
    static platform::engine::ui::Button* ButtonAt(platform::engine::Vector2 design);
};

}  // namespace window
