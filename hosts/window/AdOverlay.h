#pragma once

namespace platform::render {
class Renderer;
}

namespace window {

// What the simulated advertising services show, drawn over the game as plain placeholders in
// stage units (the renderer's view must map the stage): a full-screen card while a rewarded
// video, an interstitial or an app-open advertisement is up, and a 300 x 250 rectangle where a
// displayed banner sits. It only reads the services; what they report to the game is theirs.
class AdOverlay {
public:
    // The stage's size (the root's): 1280 x 720 by design.
    void Draw(platform::render::Renderer& renderer, float stageWidth, float stageHeight) const;

    // What is up now, for tests: "rewarded", "interstitial", "appopen" or empty.
    static const char* FullScreenShowing();
    static bool BannerShowing();
};

}  // namespace window
