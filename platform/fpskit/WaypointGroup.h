#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector3.h"

namespace platform::fpskit {

// A patrol route: the world positions of its object's children, in child order.
class WaypointGroup : public platform::engine::Behaviour {
public:
    int count() const { return transform().childCount(); }
    // Index wraps around; the group's own position when it has no children.
    platform::engine::Vector3 Point(int index) const;
};

}  // namespace platform::fpskit
