/*
 * Schedules the removal of its own object once, in Start.
 */
#include "battle/SM_destoryThisTimed.h"

#include "platform/engine/GameObject.h"

void SM_destoryThisTimed::Start() {
    Destroy(&gameObject(), kSeconds);
}
