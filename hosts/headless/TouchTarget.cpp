/*
 * Finds the point where a player's touch would reach an element, or the reason why none would.
 * AimAt goes from cheap general reasons (unreachable, covered by an ad) to geometry, carrying the
 * element's rectangle up through its parents to the stage and cutting it to what is visible. It
 * then asks the stage's own hit test who takes a touch there, and searches other points when
 * something unrelated lies on top. Aim's point is meant for use only when its reason is empty;
 * Require turns a reason into a ScenarioError.
 */
#include "TouchTarget.h"

#include <algorithm>
#include <cstdio>

#include "ElementPath.h"
#include "ScenarioError.h"

#include "platform/ads/AdServices.h"
#include "platform/ads/SimulatedAppOpenService.h"
#include "platform/ads/SimulatedMediationService.h"
#include "platform/uikit/Component.h"
#include "platform/uikit/Element.h"
#include "platform/uikit/List.h"
#include "platform/uikit/Root.h"
#include "platform/uikit/UIDriver.h"

namespace headless {

namespace {

using platform::uikit::Element;

// Points per side of the grid a partly covered element is probed on.
constexpr int kProbes = 9;

struct Rect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    // Written as a negation so that a rectangle with a NaN edge counts as empty too.
    bool empty() const { return !(right > left && bottom > top); }
    // A rectangle wholly outside comes out with its edges crossed, which empty() reports: 120 to
    // 150 cut to a width of 100 becomes 120 to 100.
    Rect Cut(float width, float height) const {
        return {std::max(left, 0.0f), std::max(top, 0.0f), std::min(right, width),
                std::min(bottom, height)};
    }
};

// The same scale rule as the stage's hit test: a zero scale counts as one.
float ScaleOf(float scale) {
    return scale != 0.0f ? scale : 1.0f;
}

// From the element's parent's coordinates into the grandparent's.
Rect Lift(const Rect& rect, const Element& element) {
    const float sx = ScaleOf(element.scaleX());
    const float sy = ScaleOf(element.scaleY());
    // The rectangle comes in the element's own coordinates and leaves in those of its parent.
    const float x1 = element.x() + rect.left * sx;
    const float x2 = element.x() + rect.right * sx;
    const float y1 = element.y() + rect.top * sy;
    const float y2 = element.y() + rect.bottom * sy;
    // A negative scale mirrors the element and swaps its edges: at x = 100 with scale -1, 0 to 50
    // becomes 100 to 50 and is put back in order as 50 to 100.
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

std::string PointText(platform::engine::Vector2 point) {
    char text[64];
    std::snprintf(text, sizeof text, "(%g, %g)", point.x, point.y);
    return text;
}

std::string RectText(const Rect& rect) {
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g)-(%g, %g)", rect.left, rect.top, rect.right,
                  rect.bottom);
    return text;
}

// An element counts as within itself, and null is within nothing, so a hit test that found nothing
// can be passed straight in.
bool IsWithin(const Element* inner, const Element& outer) {
    for (; inner != nullptr; inner = inner->parent()) {
        if (inner == &outer) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The ad services are asked directly, and the first one showing gives the reason; empty means no
// ad is up.
std::string TouchTarget::WhyAdCovers() {
    const auto& mediation = platform::ads::AdServices::SimulatedMediation();
    if (mediation.rewardedShowing()) {
        return "a full-screen rewarded video ad is showing";
    }
    if (mediation.interstitialShowing()) {
        return "a full-screen interstitial ad is showing";
    }
    if (platform::ads::AdServices::SimulatedAppOpen().showing()) {
        return "a full-screen app-open ad is showing";
    }
    return {};
}

void TouchTarget::Require(const Element& element) {
    const Aim aim = AimAt(element);
    if (!aim.why.empty()) {
        throw ScenarioError("expected an element a player can touch, found: " + aim.why +
                            " (--force skips this check)");
    }
}

TouchTarget::Aim TouchTarget::AimAt(const Element& element) {
    Aim aim;
    // The first reason found is the one reported, so an element that is both unreachable and off
    // screen is called unreachable.
    aim.why = platform::uikit::UIDriver::WhyUnreachable(element);
    if (!aim.why.empty()) {
        return aim;
    }
    if (aim.why = WhyAdCovers(); !aim.why.empty()) {
        return aim;
    }
    const platform::uikit::Root& root = platform::uikit::Root::inst();
    // Starts in the element's own coordinates, with its corner at 0, 0; each round of the loop
    // below moves it one parent up.
    Rect rect{0.0f, 0.0f, element.width(), element.height()};
    if (rect.empty()) {
        char size[64];
        std::snprintf(size, sizeof size, "%g x %g", element.width(), element.height());
        aim.why = std::string("it has no area to touch (") + size + ")";
        return aim;
    }
    // Up to the stage, cut at every list's frame as the list draws and hit-tests its items.
    Rect whole;
    for (const Element* e = &element; e != nullptr && e != &root; e = e->parent()) {
        rect = Lift(rect, *e);
        // `whole` follows the same path without the cuts, so that the off-screen message can say
        // where the full element lies.
        whole = e == &element ? rect : Lift(whole, *e);
        if (const auto* list = dynamic_cast<const platform::uikit::List*>(e->parent())) {
            // These two layouts scroll up and down, the others sideways; the scroll position is
            // applied to that axis alone.
            const bool vertical = list->layout() == platform::uikit::ListLayout::SingleColumn ||
                                  list->layout() == platform::uikit::ListLayout::FlowHorizontal;
            // Items keep their place in the list's content, so the scroll position is taken off
            // before the cut: an item at 500 to 600 in a list scrolled by 450 shows at 50 to 150.
            // The cut has to happen here, while the rectangle is still in this list's coordinates;
            // with nested lists each one cuts in turn.
            const float scroll = list->scrollPosition();
            (vertical ? rect.top : rect.left) -= scroll;
            (vertical ? rect.bottom : rect.right) -= scroll;
            (vertical ? whole.top : whole.left) -= scroll;
            (vertical ? whole.bottom : whole.right) -= scroll;
            rect = rect.Cut(list->width(), list->height());
            if (rect.empty()) {
                aim.why = "it is scrolled out of the frame of its list \"" +
                          ElementPath::PathOf(*list) + "\"";
                return aim;
            }
        }
    }
    rect = rect.Cut(root.width(), root.height());
    if (rect.empty()) {
        aim.why = "it is off screen at " + RectText(whole) + " (the screen is " +
                  RectText({0.0f, 0.0f, root.width(), root.height()}) +
                  "; a show animation may still be moving it in)";
        return aim;
    }
    // The centre of the visible part, not of the whole element: one that shows only from 0 to 40
    // is aimed at 20.
    aim.point = {(rect.left + rect.right) / 2.0f, (rect.top + rect.bottom) / 2.0f};
    const Element* hit = root.HitTest(aim.point.x, aim.point.y);
    // The search runs only when an unrelated element took the touch. A hit on the element or
    // something inside it is already good, and a hit on one of its ancestors means the touch
    // passes through it.
    if (!IsWithin(hit, element) && hit != nullptr && !IsWithin(&element, *hit)) {
        // Partly covered, as a full-screen backdrop behind a panel is: a player touches a part
        // that shows. The nearest such point to the centre, on a grid over the visible part.
        float best = -1.0f;
        // A negative `best` means no point found yet; squared distances are enough to compare.
        platform::engine::Vector2 nearest;
        for (int i = 0; i < kProbes; ++i) {
            for (int j = 0; j < kProbes; ++j) {
                // Probes sit in the middle of the grid's cells, never on the edge: over a width of
                // 90 they are at 5, 15 and so on up to 85.
                const platform::engine::Vector2 probe{
                    rect.left + (rect.right - rect.left) * (static_cast<float>(i) + 0.5f) / kProbes,
                    rect.top + (rect.bottom - rect.top) * (static_cast<float>(j) + 0.5f) / kProbes};
                const float dx = probe.x - aim.point.x;
                const float dy = probe.y - aim.point.y;
                const float distance = dx * dx + dy * dy;
                if ((best < 0.0f || distance < best) &&
                    IsWithin(root.HitTest(probe.x, probe.y), element)) {
                    best = distance;
                    nearest = probe;
                }
            }
        }
        // A found point replaces the centre and the reason stays empty. Otherwise the centre is
        // kept for the messages below.
        if (best >= 0.0f) {
            aim.point = nearest;
            return aim;
        }
    }
    if (hit == nullptr) {
        aim.why = "nothing at its visible centre " + PointText(aim.point) + " takes a touch";
    } else if (!IsWithin(hit, element)) {
        // When the element lies inside the one hit, its ancestor took the touch; otherwise
        // something outside its parent chain covers it, and no probe found a free spot.
        aim.why = IsWithin(&element, *hit)
                      ? "a touch at its visible centre " + PointText(aim.point) +
                            " goes through it to \"" + ElementPath::PathOf(*hit) + "\""
                      : "it is covered by \"" + ElementPath::PathOf(*hit) +
                            "\" at its visible centre " + PointText(aim.point);
    }
    return aim;
}

}  // namespace headless
