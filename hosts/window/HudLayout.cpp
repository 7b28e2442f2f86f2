/*
 * Works out where UI objects lie on the stage and which button is under a point. Box takes one
 * step, from a parent's box to the child's; StageBox repeats it through the ancestors, and the
 * button search repeats it on the way down, just as HudDrawer does, so taps and drawing agree.
 * Children of a grid group get a cell instead of the usual place from the middle. Nothing is
 * stored, so each answer follows the objects as they are at the call.
 */
#include "HudLayout.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/uikit/Root.h"

namespace window {

namespace {

using platform::engine::GameObject;
using platform::render::Rect;
using platform::uikit::Root;

// Goes depth first in the reverse of the drawing order, so the first hit is the topmost. Children
// are searched even when the point is outside this object's box, since they may reach beyond it.
platform::engine::ui::Button* TopButtonIn(const GameObject& object, const Rect& parent,
                                          platform::engine::Vector2 at) {
    if (!object.activeInHierarchy()) {
        return nullptr;
    }
    const Rect box = HudLayout::Box(object, parent);
    // Later siblings are drawn over earlier ones, and children over their parent.
    const auto& children = object.transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (auto* found = TopButtonIn((*it)->gameObject(), box, at)) {
            return found;
        }
    }
    auto* button = object.GetComponent<platform::engine::ui::Button>();
    // A button that takes no taps now doesn't block the point: the search goes on to what lies
    // beneath it.
    if (button != nullptr && box.Contains(at.x, at.y) && button->IsInteractable()) {
        return button;
    }
    return nullptr;
}

// The cell of `object` in its grid group's box, or none when it takes no part in it.
bool GridCell(const GameObject& object, const Rect& group, float width, float height, Rect& cell) {
    const GameObject* parent = object.parent();
    if (parent == nullptr || parent->name() != HudLayout::kGridGroup || !object.activeSelf()) {
        return false;
    }
    int index = -1;
    int count = 0;
    for (const auto* child : parent->transform().children()) {
        const GameObject& sibling = child->gameObject();
        // Only active siblings with a rectangle are counted, so a hidden one leaves no gap. If
        // `object` has no rectangle itself, index stays -1.
        if (sibling.activeSelf() &&
            sibling.GetComponent<platform::engine::ui::RectTransform>() != nullptr) {
            index = &sibling == &object ? count : index;
            ++count;
        }
    }
    if (index < 0 || width <= 0.0f || height <= 0.0f) {
        return false;
    }
    const float spacing = HudLayout::kGridSpacing;
    // The last cell in a row needs no gap after it, hence the spacing added to the group's width.
    // Cells of 100 in a group of 500 give 520 / 120, so 4 columns; five children then take 2 rows,
    // 460 wide, starting 20 in.
    const int fit = static_cast<int>((group.width + spacing) / (width + spacing));
    // No more columns than children, so a short single row is still centred, and at least one when
    // a cell is wider than the group.
    const int columns = std::max(1, std::min(fit, count));
    const int rows = (count + columns - 1) / columns;
    const float gridWidth = columns * width + (columns - 1) * spacing;
    const float gridHeight = rows * height + (rows - 1) * spacing;
    cell = {group.x + (group.width - gridWidth) * 0.5f + (index % columns) * (width + spacing),
            group.y + (group.height - gridHeight) * 0.5f + (index / columns) * (height + spacing),
            width, height};
    return true;
}

}  // namespace

Rect HudLayout::Canvas() {
    return {0.0f, 0.0f, Root::kDesignWidth, Root::kDesignHeight};
}

Rect HudLayout::Box(const GameObject& object, const Rect& parent) {
    const auto* rect = object.GetComponent<platform::engine::ui::RectTransform>();
    if (rect == nullptr) {
        return parent;
    }
    const platform::engine::Vector3 scale = object.transform().localScale();
    const float width = rect->sizeDelta().x * scale.x;
    const float height = rect->sizeDelta().y * scale.y;
    if (Rect cell; GridCell(object, parent, width, height, cell)) {
        // In a grid the anchored position is a shift from the cell, and the pivot plays no part.
        return {cell.x + rect->anchoredPosition().x, cell.y - rect->anchoredPosition().y, width,
                height};
    }
    const float pivotX = parent.x + parent.width * 0.5f + rect->anchoredPosition().x;
    const float pivotY = parent.y + parent.height * 0.5f - rect->anchoredPosition().y;
    // The pivot is measured from the bottom-left, as the engine's y points up.
    return {pivotX - width * rect->pivot().x, pivotY - height * (1.0f - rect->pivot().y), width,
            height};
}

Rect HudLayout::StageBox(const GameObject& object) {
    const GameObject* parent = object.parent();
    return Box(object, parent != nullptr ? StageBox(*parent) : Canvas());
}

Rect HudLayout::TouchArea(const platform::touch::TouchRect& area) {
    const float screenWidth = static_cast<float>(platform::engine::Screen::width());
    const float screenHeight = static_cast<float>(platform::engine::Screen::height());
    if (screenWidth <= 0.0f || screenHeight <= 0.0f) {
        return {};
    }
    const float sx = Root::kDesignWidth / screenWidth;
    const float sy = Root::kDesignHeight / screenHeight;
    // The area's top edge is y + height from the bottom, so that is what gets flipped. With a 1280
    // x 720 design on a 1920 x 1080 screen, y 0 and height 270 become top 540 and height 180.
    return {area.x * sx, Root::kDesignHeight - (area.y + area.height) * sy, area.width * sx,
            area.height * sy};
}

platform::engine::ui::Button* HudLayout::ButtonAt(platform::engine::Vector2 design) {
    const auto& all = platform::engine::detail::AllGameObjects();
    // Later roots are drawn on top, so they are asked first.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        const GameObject* object = *it;
        if (object == nullptr || object->parent() != nullptr) {
            continue;
        }
        if (auto* found = TopButtonIn(*object, Canvas(), design)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace window
