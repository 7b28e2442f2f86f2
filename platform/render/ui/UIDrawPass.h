#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Vector2.h"
#include "platform/render/Rect.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextureId.h"
#include "platform/render/Transform2D.h"

namespace platform::uikit {
class Component;
class Element;
class Graph;
class Image;
class ImageLoader;
class MovieClip;
class Text;
struct ItemData;
struct Texture;
}  // namespace platform::uikit

namespace platform::render::ui {

// Draws the UI toolkit's tree through a Renderer, in the tree's order (later siblings on top):
// images cut from their package atlas (nine-slice when the package item has borders), texts,
// graphs (rectangle with outline, ellipse), loaders (package images, components, external and
// generated pictures), movie clip frames, lists clipped to their frame at their scroll
// position. What hides an element for the toolkit (its visible flag, its display gear, its
// group) hides it here; alpha multiplies down the tree; position, scale and rotation are those
// the toolkit, its transitions and tweens set, so a turning wheel turns on screen.
//
// Placement matches hit testing: an element's box is at its position in its parent, scaled
// from its top-left corner by its scale. Rotation turns the box about its centre.
//
// Pictures are uploaded once, on first use, from the loaded atlas asset's PNG bytes, and kept
// until the pass goes or ForgetTextures(); a picture whose bytes do not decode is logged once
// and drawn as nothing, the rest of the frame is drawn. A steady frame allocates nothing.
class UIDrawPass {
public:
    explicit UIDrawPass(Renderer& renderer);
    ~UIDrawPass();
    UIDrawPass(const UIDrawPass&) = delete;
    UIDrawPass& operator=(const UIDrawPass&) = delete;

    // Draws `root` (its size is the stage) into the current target, scaled to fill `viewport`
    // (target pixels) keeping its aspect; nothing is drawn outside the viewport.
    void Draw(const uikit::Component& root, const Rect& viewport);
    // Draws `element` and what is under it with `transform` as its parent's placement (view
    // units) under the renderer's current view and clip.
    void DrawElement(const uikit::Element& element, const Transform2D& transform, float alpha);

    // The view that fits a stage of `stageWidth` x `stageHeight` into `viewport`, centred.
    static Transform2D FitView(float stageWidth, float stageHeight, const Rect& viewport);
    // Back again: the point of the stage drawn at target pixel (x, y), what Root::HitTest
    // takes; empty on the bars and outside.
    static std::optional<engine::Vector2> PixelToStage(float stageWidth, float stageHeight,
                                                       const Rect& viewport, float x, float y);

    // Frees every uploaded picture; they upload again when next drawn (after a package went).
    void ForgetTextures();

    struct Stats {
        int elementsDrawn = 0;
        int texturesUploaded = 0;
        int texturesFailed = 0;
    };
    // Counts since the pass was made (elementsDrawn: in the last Draw).
    const Stats& stats() const { return stats_; }

private:
    struct Picture;
    const Picture* Resolve(const std::shared_ptr<const uikit::Texture>& texture);
    TextureId Upload(const std::string& address);
    void DrawChildren(const uikit::Component& component, const Transform2D& transform, float alpha);
    void DrawImage(const uikit::Image& image, const Transform2D& transform, float alpha);
    void DrawPicture(const std::shared_ptr<const uikit::Texture>& texture, float width,
                     float height, const engine::Color& color, float fill,
                     const Transform2D& transform, float alpha);
    void DrawText(const uikit::Text& text, const Transform2D& transform, float alpha);
    void DrawGraph(const uikit::Graph& graph, const Transform2D& transform, float alpha);
    void DrawLoader(const uikit::ImageLoader& loader, const Transform2D& transform, float alpha);
    void DrawMovieClip(const uikit::MovieClip& clip, const Transform2D& transform, float alpha);
    void DrawList(const uikit::Component& list, const Transform2D& transform, float alpha);
    TextureId Disc();

    struct ClipFrames {
        TextureId texture;
        // The first frame's part of the atlas.
        Rect frame;
    };

    Renderer& renderer_;
    Stats stats_;
    // Keyed by the toolkit's texture object: package images, loaded and generated pictures.
    std::unordered_map<const uikit::Texture*, std::unique_ptr<Picture>> pictures_;
    // Uploaded atlases and pictures by asset address (invalid id: failed, not tried again).
    std::unordered_map<std::string, TextureId> uploads_;
    // Movie clips by item URL.
    std::unordered_map<std::string, ClipFrames> clips_;
    // A white disc, for ellipses.
    TextureId disc_;
    std::vector<Rect> clipStack_;
};

}  // namespace platform::render::ui
