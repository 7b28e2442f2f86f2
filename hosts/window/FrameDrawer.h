#pragma once

#include <memory>

#include "AdOverlay.h"
#include "HudDrawer.h"

#include "platform/render/PixelImage.h"

namespace platform::render {
class Renderer;
namespace gles {
class GlesRenderer;
class GlesSceneRenderer;
}  // namespace gles
namespace scene {
class BattleScenePass;
struct SceneStats;
}  // namespace scene
namespace ttf {
class FontSet;
}
namespace ui {
class UIDrawPass;
}
}  // namespace platform::render

namespace window {

class GameWindow;

// Draws one frame of the game into the window through the renderer: the engine's own UI (the
// battle HUD) and the UI stage over it, letterboxed into the drawable (black bars), then what the
// simulated advertising services show over it; in a battle, the battle's 3D scene under all of
// it (filling the bars too).
// The window's OpenGL ES context must be current and outlive it.
class FrameDrawer {
public:
    // Throws RenderError when the fonts are missing or the GL context cannot run the renderer.
    explicit FrameDrawer(GameWindow& window);
    ~FrameDrawer();
    FrameDrawer(const FrameDrawer&) = delete;
    FrameDrawer& operator=(const FrameDrawer&) = delete;

    void Draw();
    // The drawable's pixels as the last Draw left them, rows top to bottom.
    platform::render::PixelImage ReadPixels() const;
    platform::render::Renderer& renderer();
    const HudDrawer& hud() const { return *hud_; }
    // Where the last Draw's time went, in seconds of the calling thread's clock: building the
    // HUD's and the screens' draws, submitting them to GL, and the 3D scene (built and
    // submitted). What GL does later (the rasterizer, the swap) is not in these.
    struct Timings {
        double hud = 0.0;
        double screens = 0.0;
        double submit = 0.0;
        double scene = 0.0;
    };
    const Timings& lastTimings() const { return timings_; }
    // What the last frame's 3D scene drew.
    const platform::render::scene::SceneStats& sceneStats() const;
    // Forgets uploaded pictures (after a process reset replaced the packages).
    void ForgetTextures();

private:
    GameWindow& window_;
    std::unique_ptr<platform::render::ttf::FontSet> fonts_;
    std::unique_ptr<platform::render::gles::GlesRenderer> renderer_;
    std::unique_ptr<platform::render::ui::UIDrawPass> pass_;
    std::unique_ptr<HudDrawer> hud_;
    std::unique_ptr<platform::render::gles::GlesSceneRenderer> scene_;
    std::unique_ptr<platform::render::scene::BattleScenePass> battle_;
    AdOverlay ads_;
    Timings timings_;
};

}  // namespace window
