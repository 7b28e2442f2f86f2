/*
 * Moves a lift target between two floors as the player enters its trigger. While the lift waits,
 * isUp holds the direction of the next trip: Start sets it from the player's height, and each
 * accepted entry plays that trip and flips it.
 */
#include "battle/playAnimationOnTriggerEnter.h"

#include "platform/engine/Animator.h"
#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"

using platform::engine::GameObject;

void playAnimationOnTriggerEnter::Start() {
    Invoke("PlaceLift", 1.0f, [this] {
        if (GameObject* player = GameObject::FindWithTag("Player")) {
            // A player at y = -15 is below -10, so isUp becomes true and the target starts at y =
            // -17.6, ready to go up.
            isUp = player->transform().localPosition().y < kLowFloorHeight;
        }
        if (animationTarget) {
            animationTarget->transform().SetLocalPosition(
                isUp ? platform::engine::Vector3{-12.0f, -17.6f, 8.0f}
                     : platform::engine::Vector3{-12.0f, 0.0f, 8.0f});
        }
    });
}

void playAnimationOnTriggerEnter::OnTriggerEnter(platform::engine::Collider& other) {
    // Until an exit clears inside_, further enter events are ignored and cannot flip the direction
    // again.
    if (!other.CompareTag("Player") || inside_) {
        return;
    }
    if (animationTarget) {
        if (auto* animator = animationTarget->GetComponent<platform::engine::Animator>()) {
            animator->CrossFade(isUp ? stateToUpName : stateToDownName, crossFadeTime, stateLayer);
        }
    }
    inside_ = true;
    isUp = !isUp;
}

void playAnimationOnTriggerEnter::OnTriggerExit(platform::engine::Collider& other) {
    if (other.CompareTag("Player")) {
        inside_ = false;
    }
}
