#pragma once

#include <array>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/render/Rect.h"
#include "platform/render/TextureId.h"

namespace platform::engine {
class Behaviour;
class GameObject;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace platform::engine
namespace platform::touch {
class Joystick;
class TouchButton;
}  // namespace platform::touch
namespace platform::render {
class Renderer;
}

namespace window {

// Draws the engine's own UI (the battle HUD: touch controls, ammunition, health, clock, the
// settlement, weapon chooser, shop panel, revive ring, zone label and frame-rate label) through
// the renderer, where HudLayout places it, in hierarchy order (children over their parent,
// later siblings on top); inactive objects and disabled components are not drawn, and the
// alphas of canvas groups multiply down. The content names its images' sprites without
// pictures, so each sprite has a drawn look (a bar, a ring, a crosshair, a dimmed backdrop);
// an image of another name is a tinted panel, and a button without a label of its own shows its
// name. The touch controls are drawn at their areas: the joystick's ring and knob (where the
// finger holds it), the named buttons as discs, pressed ones brighter; the look pad is not drawn.
//
// Call between the renderer's BeginFrame and EndFrame, with the stage's view set. A steady
// frame allocates nothing.
class HudDrawer {
public:
    explicit HudDrawer(platform::render::Renderer& renderer);
    ~HudDrawer();
    HudDrawer(const HudDrawer&) = delete;
    HudDrawer& operator=(const HudDrawer&) = delete;

    void Draw();
    // Objects drawn in the last Draw.
    int objectsDrawn() const { return objectsDrawn_; }

private:
    void DrawObject(const platform::engine::GameObject& object,
                    const platform::render::Rect& parent, float alpha);
    void DrawImage(const platform::engine::ui::Image& image, const platform::render::Rect& box,
                   float alpha);
    void DrawText(const platform::engine::ui::Text& text, const platform::render::Rect& box,
                  float alpha);
    void DrawLabel(const platform::engine::GameObject& object, const platform::render::Rect& box,
                   float alpha);
    void DrawJoystick(const platform::touch::Joystick& stick, float alpha);
    void DrawTouchButton(const platform::touch::TouchButton& button, float alpha);
    void Fill(const platform::render::Rect& rect, platform::engine::Color color);
    void Disc(const platform::render::Rect& rect, platform::engine::Color color);
    void Ring(const platform::render::Rect& rect, platform::engine::Color color);
    // The part `fill` (0..1) of a ring, clockwise from the top, as short segments.
    void Arc(const platform::render::Rect& rect, float fill, float thickness,
             platform::engine::Color color);
    platform::render::TextureId DiscTexture();
    platform::render::TextureId RingTexture();

    platform::render::Renderer& renderer_;
    platform::render::TextureId disc_;
    platform::render::TextureId ring_;
    // Reused for each object's components.
    std::vector<platform::engine::Behaviour*> components_;
    // A button's label, made from its name.
    std::array<char, 48> label_{};
    int objectsDrawn_ = 0;
};

}  // namespace window
