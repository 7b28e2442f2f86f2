#pragma once

#include "platform/engine/Behaviour.h"

namespace platform::engine {

// A viewpoint: the camera looks along its object's forward direction. The main camera is the
// first enabled camera on an active object tagged "MainCamera".
class Camera : public Behaviour {
public:
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;

    // Null when no camera qualifies.
    static Camera* main();
};

}  // namespace platform::engine
