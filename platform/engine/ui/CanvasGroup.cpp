/*
 * Walks from an object up to its root, combining the enabled groups on each level. Nothing is
 * cached, so a change to a group shows on the next call.
 */
#include "platform/engine/ui/CanvasGroup.h"

namespace platform::engine::ui {

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float alpha = 1.0f;
    for (const GameObject* o = &object; o; o = o->parent()) {
        for (const CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
            if (group->enabled()) {
                // Two nested groups of alpha 0.5 give 0.25.
                alpha *= group->alpha_;
            }
        }
    }
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        for (const CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
            // A disabled group is skipped, but groups above it still count.
            if (group->enabled() && (!group->interactable_ || !group->blocksRaycasts_)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace platform::engine::ui
