/*
 * Enables the linked box collider on entry and never disables it again here; an unset link is
 * ignored.
 */
#include "battle/EdgeClimbTriggerActivate.h"

#include "platform/engine/BoxCollider.h"

void EdgeClimbTriggerActivate::OnTriggerEnter(platform::engine::Collider& /*other*/) {
    if (triggerToActivate) {
        triggerToActivate->SetEnabled(true);
    }
}
