/*
 * Walks a toolkit element tree and turns it into quads and text runs for the renderer. Draw sets
 * the view and the outer clip, then DrawChildren and DrawElement call each other down the tree,
 * handing on the combined transform and alpha. Images and plain loaders go through DrawPicture,
 * which asks Resolve for a texture and its region; Resolve and DrawMovieClip both load through
 * Upload, so one atlas serves many elements. The caches keep failures too, until ForgetTextures
 * empties them. Lists narrow the clip through clipStack_, whose lowest entry comes from Draw.
 */
#include "platform/render/ui/UIDrawPass.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/assets/AssetStore.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FileSystem.h"
#include "platform/render/RenderError.h"
#include "platform/uikit/Component.h"
#include "platform/uikit/Element.h"
#include "platform/uikit/Graph.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/ImageLoader.h"
#include "platform/uikit/List.h"
#include "platform/uikit/MovieClip.h"
#include "platform/uikit/Package.h"
#include "platform/uikit/PackageData.h"
#include "platform/uikit/Text.h"
#include "platform/uikit/TextInput.h"
#include "platform/uikit/Texture.h"

// [SECTION] Pictures: resolving the toolkit's textures to uploaded ones
// [SECTION] The tree
// [SECTION] Kinds

namespace platform::render::ui {

namespace {

constexpr std::string_view kFileScheme = "file:///";
// Side of the generated disc that ellipses are drawn with.
constexpr int kDiscSize = 128;

engine::Color WithAlpha(const engine::Color& c, float alpha) {
    return {c.r, c.g, c.b, c.a * alpha};
}

engine::Color Grayed(const engine::Color& c) {
    const float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    return {l, l, l, c.a};
}

// The element's placement in its parent: moved to its position, scaled from its top-left
// corner (as hit testing does), turned about its centre.
Transform2D Local(const uikit::Element& e) {
    Transform2D t = Transform2D::Translation(e.x(), e.y());
    if (e.rotation() != 0.0f) {
        const float cx = e.width() * e.scaleX() * 0.5f;
        const float cy = e.height() * e.scaleY() * 0.5f;
        // Transforms apply right to left, so the scaling multiplied on below happens first and the
        // centre must be that of the scaled box: 100 x 50 at scale 2 turns about (100, 50).
        t = t * Transform2D::Translation(cx, cy) * Transform2D::Rotation(e.rotation()) *
            Transform2D::Translation(-cx, -cy);
    }
    if (e.scaleX() != 1.0f || e.scaleY() != 1.0f) {
        t = t * Transform2D::Scale(e.scaleX(), e.scaleY());
    }
    return t;
}

// Smallest axis-aligned rectangle around `r` after `t`. Once rotated, any corner can be the
// outermost, so all four are checked; a 10 x 20 box turned by 90 degrees gives 20 x 10.
Rect Bounds(const Transform2D& t, const Rect& r) {
    const engine::Vector2 p[4] = {t.Apply({r.x, r.y}), t.Apply({r.right(), r.y}),
                                  t.Apply({r.right(), r.bottom()}), t.Apply({r.x, r.bottom()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const engine::Vector2& v : p) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

bool IsVerticalList(const uikit::List& list) {
    return list.layout() == uikit::ListLayout::SingleColumn ||
           list.layout() == uikit::ListLayout::FlowHorizontal;
}

}  // namespace

// What Resolve found out about one toolkit texture. The id is a copy of the one in uploads_ and
// may be shared with other pictures, so a Picture does not destroy it.
struct UIDrawPass::Picture {
    // pictures_ is keyed by raw address, which a new texture can get after the old one is freed.
    // An expired owner tells Resolve that the entry belongs to the old one.
    std::weak_ptr<const uikit::Texture> owner;
    TextureId texture;
    // The part of the texture shown, 0..1, and its size in texture pixels.
    Rect uv{0.0f, 0.0f, 1.0f, 1.0f};
    float pixelWidth = 0.0f;
    float pixelHeight = 0.0f;
    uikit::ItemData::NineSlice borders;
    // No transparent pixel in the part shown.
    bool opaque = false;
};

UIDrawPass::UIDrawPass(Renderer& renderer) : renderer_(renderer) {
    clipStack_.reserve(16);
}

UIDrawPass::~UIDrawPass() {
    ForgetTextures();
}

void UIDrawPass::ForgetTextures() {
    // uploads_ owns the picture ids; pictures_ and clips_ hold copies, several of which can name
    // the same atlas. Textures are therefore destroyed from here, and the copies are cleared along
    // with them so that no stale id is drawn.
    for (const auto& [address, id] : uploads_) {
        if (id.valid()) {
            renderer_.DestroyTexture(id);
        }
    }
    uploads_.clear();
    pictures_.clear();
    clips_.clear();
    if (disc_.valid()) {
        renderer_.DestroyTexture(disc_);
        disc_ = {};
    }
}

Transform2D UIDrawPass::FitView(float stageWidth, float stageHeight, const Rect& viewport) {
    // An empty stage or viewport gives a zero scale instead of a division by zero; PixelToStage
    // recognises such a view by it.
    if (stageWidth <= 0.0f || stageHeight <= 0.0f || viewport.empty()) {
        return Transform2D::Scale(0.0f, 0.0f);
    }
    // The smaller ratio keeps the whole stage visible. A 1000 x 500 stage in an 800 x 600 viewport
    // at (0, 0) gets min(0.8, 1.2) = 0.8, so it covers 800 x 400 with bars of 100 pixels above and
    // below.
    const float scale = std::min(viewport.width / stageWidth, viewport.height / stageHeight);
    const float x = viewport.x + (viewport.width - stageWidth * scale) * 0.5f;
    const float y = viewport.y + (viewport.height - stageHeight * scale) * 0.5f;
    return Transform2D::Translation(x, y) * Transform2D::Scale(scale, scale);
}

std::optional<engine::Vector2> UIDrawPass::PixelToStage(float stageWidth, float stageHeight,
                                                        const Rect& viewport, float x, float y) {
    const Transform2D view = FitView(stageWidth, stageHeight, viewport);
    if (view.a <= 0.0f || view.d <= 0.0f) {
        return std::nullopt;
    }
    // Undoes FitView: take off the offset, then divide by the scale. With scale 0.8 and offset (0,
    // 100), pixel (400, 300) is stage point (500, 250), while (400, 50) gives y = -62.5 and lies
    // on a bar.
    const engine::Vector2 p{(x - view.tx) / view.a, (y - view.ty) / view.d};
    if (p.x < 0.0f || p.y < 0.0f || p.x >= stageWidth || p.y >= stageHeight) {
        return std::nullopt;
    }
    return p;
}

// [SECTION] Pictures: resolving the toolkit's textures to uploaded ones

TextureId UIDrawPass::Upload(const std::string& address) {
    // A hit may be the invalid id of a failed attempt, returned as it is; that keeps a bad picture
    // from being read and logged again each frame.
    if (auto it = uploads_.find(address); it != uploads_.end()) {
        return it->second;
    }
    TextureId id;
    try {
        std::string path;
        if (address.compare(0, kFileScheme.size(), kFileScheme) == 0) {
            path = address.substr(kFileScheme.size());
        } else {
            path = assets::AssetStore::PathOf(address);
        }
        const engine::FileSystem::Bytes bytes = engine::FileSystem::ReadAllBytes(path);
        id = renderer_.CreateTextureFromPng(bytes, address);
        ++stats_.texturesUploaded;
    } catch (const std::exception& e) {
        // Drawn as nothing from now on; the rest of the screen still shows.
        engine::Debug::LogError("ui draw: picture '" + address + "' not shown: " + e.what());
        ++stats_.texturesFailed;
    }
    uploads_.emplace(address, id);
    return id;
}

const UIDrawPass::Picture* UIDrawPass::Resolve(
    const std::shared_ptr<const uikit::Texture>& texture) {
    if (!texture) {
        return nullptr;
    }
    auto it = pictures_.find(texture.get());
    if (it != pictures_.end() && !it->second->owner.expired()) {
        return it->second->texture.valid() ? it->second.get() : nullptr;
    }
    // Runs only on a miss and drops entries whose texture is gone. Live ones stay, so the map can
    // still grow past 256.
    if (pictures_.size() > 256) {
        std::erase_if(pictures_, [](const auto& entry) { return entry.second->owner.expired(); });
    }
    auto picture = std::make_unique<Picture>();
    picture->owner = texture;
    if (texture->atlas) {
        // A package image: its region of the package's atlas.
        picture->texture = Upload(texture->atlas->address);
        const TextureSize atlas = renderer_.GetTextureSize(picture->texture);
        const std::optional<uikit::ItemRef> ref = uikit::ParseItemURL(texture->address);
        const uikit::Package* package = ref ? (ref->byName ? uikit::Package::GetByName(ref->package)
                                                           : uikit::Package::GetById(ref->package))
                                            : nullptr;
        const uikit::ItemData* item = package
                                          ? (ref->byName ? package->data().FindItemByName(ref->item)
                                                         : package->data().FindItem(ref->item))
                                          : nullptr;
        if (item == nullptr || atlas.width <= 0 || atlas.height <= 0) {
            picture->texture = {};
        } else {
            const float aw = static_cast<float>(atlas.width);
            const float ah = static_cast<float>(atlas.height);
            // Pixels to 0..1: a 32 x 16 item at (64, 32) in a 256 x 128 atlas gives x 0.25, y
            // 0.25, width 0.125, height 0.125.
            picture->uv = {
                static_cast<float>(item->regionX) / aw, static_cast<float>(item->regionY) / ah,
                static_cast<float>(item->width) / aw, static_cast<float>(item->height) / ah};
            picture->pixelWidth = static_cast<float>(item->width);
            picture->pixelHeight = static_cast<float>(item->height);
            picture->borders = item->scale9;
        }
    } else if (texture->address.compare(0, uikit::kUrlScheme.size(), uikit::kUrlScheme) != 0) {
        // A whole picture: a loaded asset, a downloaded file, a generated image.
        picture->texture = Upload(texture->address);
        const TextureSize size = renderer_.GetTextureSize(picture->texture);
        picture->pixelWidth = static_cast<float>(size.width);
        picture->pixelHeight = static_cast<float>(size.height);
    }
    // A texture with the toolkit's URL scheme but no atlas matches neither branch above and
    // arrives here without an id. Opacity is asked for the shown region alone, not for the whole
    // atlas.
    picture->opaque = picture->texture.valid() && renderer_.IsOpaque(picture->texture, picture->uv);
    const Picture* result = picture->texture.valid() ? picture.get() : nullptr;
    // Stored even when invalid, so the lookup is not repeated each frame. The result points at the
    // heap object, which stays put when the map grows, and is good until the entry is replaced,
    // swept or cleared.
    pictures_[texture.get()] = std::move(picture);
    return result;
}

// [SECTION] The tree

void UIDrawPass::Draw(const uikit::Component& root, const Rect& viewport) {
    stats_.elementsDrawn = 0;
    const Transform2D view = FitView(root.width(), root.height(), viewport);
    renderer_.SetView(view);
    clipStack_.clear();
    // Nothing of the stage spills onto the bars.
    clipStack_.push_back({0.0f, 0.0f, root.width(), root.height()});
    renderer_.SetClip(clipStack_.back());
    if (root.IsVisibleSelf()) {
        // The root's own position and rotation are left out, since FitView has already placed the
        // stage. Its scale and alpha still reach the children.
        DrawChildren(root, Transform2D::Scale(root.scaleX(), root.scaleY()), root.alpha());
    }
    clipStack_.clear();
    renderer_.SetClip(std::nullopt);
}

void UIDrawPass::DrawChildren(const uikit::Component& component, const Transform2D& transform,
                              float alpha) {
    for (const std::shared_ptr<uikit::Element>& child : component.children()) {
        DrawElement(*child, transform, alpha);
    }
}

void UIDrawPass::DrawElement(const uikit::Element& element, const Transform2D& parent,
                             float parentAlpha) {
    if (element.isDisposed() || !element.IsVisibleSelf()) {
        return;
    }
    const float alpha = parentAlpha * element.alpha();
    // Alpha multiplies down, 0.5 inside 0.5 giving 0.25, so at zero nothing below can show and the
    // subtree is skipped, uncounted.
    if (alpha <= 0.0f) {
        return;
    }
    // The parent's transform stands on the left: the element is placed in its parent first, then
    // follows wherever the parent goes.
    const Transform2D t = parent * Local(element);
    ++stats_.elementsDrawn;
    switch (element.kind()) {
        case uikit::ElementKind::Image:
            DrawImage(static_cast<const uikit::Image&>(element), t, alpha);
            break;
        case uikit::ElementKind::Text:
        case uikit::ElementKind::TextInput:
            DrawText(static_cast<const uikit::Text&>(element), t, alpha);
            break;
        case uikit::ElementKind::Graph:
            DrawGraph(static_cast<const uikit::Graph&>(element), t, alpha);
            break;
        case uikit::ElementKind::Loader:
            DrawLoader(static_cast<const uikit::ImageLoader&>(element), t, alpha);
            break;
        case uikit::ElementKind::MovieClip:
            DrawMovieClip(static_cast<const uikit::MovieClip&>(element), t, alpha);
            break;
        case uikit::ElementKind::List:
            DrawList(static_cast<const uikit::Component&>(element), t, alpha);
            break;
        case uikit::ElementKind::Component:
        case uikit::ElementKind::Button:
        case uikit::ElementKind::ProgressBar:
        case uikit::ElementKind::Slider:
            if (const auto* component = dynamic_cast<const uikit::Component*>(&element)) {
                DrawChildren(*component, t, alpha);
            }
            break;
        case uikit::ElementKind::Element:
        case uikit::ElementKind::Group:
            break;
    }
}

// [SECTION] Kinds

void UIDrawPass::DrawPicture(const std::shared_ptr<const uikit::Texture>& texture, float width,
                             float height, const engine::Color& color, float fill,
                             const Transform2D& transform, float alpha) {
    const Picture* picture = Resolve(texture);
    if (picture == nullptr || width <= 0.0f || height <= 0.0f) {
        return;
    }
    Quad quad;
    quad.texture = picture->texture;
    quad.color = WithAlpha(color, alpha);
    quad.transform = transform;
    // Both the region and the tint must be opaque; an alpha of 0.9 makes even a solid picture
    // translucent.
    quad.opaque = picture->opaque && quad.color.a >= 1.0f;
    const Rect& uv = picture->uv;
    const uikit::ItemData::NineSlice& b = picture->borders;
    // Nine-slice needs borders, a full fill and a pixel size to divide by. A partly filled picture
    // is one plain quad even if it has borders.
    if (!b.IsSet() || fill < 1.0f || picture->pixelWidth <= 0.0f || picture->pixelHeight <= 0.0f) {
        // Filled from the left by `fill`.
        const float f = std::clamp(fill, 0.0f, 1.0f);
        // Box and region are cut by the same share, so the picture is uncovered, not squeezed: a
        // fill of 0.25 in a box 200 wide draws 50 units with the left quarter of the region.
        quad.rect = {0.0f, 0.0f, width * f, height};
        quad.uv = {uv.x, uv.y, uv.width * f, uv.height};
        renderer_.DrawQuad(quad);
        return;
    }
    // Nine-slice: corners keep their size (shrunk alike when the box is smaller than both
    // borders), edges stretch along, the middle both ways.
    const float pw = picture->pixelWidth;
    const float ph = picture->pixelHeight;
    float l = static_cast<float>(b.left), r = static_cast<float>(b.right);
    float t = static_cast<float>(b.top), bo = static_cast<float>(b.bottom);
    // Borders of 10 and 10 in a box 100 wide keep scale 1 and give xs 0, 10, 90, 100. In a box 10
    // wide the scale is 0.5 and xs is 0, 5, 5, 10, so the corners meet instead of overlapping.
    const float sx = l + r > width ? width / (l + r) : 1.0f;
    const float sy = t + bo > height ? height / (t + bo) : 1.0f;
    const float xs[4] = {0.0f, l * sx, width - r * sx, width};
    const float ys[4] = {0.0f, t * sy, height - bo * sy, height};
    // The unshrunk borders are used here, so a shrunk corner still shows its whole artwork.
    // Borders of 10 in a picture 30 wide cut the region at 1/3 and 2/3.
    const float us[4] = {uv.x, uv.x + uv.width * (l / pw), uv.x + uv.width * (1.0f - r / pw),
                         uv.right()};
    const float vs[4] = {uv.y, uv.y + uv.height * (t / ph), uv.y + uv.height * (1.0f - bo / ph),
                         uv.bottom()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            quad.rect = {xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            quad.uv = {us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]};
            renderer_.DrawQuad(quad);
        }
    }
}

void UIDrawPass::DrawImage(const uikit::Image& image, const Transform2D& transform, float alpha) {
    const engine::Color color = image.grayed() ? Grayed(image.color()) : image.color();
    DrawPicture(image.texture(), image.width(), image.height(), color, image.fillAmount(),
                transform, alpha);
}

void UIDrawPass::DrawText(const uikit::Text& text, const Transform2D& transform, float alpha) {
    const std::string* content = &text.textValue();
    float shade = 1.0f;
    if (content->empty() && text.kind() == uikit::ElementKind::TextInput) {
        const auto& input = static_cast<const uikit::TextInput&>(text);
        if (!input.focused()) {
            // An empty field shows its prompt, dimmed.
            content = &input.promptText();
            // Multiplied into the alpha below, on top of the element's own fading.
            shade = 0.5f;
        }
    }
    if (content->empty()) {
        return;
    }
    TextRun run;
    run.text = *content;
    run.fontSize = static_cast<float>(text.fontSize());
    const engine::Color color = text.grayed() ? Grayed(text.color()) : text.color();
    run.color = WithAlpha(color, alpha * shade);
    run.width = text.width();
    run.height = text.height();
    run.align = text.align() == uikit::AlignType::Center  ? TextAlign::Center
                : text.align() == uikit::AlignType::Right ? TextAlign::Right
                                                          : TextAlign::Left;
    run.verticalAlign = text.verticalAlign() == uikit::VertAlignType::Middle ? VerticalAlign::Middle
                        : text.verticalAlign() == uikit::VertAlignType::Bottom
                            ? VerticalAlign::Bottom
                            : VerticalAlign::Top;
    run.wrap = text.kind() != uikit::ElementKind::TextInput;
    run.transform = transform;
    renderer_.DrawText(run);
}

TextureId UIDrawPass::Disc() {
    // Built on first use and kept until ForgetTextures; ellipses share it, stretched to their
    // boxes.
    if (disc_.valid()) {
        return disc_;
    }
    PixelImage image;
    image.width = kDiscSize;
    image.height = kDiscSize;
    image.rgba.resize(static_cast<std::size_t>(kDiscSize) * kDiscSize * 4);
    const float radius = kDiscSize * 0.5f;
    for (int y = 0; y < kDiscSize; ++y) {
        for (int x = 0; x < kDiscSize; ++x) {
            // Measured from pixel centres, so the disc is symmetric, from -63.5 to 63.5. At x = 0,
            // y = 64 the distance is about 63.502, which gives coverage 0.498 and alpha 127.
            const float dx = static_cast<float>(x) + 0.5f - radius;
            const float dy = static_cast<float>(y) + 0.5f - radius;
            // One pixel of soft edge.
            const float coverage = std::clamp(radius - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * kDiscSize + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(std::lround(coverage * 255.0f));
        }
    }
    disc_ = renderer_.CreateTexture(image, "ellipse");
    return disc_;
}

void UIDrawPass::DrawGraph(const uikit::Graph& graph, const Transform2D& transform, float alpha) {
    const float w = graph.width();
    const float h = graph.height();
    if (graph.shape() == uikit::GraphShape::Empty || w <= 0.0f || h <= 0.0f) {
        return;
    }
    Quad quad;
    quad.transform = transform;
    quad.color = WithAlpha(graph.grayed() ? Grayed(graph.fillColor()) : graph.fillColor(), alpha);
    quad.rect = {0.0f, 0.0f, w, h};
    if (graph.shape() == uikit::GraphShape::Ellipse) {
        quad.texture = Disc();
        renderer_.DrawQuad(quad);
        return;
    }
    // Capped at half of each side so that the fill cannot get a negative size: a line of 8 on a 10
    // x 40 box becomes 5, leaving a fill of zero width.
    const float line = std::min({graph.lineSize(), w * 0.5f, h * 0.5f});
    if (line > 0.0f) {
        // The fill lies inside the outline, not under it; otherwise it would show through a
        // translucent line.
        quad.rect = {line, line, w - 2.0f * line, h - 2.0f * line};
    }
    renderer_.DrawQuad(quad);
    if (line > 0.0f) {
        quad.color = WithAlpha(graph.lineColor(), alpha);
        for (const Rect& edge : {Rect{0.0f, 0.0f, w, line}, Rect{0.0f, h - line, w, line},
                                 Rect{0.0f, line, line, h - 2.0f * line},
                                 Rect{w - line, line, line, h - 2.0f * line}}) {
            quad.rect = edge;
            renderer_.DrawQuad(quad);
        }
    }
}

void UIDrawPass::DrawLoader(const uikit::ImageLoader& loader, const Transform2D& transform,
                            float alpha) {
    if (const uikit::Component* content = loader.component()) {
        // Goes back through DrawElement, so the content's own visibility, position, scale and
        // alpha count on top of the loader's.
        DrawElement(*content, transform, alpha);
        return;
    }
    // The picture fills the loader's box.
    DrawPicture(loader.texture(), loader.width(), loader.height(), loader.color(), 1.0f, transform,
                alpha);
}

void UIDrawPass::DrawMovieClip(const uikit::MovieClip& clip, const Transform2D& transform,
                               float alpha) {
    const std::string& url = clip.resourceURL();
    if (url.empty()) {
        return;
    }
    auto it = clips_.find(url);
    if (it == clips_.end()) {
        // Frames lie side by side in the atlas, starting at the item's region.
        ClipFrames frames;
        const std::optional<uikit::ItemRef> ref = uikit::ParseItemURL(url);
        const uikit::Package* package =
            ref && !ref->byName ? uikit::Package::GetById(ref->package) : nullptr;
        const uikit::ItemData* item = package ? package->data().FindItem(ref->item) : nullptr;
        const uikit::ItemData* atlas = item ? package->data().FindItem(item->atlas) : nullptr;
        // A non-null atlas implies that package and item were found too, so this one check covers
        // the whole chain.
        if (atlas != nullptr && item->type == uikit::ItemType::MovieClip) {
            frames.texture = Upload(package->AtlasAddress(*atlas));
            const TextureSize size = renderer_.GetTextureSize(frames.texture);
            if (size.width > 0 && size.height > 0) {
                frames.frame = {static_cast<float>(item->regionX) / size.width,
                                static_cast<float>(item->regionY) / size.height,
                                static_cast<float>(item->width) / size.width,
                                static_cast<float>(item->height) / size.height};
            } else {
                frames.texture = {};
            }
        }
        // Kept whether the lookup worked or not, so it runs once for each URL until
        // ForgetTextures.
        it = clips_.emplace(url, frames).first;
    }
    const ClipFrames& frames = it->second;
    if (!frames.texture.valid()) {
        return;
    }
    Quad quad;
    quad.texture = frames.texture;
    quad.rect = {0.0f, 0.0f, clip.width(), clip.height()};
    quad.uv = frames.frame;
    // Steps right by whole frames: with the first frame at 0.2 and a width of 0.1, frame 3 starts
    // at 0.2 + 0.3 = 0.5.
    quad.uv.x += frames.frame.width * static_cast<float>(clip.frame());
    quad.color = WithAlpha(engine::Color::white(), alpha);
    quad.transform = transform;
    renderer_.DrawQuad(quad);
}

// Needs an entry on clipStack_ to intersect with. The downcast relies on DrawElement calling this
// for kind List alone.
void UIDrawPass::DrawList(const uikit::Component& component, const Transform2D& transform,
                          float alpha) {
    const auto& list = static_cast<const uikit::List&>(component);
    // Items outside the list's frame are cut off; the frame is taken axis-aligned.
    const Rect frame =
        Bounds(transform, {0.0f, 0.0f, list.width(), list.height()}).Intersect(clipStack_.back());
    // The list lies wholly outside the current clip. Leaving before the push keeps pushes and pops
    // paired.
    if (frame.empty()) {
        return;
    }
    clipStack_.push_back(frame);
    renderer_.SetClip(frame);
    const float scroll = list.scrollPosition();
    // Content moves against the scroll: at 30, an item at y = 100 is drawn at 70. The shift stands
    // to the right of the list's transform, so it is in the list's own units and scales with it.
    const Transform2D content =
        transform * (IsVerticalList(list) ? Transform2D::Translation(0.0f, -scroll)
                                          : Transform2D::Translation(-scroll, 0.0f));
    DrawChildren(list, content, alpha);
    clipStack_.pop_back();
    // Siblings drawn after the list get back the clip that was in force before it.
    renderer_.SetClip(clipStack_.back());
}

}  // namespace platform::render::ui
