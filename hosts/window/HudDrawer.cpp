/*
 * Walks the live game objects from each root down and turns their UI components into quads and
 * text runs for the renderer. Each step of the walk turns the parent's box and opacity into the
 * object's own, draws the object, then hands both on to its children, so the order of the walk is
 * the order of the layers. Sprite names pick a drawn look, which ends in plain rectangles, text,
 * or two white round textures that are made on first use and coloured by the quad. The component
 * list and the label buffer are scratch space shared by all calls, so one drawer can't run two
 * walks at once.
 */
#include "HudDrawer.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>

#include "HudLayout.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/render/Renderer.h"
#include "platform/touch/Joystick.h"
#include "platform/touch/TouchButton.h"
#include "platform/uikit/Root.h"

namespace window {

namespace {

using platform::engine::Color;
using platform::engine::GameObject;
using platform::render::Quad;
using platform::render::Rect;
using platform::render::TextRun;
using platform::render::Transform2D;

constexpr int kDiscSize = 64;
// The ring's inner edge lies at 0.88 of the radius, and the band scales with the quad: a ring
// drawn 200 units wide has a band of about 12.
constexpr float kRingWidth = 0.12f;  // of the ring texture's radius
// Segments in a full circle, 6 degrees each, so an arc's fill moves in steps of 1/60.
constexpr int kArcSegments = 60;
constexpr float kPi = 3.14159265358979f;

constexpr Color kPanel{0.06f, 0.08f, 0.11f, 0.62f};
constexpr Color kBackdrop{0.0f, 0.0f, 0.0f, 0.55f};
constexpr Color kHealthBack{0.2f, 0.04f, 0.04f, 0.8f};
constexpr Color kHealth{0.3f, 0.86f, 0.34f, 1.0f};
constexpr Color kMark{0.35f, 0.9f, 0.4f, 1.0f};
constexpr Color kHeadshot{1.0f, 0.25f, 0.15f, 1.0f};
constexpr Color kControl{1.0f, 1.0f, 1.0f, 0.2f};
constexpr Color kControlHeld{1.0f, 1.0f, 1.0f, 0.45f};
constexpr Color kControlEdge{1.0f, 1.0f, 1.0f, 0.6f};

// Multiplies channel by channel, with the inherited opacity going into alpha alone. A panel of
// alpha 0.62 under a tint of alpha 0.5 and a group at 0.5 ends at 0.155.
Color Times(Color c, Color tint, float alpha) {
    return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a * alpha};
}

Color Faded(Color c, float alpha) {
    return {c.r, c.g, c.b, c.a * alpha};
}

// The shade behind a text: dark under light letters, light under dark ones.
Color ShadowFor(Color c) {
    // Weighted brightness, with green counting most: pure green gives 0.59 and gets the dark
    // shade, pure red gives 0.3 and gets the light one. Both shades scale with the text's own
    // alpha, so a fading text takes its shade with it.
    const float light = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    return light > 0.5f ? Color{0.0f, 0.0f, 0.0f, 0.7f * c.a} : Color{1.0f, 1.0f, 1.0f, 0.55f * c.a};
}

// Makes a white picture whose alpha holds the shape, so that one texture serves every colour.
// `inner` is the hole's radius as a fraction of the whole; 0 gives a full disc.
platform::render::PixelImage RoundPicture(float inner) {
    platform::render::PixelImage image;
    image.width = kDiscSize;
    image.height = kDiscSize;
    image.rgba.resize(static_cast<std::size_t>(kDiscSize) * kDiscSize * 4);
    const float radius = kDiscSize * 0.5f;
    for (int y = 0; y < kDiscSize; ++y) {
        for (int x = 0; x < kDiscSize; ++x) {
            // Measured from pixel centres. The size is even, so the middle falls between pixels 31
            // and 32, which then lie at -0.5 and +0.5 and keep the shape symmetrical.
            const float dx = static_cast<float>(x) + 0.5f - radius;
            const float dy = static_cast<float>(y) + 0.5f - radius;
            const float distance = std::sqrt(dx * dx + dy * dy);
            // A pixel of soft edge outside, and inside when it is a ring.
            float coverage = std::clamp(radius - distance, 0.0f, 1.0f);
            if (inner > 0.0f) {
                // The smaller of the two coverages wins, so a pixel must be inside the outer edge
                // and outside the hole. With inner 0.88 the hole ends at 28.16 pixels: a pixel
                // 28.5 from the middle has outer coverage 1 and inner 0.34, and gets 0.34.
                coverage = std::min(coverage, std::clamp(distance - inner * radius, 0.0f, 1.0f));
            }
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * kDiscSize + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(std::lround(coverage * 255.0f));
        }
    }
    return image;
}

// "Button_Grenade" shows "Grenade", "FireLeft" "Fire", "Button_WeaponChoose" "Weapon Choose"
// (so that it can wrap), written into `out` without allocating; cut at its size.
std::string_view LabelOf(std::string_view name, std::span<char> out) {
    if (name.starts_with("Button_")) {
        name.remove_prefix(7);
    }
    // The length test keeps a name that is just "Left", also after the prefix is gone:
    // "Button_Left" shows "Left", not nothing.
    if (name.ends_with("Left") && name.size() > 4) {
        name.remove_suffix(4);
    }
    std::size_t n = 0;
    for (std::size_t i = 0; i < name.size() && n < out.size(); ++i) {
        const bool upper = name[i] >= 'A' && name[i] <= 'Z';
        // A space goes in only where a small letter meets a capital, so runs of capitals stay
        // together. The last test keeps room for the letter after the space, so a cut label
        // doesn't end in a space added here.
        if (upper && i > 0 && name[i - 1] >= 'a' && name[i - 1] <= 'z' && n + 1 < out.size()) {
            out[n++] = ' ';
        }
        out[n++] = name[i] == '_' ? ' ' : name[i];
    }
    return {out.data(), n};
}

// A label of its own: a child text in the middle of the button.
bool HasOwnLabel(const GameObject& object) {
    // Looks at direct children only. A text without a rectangle fills the button's box and counts;
    // one placed off the middle, say at x = 30, is taken for something else, and the button's name
    // is still drawn.
    for (const auto* child : object.transform().children()) {
        const GameObject& c = child->gameObject();
        if (!c.activeInHierarchy() || c.GetComponent<platform::engine::ui::Text>() == nullptr) {
            continue;
        }
        const auto* rect = c.GetComponent<platform::engine::ui::RectTransform>();
        if (rect == nullptr || (std::fabs(rect->anchoredPosition().x) < 1.0f &&
                                std::fabs(rect->anchoredPosition().y) < 1.0f)) {
            return true;
        }
    }
    return false;
}

}  // namespace

HudDrawer::HudDrawer(platform::render::Renderer& renderer) : renderer_(renderer) {}

HudDrawer::~HudDrawer() {
    // The renderer is held by reference and used here, so it must outlive the drawer.
    renderer_.DestroyTexture(disc_);
    renderer_.DestroyTexture(ring_);
}

void HudDrawer::Draw() {
    objectsDrawn_ = 0;
    const auto& all = platform::engine::detail::AllGameObjects();
    // Objects made while drawing are not expected, but an index stays valid if the list grows.
    for (std::size_t i = 0; i < all.size(); ++i) {
        const GameObject* object = all[i];
        // Only roots start a walk, as DrawObject reaches the rest through their parents; starting
        // at a child too would draw it twice. Later roots cover earlier ones, which is why
        // HudLayout::ButtonAt goes through the same list backwards.
        if (object != nullptr && object->parent() == nullptr) {
            DrawObject(*object, HudLayout::Canvas(), 1.0f);
        }
    }
}

// Gathers all components before it draws anything, so the drawing order below is fixed and doesn't
// depend on the order of the components. `alpha` is a copy, so a group's fade reaches this object
// and its descendants but not its siblings.
void HudDrawer::DrawObject(const GameObject& object, const Rect& parent, float alpha) {
    if (!object.activeInHierarchy()) {
        return;
    }
    const Rect box = HudLayout::Box(object, parent);
    const platform::engine::ui::Image* image = nullptr;
    const platform::engine::ui::Text* text = nullptr;
    const platform::touch::Joystick* stick = nullptr;
    const platform::touch::TouchButton* touchButton = nullptr;
    bool button = false;
    // The nested calls at the end refill this same list. That works because the loop is over by
    // then and what it found is kept in locals.
    object.GetComponents(components_);
    for (const platform::engine::Behaviour* component : components_) {
        // Tested before the general enabled check, since a disabled group only stops fading and
        // hides nothing. A group at 0.5 inside another at 0.5 leaves 0.25.
        if (const auto* group = dynamic_cast<const platform::engine::ui::CanvasGroup*>(component)) {
            if (group->enabled()) {
                alpha *= group->alpha();
            }
        } else if (!component->enabled()) {
            continue;
        } else if (const auto* i = dynamic_cast<const platform::engine::ui::Image*>(component)) {
            image = i;
        } else if (const auto* t = dynamic_cast<const platform::engine::ui::Text*>(component)) {
            text = t;
        } else if (dynamic_cast<const platform::engine::ui::Button*>(component) != nullptr) {
            button = true;
        } else if (const auto* j = dynamic_cast<const platform::touch::Joystick*>(component)) {
            stick = j;
        } else if (const auto* b = dynamic_cast<const platform::touch::TouchButton*>(component)) {
            touchButton = b;
        }
    }
    // Opacity is only ever multiplied on the way down, so nothing below a zero could show and the
    // whole subtree is skipped.
    if (alpha <= 0.0f) {
        return;
    }
    const bool drawn = image != nullptr || text != nullptr || stick != nullptr ||
                       touchButton != nullptr;
    // An image without a sprite is a button's face, or else a holder for a picture the game
    // sets later (the promotion icon, the trial weapon), which has nothing to show yet.
    if (image != nullptr && (button || !image->sprite().empty())) {
        DrawImage(*image, box, alpha);
    }
    // After the face and before the children, so the name lies on the button and under whatever
    // the button holds.
    if (button && !HasOwnLabel(object)) {
        DrawLabel(object, box, alpha);
    }
    if (text != nullptr) {
        DrawText(*text, box, alpha);
    }
    if (stick != nullptr) {
        DrawJoystick(*stick, alpha);
    }
    if (touchButton != nullptr) {
        DrawTouchButton(*touchButton, alpha);
    }
    objectsDrawn_ += drawn ? 1 : 0;
    for (const auto* child : object.transform().children()) {
        // Children are placed in this object's box, not in the one it was given itself.
        DrawObject(child->gameObject(), box, alpha);
    }
}

// Picks a look by the sprite's name. The image's tint and the inherited opacity go into every
// colour, so content can recolour or fade a look without knowing how it is drawn.
void HudDrawer::DrawImage(const platform::engine::ui::Image& image, const Rect& box,
                          float alpha) {
    const std::string& sprite = image.sprite();
    const Color tint = image.color();
    if (sprite == "hp_bg") {
        Fill(box, Times(kHealthBack, tint, alpha));
    } else if (sprite == "hp_fill") {
        // The left edge stays put and the right one moves: a bar 200 wide at fill 0.25 is drawn 50
        // wide over its background.
        Fill({box.x, box.y, box.width * image.fillAmount(), box.height},
             Times(kHealth, tint, alpha));
    } else if (sprite == "ring") {
        // 8% of the shorter side, so 8 units in a box of 100. The faint full circle goes first, as
        // the track that the filled part then covers.
        const float thickness = std::min(box.width, box.height) * 0.08f;
        Arc(box, 1.0f, thickness, Times({1.0f, 1.0f, 1.0f, 0.25f}, tint, alpha));
        Arc(box, image.fillAmount(), thickness, Times(kMark, tint, alpha));
    } else if (sprite == "crosshair") {
        const Color c = Times({1.0f, 1.0f, 1.0f, 0.9f}, tint, alpha);
        const float cx = box.x + box.width * 0.5f;
        const float cy = box.y + box.height * 0.5f;
        // Upright arms are sized from the width too, so the cross stays even in a box that isn't
        // square. At width 100 each arm starts 12 from the middle and ends at 42.
        const float arm = box.width * 0.3f;
        const float gap = box.width * 0.12f;
        const float line = 2.0f;
        Fill({cx - gap - arm, cy - line * 0.5f, arm, line}, c);
        Fill({cx + gap, cy - line * 0.5f, arm, line}, c);
        Fill({cx - line * 0.5f, cy - gap - arm, line, arm}, c);
        Fill({cx - line * 0.5f, cy + gap, line, arm}, c);
        Fill({cx - 1.5f, cy - 1.5f, 3.0f, 3.0f}, c);
    } else if (sprite == "scope") {
        // Black round the lens, a thin cross through it.
        const Color black = Times(Color::black(), tint, alpha);
        // In a box of 1280 x 720 the lens is a square of 662.4 with its corner at (308.8, 28.8).
        const float side = box.height * 0.92f;
        const Rect lens{box.x + (box.width - side) * 0.5f, box.y + (box.height - side) * 0.5f,
                        side, side};
        Fill({box.x, box.y, lens.x - box.x, box.height}, black);
        Fill({lens.right(), box.y, box.right() - lens.right(), box.height}, black);
        // The side bars have the full height, so these two span only the lens. Overlapping bars
        // would show darker corners whenever the black is partly transparent.
        Fill({lens.x, box.y, side, lens.y - box.y}, black);
        Fill({lens.x, lens.bottom(), side, box.bottom() - lens.bottom()}, black);
        Ring(lens, black);
        Fill({lens.x, lens.y + side * 0.5f - 1.0f, side, 2.0f}, black);
        Fill({lens.x + side * 0.5f - 1.0f, lens.y, 2.0f, side}, black);
    } else if (sprite == "revive_bg" || sprite == "over" || sprite == "chooser_bg" ||
               sprite == "shop_bg") {
        Fill(box, Times(kBackdrop, tint, alpha));
    } else if (sprite == "headshot") {
        TextRun run;
        run.text = "HEADSHOT";
        run.fontSize = box.height * 0.6f;
        run.color = Times(kHeadshot, tint, alpha);
        run.width = box.width;
        run.height = box.height;
        run.align = platform::render::TextAlign::Center;
        run.verticalAlign = platform::render::VerticalAlign::Middle;
        // Kept on one line even where the box is narrower than the word.
        run.wrap = false;
        run.transform = Transform2D::Translation(box.x, box.y);
        renderer_.DrawText(run);
    } else if (sprite == "check" || sprite == "granted") {
        Disc(box, Times(kMark, tint, alpha));
    } else if (sprite == "zoom_normal") {
        Ring(box, Times({1.0f, 1.0f, 1.0f, 0.7f}, tint, alpha));
    } else {
        // Every other name lands here, as does a button's face with no sprite at all.
        Fill(box, Times(kPanel, tint, alpha));
    }
}

void HudDrawer::DrawText(const platform::engine::ui::Text& text, const Rect& box, float alpha) {
    if (text.text().empty()) {
        return;
    }
    Rect at = box;
    if (text.GetComponent<platform::engine::ui::RectTransform>() == nullptr) {
        // A label without a place of its own (the zone label) sits in the upper middle of its
        // parent, clear of the crosshair and the top bar.
        at = {box.x, box.y + box.height * 0.2f, box.width, box.height * 0.1f};
    }
    TextRun run;
    run.text = text.text();
    run.fontSize = static_cast<float>(text.fontSize());
    run.width = at.width;
    run.height = at.height;
    run.align = platform::render::TextAlign::Center;
    run.verticalAlign = platform::render::VerticalAlign::Middle;
    const Color color = Faded(text.color(), alpha);
    // The shade is made from the already faded colour, so the fade isn't applied to it again: a
    // white text at alpha 0.5 gets a black shade at 0.35. It has to go out first, one unit right
    // and down, for the letters to lie on top; the same run is then reused for them.
    run.color = ShadowFor(color);
    run.transform = Transform2D::Translation(at.x + 1.0f, at.y + 1.0f);
    renderer_.DrawText(run);
    run.color = color;
    run.transform = Transform2D::Translation(at.x, at.y);
    renderer_.DrawText(run);
}

void HudDrawer::DrawLabel(const GameObject& object, const Rect& box, float alpha) {
    TextRun run;
    // The returned view points into label_, which the next label overwrites, so it is good for
    // this call only.
    run.text = LabelOf(object.name(), label_);
    // A box 80 high gives 17.6; below about 55 the size stays at 12, and above about 109 at 24.
    run.fontSize = std::clamp(box.height * 0.22f, 12.0f, 24.0f);
    run.color = Faded(Color::white(), alpha);
    run.width = box.width;
    run.height = box.height;
    run.align = platform::render::TextAlign::Center;
    run.verticalAlign = platform::render::VerticalAlign::Middle;
    run.transform = Transform2D::Translation(box.x, box.y);
    renderer_.DrawText(run);
}

void HudDrawer::DrawJoystick(const platform::touch::Joystick& stick, float alpha) {
    const Rect area = HudLayout::TouchArea(stick.area());
    if (area.empty()) {
        return;
    }
    const float side = std::min(area.width, area.height);
    // The largest square in the middle of the area, so the disc stays round: an area of 300 x 200
    // gives a side of 200, moved in by 50.
    const Rect base{area.x + (area.width - side) * 0.5f, area.y + (area.height - side) * 0.5f,
                    side, side};
    Disc(base, Faded(kControl, alpha * 0.6f));
    Ring(base, Faded(kControlEdge, alpha));
    // The knob follows the stick: the axes are up positive, the stage's y is down.
    const float screenWidth = static_cast<float>(platform::engine::Screen::width());
    // The stick's radius is in screen pixels and is brought to design units by the horizontal
    // scale, for both axes. With a design width of 1280 and a screen of 1920, 150 pixels become
    // 100 units. The fallback to 1 avoids dividing by zero.
    const float radius = stick.radius() * platform::uikit::Root::kDesignWidth /
                         (screenWidth > 0.0f ? screenWidth : 1.0f);
    const platform::engine::Vector2 axes = stick.axes();
    const float knob = side * 0.38f;
    const float cx = base.x + side * 0.5f + axes.x * radius;
    const float cy = base.y + side * 0.5f - axes.y * radius;
    Disc({cx - knob * 0.5f, cy - knob * 0.5f, knob, knob},
         Faded(stick.IsTouched() ? kControlHeld : kControl, alpha * 2.0f));
}

// Drawn at the area that takes the touches, not at the box DrawObject worked out, so what is seen
// matches where a finger works. An area that isn't square gives an oval.
void HudDrawer::DrawTouchButton(const platform::touch::TouchButton& button, float alpha) {
    const Rect area = HudLayout::TouchArea(button.area());
    if (area.empty()) {
        return;
    }
    Disc(area, Faded(button.held() ? kControlHeld : kControl, alpha));
    Ring(area, Faded(kControlEdge, alpha));
    DrawLabel(button.gameObject(), area, alpha);
}

void HudDrawer::Fill(const Rect& rect, Color color) {
    if (rect.empty() || color.a <= 0.0f) {
        return;
    }
    Quad quad;
    quad.rect = rect;
    quad.color = color;
    renderer_.DrawQuad(quad);
}

void HudDrawer::Disc(const Rect& rect, Color color) {
    if (rect.empty() || color.a <= 0.0f) {
        return;
    }
    Quad quad;
    quad.texture = DiscTexture();
    quad.rect = rect;
    quad.color = color;
    renderer_.DrawQuad(quad);
}

void HudDrawer::Ring(const Rect& rect, Color color) {
    if (rect.empty() || color.a <= 0.0f) {
        return;
    }
    Quad quad;
    quad.texture = RingTexture();
    quad.rect = rect;
    quad.color = color;
    renderer_.DrawQuad(quad);
}

// Rounds the fill to whole segments: 0.5 draws 30, and anything under 1/120 draws none.
void HudDrawer::Arc(const Rect& rect, float fill, float thickness, Color color) {
    const int segments = static_cast<int>(std::lround(std::clamp(fill, 0.0f, 1.0f) * kArcSegments));
    if (segments == 0 || rect.empty() || color.a <= 0.0f) {
        return;
    }
    // Radius to the middle of the band, so that its outer edge just touches the box: a box of 100
    // with thickness 8 gives 46, and 46 + 4 is 50.
    const float radius = std::min(rect.width, rect.height) * 0.5f - thickness * 0.5f;
    const float cx = rect.x + rect.width * 0.5f;
    const float cy = rect.y + rect.height * 0.5f;
    // Each segment a little longer than its share, so they meet without gaps.
    const float length = 2.0f * kPi * radius / kArcSegments * 1.15f;
    Quad quad;
    // Centred on the origin, so that the rotation turns the segment about its own middle before
    // the translation moves it into place.
    quad.rect = {-length * 0.5f, -thickness * 0.5f, length, thickness};
    quad.color = color;
    for (int i = 0; i < segments; ++i) {
        const float turn = (static_cast<float>(i) + 0.5f) / kArcSegments;  // from the top
        const float angle = turn * 2.0f * kPi;
        // With y down, minus the cosine puts turn 0 at the top and the sine leads clockwise. The
        // half step aims at the segment's middle: the first one sits at 3 degrees, the fifteenth
        // at 87.
        quad.transform = Transform2D::Translation(cx + radius * std::sin(angle),
                                                  cy - radius * std::cos(angle)) *
                         Transform2D::Rotation(turn * 360.0f);
        renderer_.DrawQuad(quad);
    }
}

platform::render::TextureId HudDrawer::DiscTexture() {
    // Made on first use and kept until the destructor, so only the first frame that needs it pays
    // for the picture.
    if (!disc_.valid()) {
        disc_ = renderer_.CreateTexture(RoundPicture(0.0f), "hud disc");
    }
    return disc_;
}

platform::render::TextureId HudDrawer::RingTexture() {
    if (!ring_.valid()) {
        ring_ = renderer_.CreateTexture(RoundPicture(1.0f - kRingWidth), "hud ring");
    }
    return ring_;
}

}  // namespace window
