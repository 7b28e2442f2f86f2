#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Vector2.h"

namespace platform::engine::ui {

// Layout of a UI object: size and position relative to its anchor, in design pixels.
class RectTransform : public Behaviour {
public:
    RectTransform() = default;
    RectTransform(Vector2 anchoredPosition, Vector2 sizeDelta)
        : anchoredPosition_(anchoredPosition), sizeDelta_(sizeDelta) {}

    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vector2 position) { anchoredPosition_ = position; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 size) { sizeDelta_ = size; }
    Vector2 pivot() const { return pivot_; }
    void SetPivot(Vector2 pivot) { pivot_ = pivot; }

private:
    Vector2 anchoredPosition_{};
    Vector2 sizeDelta_{100.0f, 100.0f};
    Vector2 pivot_{0.5f, 0.5f};
};

}  // namespace platform::engine::ui
