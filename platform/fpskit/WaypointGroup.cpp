/*
 * Looks up patrol points among the child transforms, wrapping the index.
 */
#include "platform/fpskit/WaypointGroup.h"

#include "platform/engine/GameObject.h"

namespace platform::fpskit {

platform::engine::Vector3 WaypointGroup::Point(int index) const {
    const int n = count();
    if (n == 0) {
        return transform().position();
    }
    index %= n;
    // The remainder keeps its sign: with four children, -1 stays -1 and becomes 3.
    if (index < 0) {
        index += n;
    }
    return transform().GetChild(index).position();
}

}  // namespace platform::fpskit
