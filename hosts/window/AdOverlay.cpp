#include "AdOverlay.h"

#include <optional>
#include <string_view>

#include "platform/ads/AdServices.h"
#include "platform/ads/SimulatedAppOpenService.h"
#include "platform/ads/SimulatedMediationService.h"
#include "platform/render/Renderer.h"

namespace window {

namespace {

using platform::engine::Color;
using platform::render::Quad;
using platform::render::Rect;
using platform::render::TextAlign;
using platform::render::TextRun;
using platform::render::VerticalAlign;

// The IAB medium rectangle the game asks for ("RECTANGLE").
constexpr float kBannerWidth = 300.0f;
constexpr float kBannerHeight = 250.0f;

void Fill(platform::render::Renderer& renderer, Rect rect, Color color) {
    Quad quad;
    quad.rect = rect;
    quad.color = color;
    renderer.DrawQuad(quad);
}

// Centres text in the box both ways: the transform moves the run to the box's corner, while the
// run's width and height give the alignment its area.
void Label(platform::render::Renderer& renderer, Rect box, const char* text, float size,
           Color color) {
    TextRun run;
    run.text = text;
    run.fontSize = size;
    run.color = color;
    run.width = box.width;
    run.height = box.height;
    run.align = TextAlign::Center;
    run.verticalAlign = VerticalAlign::Middle;
    run.transform = platform::render::Transform2D::Translation(box.x, box.y);
    renderer.DrawText(run);
}

}  // namespace

// The first match wins, so a rewarded video hides the other two kinds from the caller. The results
// are string literals, which lets Draw keep a string_view of one.
const char* AdOverlay::FullScreenShowing() {
    const auto& mediation = platform::ads::AdServices::SimulatedMediation();
    if (mediation.rewardedShowing()) {
        return "rewarded";
    }
    if (mediation.interstitialShowing()) {
        return "interstitial";
    }
    if (platform::ads::AdServices::SimulatedAppOpen().showing()) {
        return "appopen";
    }
    return "";
}

bool AdOverlay::BannerShowing() {
    return platform::ads::AdServices::SimulatedMediation().bannerOnScreen();
}

void AdOverlay::Draw(platform::render::Renderer& renderer, float stageWidth,
                     float stageHeight) const {
    // A clip left over from earlier drawing would cut the overlay off.
    renderer.SetClip(std::nullopt);
    if (BannerShowing()) {
        const auto position = platform::ads::AdServices::SimulatedMediation().bannerPosition();
        // Stage y grows downwards. On a 1280 x 720 stage a bottom banner starts at y 470 and x
        // 490.
        const float y =
            position == platform::ads::BannerPosition::Top ? 0.0f : stageHeight - kBannerHeight;
        const Rect banner{(stageWidth - kBannerWidth) / 2.0f, y, kBannerWidth, kBannerHeight};
        Fill(renderer, banner, Color{0.95f, 0.85f, 0.2f, 1.0f});
        // The inset of 6 units on each side leaves the first fill visible as a border.
        Fill(renderer, Rect{banner.x + 6, banner.y + 6, banner.width - 12, banner.height - 12},
             Color{0.16f, 0.16f, 0.2f, 1.0f});
        Label(renderer, banner, "BANNER AD\n300 x 250", 28.0f, Color{0.95f, 0.85f, 0.2f, 1.0f});
    }
    const std::string_view showing = FullScreenShowing();
    if (showing.empty()) {
        return;
    }
    // App-open is the remaining case, so a further name from FullScreenShowing would get its title
    // unless a branch is added here.
    const char* title = showing == "rewarded"       ? "REWARDED VIDEO AD"
                        : showing == "interstitial" ? "INTERSTITIAL AD"
                                                    : "APP-OPEN AD";
    const Rect stage{0.0f, 0.0f, stageWidth, stageHeight};
    // Alpha 1 hides the game and any banner drawn above.
    Fill(renderer, stage, Color{0.05f, 0.05f, 0.08f, 1.0f});
    // On a 1280 x 720 stage the card is 768 x 360 at (256, 180), and the note below starts at y
    // 470.
    const Rect card{stageWidth * 0.2f, stageHeight * 0.25f, stageWidth * 0.6f, stageHeight * 0.5f};
    Fill(renderer, card, Color{0.2f, 0.45f, 0.85f, 1.0f});
    Label(renderer, card, title, 56.0f, Color::white());
    Label(renderer, Rect{card.x, card.bottom() - 70.0f, card.width, 50.0f},
          "simulated advertisement: closes by itself", 24.0f, Color{0.85f, 0.9f, 1.0f, 1.0f});
}

}  // namespace window
