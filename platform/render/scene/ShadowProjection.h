#pragma once

#include "platform/render/scene/Matrix4.h"
#include "platform/render/scene/SceneView.h"

namespace platform::render::scene {

// The directional light's view and projection for a shadow map of `mapSize` texels square:
// a box `view.shadowReach` metres to each side of the eye, seen along the light. The box moves
// in whole texels, so shadow edges stay put while the camera moves.
Matrix4 ShadowViewProjection(const SceneView& view, int mapSize);

}  // namespace platform::render::scene
