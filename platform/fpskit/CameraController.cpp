/*
 * Finds the kit's controller through the engine's main camera, giving null when there is no camera
 * to ask.
 */
#include "platform/fpskit/CameraController.h"

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"

namespace platform::fpskit {

CameraController* CameraController::Main() {
    platform::engine::Camera* camera = platform::engine::Camera::main();
    return camera ? camera->gameObject().GetComponent<CameraController>() : nullptr;
}

}  // namespace platform::fpskit
