#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Vector3.h"
#include "platform/render/scene/Matrix4.h"

namespace platform::render::scene {

// The camera and the light of one scene: view and projection, one directional light with
// ambient light and its shadows, and linear fog towards the sky colour that also clears the scene.
struct SceneView {
    Matrix4 view;
    Matrix4 projection;
    engine::Vector3 eyePosition;
    // The way the light travels (towards the ground for a sun above).
    engine::Vector3 lightDirection{-0.35f, -1.0f, 0.45f};
    engine::Color lightColor{0.85f, 0.82f, 0.75f, 1.0f};
    engine::Color ambientColor{0.38f, 0.40f, 0.45f, 1.0f};
    engine::Color fogColor{0.62f, 0.70f, 0.78f, 1.0f};
    float fogStart = 35.0f;
    float fogEnd = 140.0f;
    // Shadows of the directional light fall within this many metres of the eye (a square of
    // twice that around it); 0 turns them off. Past it everything is lit.
    float shadowReach = 30.0f;
};

}  // namespace platform::render::scene
