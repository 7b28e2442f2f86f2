#include "HudLayout.h"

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
    if (button != nullptr && box.Contains(at.x, at.y) && button->IsInteractable()) {
        return button;
    }
    return nullptr;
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
    return {area.x * sx, Root::kDesignHeight - (area.y + area.height) * sy, area.width * sx,
            area.height * sy};
}

platform::engine::ui::Button* HudLayout::ButtonAt(platform::engine::Vector2 design) {
    const auto& all = platform::engine::detail::AllGameObjects();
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
