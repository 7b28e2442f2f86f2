#include "battle/setActiveOnTriggerEnter.h"

#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"

void setActiveOnTriggerEnter::OnTriggerEnter(platform::engine::Collider& other) {
    if (spent_ || !other.CompareTag("Player")) {
        return;
    }
    for (platform::engine::GameObject* object : objectsToSet) {
        if (object) {
            object->SetActive(active);
        }
    }
    if (selfDestroy) {
        // Destroyed at the end of the frame; a second entry in the same frame must not count.
        spent_ = true;
        Destroy(&gameObject());
    }
}
