/*
 * Schedules the whole object, not just this component, for removal.
 */
#include "battle/DestroyObj.h"

#include "platform/engine/GameObject.h"

void DestroyObj::DestroySelfObj(float seconds) {
    Destroy(&gameObject(), seconds);
}
