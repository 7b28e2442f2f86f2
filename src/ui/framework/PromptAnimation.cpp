/*
 * Moves a prompt in a straight line by adding a fixed step on each update, then tells its owner
 * that the motion has ended. StartAnimation computes the path from the owner's current position,
 * so the prompt must be placed before it is called.
 */
#include "ui/framework/PromptAnimation.h"

#include <cmath>

#include "ui/framework/PromptView.h"

void PromptAnimation::StartAnimation(float time) {
    startPos = {owner->x(), owner->y(), 0};
    endPos = {startPos.x, startPos.y - 300, 0};
    const float dx = endPos.x - startPos.x;
    const float dy = endPos.y - startPos.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // The time must be positive. A time of 2 gives 200 / 2 / 60, about 1.67 units per update, so
    // the 300 units take about 180 updates.
    const float step = 200 / time / 60;
    speed = {dx / length * step, dy / length * step, 0};
    playing = true;
}

void PromptAnimation::Update() {
    if (!playing) {
        return;
    }
    const float x = owner->x() + speed.x;
    const float y = owner->y() + speed.y;
    owner->SetXY(x, y);
    // Reached, or stepped past: what is left of the way points against the motion.
    const float leftX = endPos.x - x;
    const float leftY = endPos.y - y;
    const bool arrived = std::sqrt(leftX * leftX + leftY * leftY) < 1;
    const bool passed = leftX * speed.x + leftY * speed.y <= 0;
    if (arrived || passed) {
        // Cleared before the owner returns to the pool, so a pooled prompt stays still until its
        // next StartAnimation.
        playing = false;
        owner->AnimationEnd();
    }
}
