#pragma once

#include "platform/engine/Behaviour.h"

namespace platform::engine::ui {

// Group settings for an object and its descendants: alpha multiplies down the hierarchy, and
// a non-interactable group blocks the clickable elements below it.
class CanvasGroup : public Behaviour {
public:
    float alpha() const { return alpha_; }
    // Clamped to [0, 1].
    void SetAlpha(float alpha) { alpha_ = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha); }
    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }

    // Product of the alphas of the enabled groups on `object` and its ancestors.
    static float EffectiveAlpha(const GameObject& object);
    // False when an enabled group on `object` or an ancestor is not interactable or does not
    // block raycasts.
    static bool AllowsInteraction(const GameObject& object);

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

}  // namespace platform::engine::ui
