#pragma once

#include <string_view>

#include "platform/tween/Ease.h"

namespace platform::tween {

// The easing curves. Every curve maps 0 to 0 and 1 to 1; Back and Elastic leave [0, 1] in
// between, so values tweened with them overshoot their ends.
class Easing {
public:
    // `t` is clamped to [0, 1] first.
    static float Evaluate(Ease ease, float t);
    // The enumerator's name ("OutBack"); Parse is its inverse and answers false for unknown
    // names, leaving `ease` alone.
    static std::string_view Name(Ease ease);
    static bool Parse(std::string_view name, Ease& ease);
};

}  // namespace platform::tween
