/*
 * Draws a frame in two stages: the HUD, screens and ads are gathered between the renderer's
 * BeginFrame and EndFrame, and in a battle the 3D scene follows. Whether a battle runs is decided
 * once per Draw, from the player instance, and sets the clear colour, the HUD and the scene alike.
 * Draw also notes the clock between stages for lastTimings.
 */
#include "FrameDrawer.h"

#include <chrono>

#include "GameWindow.h"

#include "platform/fpskit/FPSPlayer.h"
#include "platform/render/gles/GlesRenderer.h"
#include "platform/render/gles/GlesSceneRenderer.h"
#include "platform/render/scene/BattleScenePass.h"
#include "platform/render/ttf/FontSet.h"
#include "platform/render/ui/UIDrawPass.h"
#include "platform/uikit/Root.h"

namespace window {

// The order of the members matters: the renderer is built on the fonts, the UI pass and the HUD on
// the renderer, and the battle pass on the scene renderer.
FrameDrawer::FrameDrawer(GameWindow& window)
    : window_(window),
      fonts_(platform::render::ttf::FontSet::FromSystem()),
      renderer_(std::make_unique<platform::render::gles::GlesRenderer>(fonts_.get())),
      pass_(std::make_unique<platform::render::ui::UIDrawPass>(*renderer_)),
      hud_(std::make_unique<HudDrawer>(*renderer_)),
      scene_(std::make_unique<platform::render::gles::GlesSceneRenderer>()),
      battle_(std::make_unique<platform::render::scene::BattleScenePass>(*scene_)) {}

FrameDrawer::~FrameDrawer() {
    battle_.reset();  // its meshes go while the scene renderer is there
    hud_.reset();     // its pictures go while the renderer is there
}

platform::render::Renderer& FrameDrawer::renderer() {
    return *renderer_;
}

const platform::render::scene::SceneStats& FrameDrawer::sceneStats() const {
    return scene_->lastSceneStats();
}

void FrameDrawer::ForgetTextures() {
    pass_->ForgetTextures();
}

void FrameDrawer::Draw() {
    using platform::render::Rect;
    using platform::uikit::Root;
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double>(to - from).count();
    };
    const Clock::time_point start = Clock::now();
    // Outside a battle this stays at the start, so the HUD's time is 0 and the screens' time
    // covers everything up to EndFrame.
    Clock::time_point hudDone = start;
    // In a battle the UI frame starts transparent: the scene shows wherever the UI leaves it.
    const bool battle = platform::fpskit::FPSPlayer::instance != nullptr;
    renderer_->BeginFrame(
        window_.drawableWidth(), window_.drawableHeight(),
        battle ? platform::engine::Color::clear() : platform::engine::Color::black());
    const Letterbox::Viewport& stage = window_.letterbox().viewport();
    const Rect viewport{static_cast<float>(stage.x), static_cast<float>(stage.y),
                        static_cast<float>(stage.width), static_cast<float>(stage.height)};
    // With no room to draw or no UI root the frame is still begun and ended, and so comes out as
    // just its clear colour.
    if (!viewport.empty() && Root::exists()) {
        const Root& root = Root::inst();
        if (battle) {
            // The battle's canvas is the design size, under the toolkit's screens.
            renderer_->SetView(platform::render::ui::UIDrawPass::FitView(
                Root::kDesignWidth, Root::kDesignHeight, viewport));
            // Keeps the HUD inside its design area; the clip is lifted again below so that it does
            // not cut the screens drawn next.
            renderer_->SetClip(Rect{0.0f, 0.0f, Root::kDesignWidth, Root::kDesignHeight});
            hud_->Draw();
            renderer_->SetClip(std::nullopt);
            hudDone = Clock::now();
        }
        pass_->Draw(root, viewport);
        // The ads are laid out in the root's own size, which may differ from the HUD's design
        // size, so the view is set for them here.
        renderer_->SetView(
            platform::render::ui::UIDrawPass::FitView(root.width(), root.height(), viewport));
        ads_.Draw(*renderer_, root.width(), root.height());
    }
    const Clock::time_point built = Clock::now();
    renderer_->EndFrame();
    const Clock::time_point submitted = Clock::now();
    if (battle) {
        // Comes after the UI has been submitted although it shows beneath it: the alpha the UI
        // left in the frame decides where the scene appears. It gets the whole drawable, not the
        // letterboxed viewport.
        battle_->Draw(window_.drawableWidth(), window_.drawableHeight());
    }
    timings_.hud = seconds(start, hudDone);
    timings_.screens = seconds(hudDone, built);
    timings_.submit = seconds(built, submitted);
    timings_.scene = seconds(submitted, Clock::now());
}

platform::render::PixelImage FrameDrawer::ReadPixels() const {
    return renderer_->ReadFramePixels(0, 0, window_.drawableWidth(), window_.drawableHeight());
}

}  // namespace window
