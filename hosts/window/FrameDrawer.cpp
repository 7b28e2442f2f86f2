#include "FrameDrawer.h"

#include "GameWindow.h"

#include "platform/render/gles/GlesRenderer.h"
#include "platform/render/ttf/FontSet.h"
#include "platform/render/ui/UIDrawPass.h"
#include "platform/uikit/Root.h"

namespace window {

FrameDrawer::FrameDrawer(GameWindow& window)
    : window_(window),
      fonts_(platform::render::ttf::FontSet::FromSystem()),
      renderer_(std::make_unique<platform::render::gles::GlesRenderer>(fonts_.get())),
      pass_(std::make_unique<platform::render::ui::UIDrawPass>(*renderer_)) {}

FrameDrawer::~FrameDrawer() = default;

platform::render::Renderer& FrameDrawer::renderer() {
    return *renderer_;
}

void FrameDrawer::ForgetTextures() {
    pass_->ForgetTextures();
}

void FrameDrawer::Draw() {
    using platform::render::Rect;
    using platform::uikit::Root;
    renderer_->BeginFrame(window_.drawableWidth(), window_.drawableHeight(),
                          platform::engine::Color::black());
    const Letterbox::Viewport& stage = window_.letterbox().viewport();
    const Rect viewport{static_cast<float>(stage.x), static_cast<float>(stage.y),
                        static_cast<float>(stage.width), static_cast<float>(stage.height)};
    if (!viewport.empty() && Root::exists()) {
        const Root& root = Root::inst();
        pass_->Draw(root, viewport);
        renderer_->SetView(
            platform::render::ui::UIDrawPass::FitView(root.width(), root.height(), viewport));
        ads_.Draw(*renderer_, root.width(), root.height());
    }
    renderer_->EndFrame();
}

platform::render::PixelImage FrameDrawer::ReadPixels() const {
    return renderer_->ReadFramePixels(0, 0, window_.drawableWidth(), window_.drawableHeight());
}

}  // namespace window
