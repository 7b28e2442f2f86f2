/*
 * Swaps two floor objects when the player's collider enters; either may be null.
 */
#include "battle/toggleFloorLights.h"

#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"

void toggleFloorLights::OnTriggerEnter(platform::engine::Collider& other) {
    if (!other.CompareTag("Player")) {
        return;
    }
    if (floorToActivate) {
        floorToActivate->SetActive(true);
    }
    // Runs last, so an object named in both fields ends inactive.
    if (floorToDeactivate) {
        floorToDeactivate->SetActive(false);
    }
}
