/*
 * Applies the configured active flag to its own object on Awake.
 */
#include "battle/setActiveOnAwake.h"

#include "platform/engine/GameObject.h"

void setActiveOnAwake::Awake() {
    gameObject().SetActive(active);
}
