/*
 * Finds the main camera by tag: the first active and enabled one tagged MainCamera, or null when
 * none qualifies.
 */
#include "platform/engine/Camera.h"

#include "platform/engine/GameObject.h"

namespace platform::engine {

Camera* Camera::main() {
    for (Camera* camera : Object::FindObjectsOfType<Camera>()) {
        if (camera->isActiveAndEnabled() && camera->CompareTag("MainCamera")) {
            return camera;
        }
    }
    return nullptr;
}

}  // namespace platform::engine
