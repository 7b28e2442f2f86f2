#pragma once

#include <string>

#include "platform/engine/Vector2.h"

namespace platform::uikit {
class Element;
}

namespace headless {

// Where a player's finger would land to touch an element, and whether it would reach it there:
// the centre of the part of the element that is on screen (inside the stage and inside the frame
// of every list it sits in), hit-tested as a real touch is. When something covers the centre but
// not all of it (a backdrop behind a panel), the nearest point to the centre that reaches it.
// Masks, pop-ups, full-screen ads and elements still sliding in from off screen all stop it.
class TouchTarget {
public:
    struct Aim {
        // Empty when a tap at `point` reaches the element, otherwise why a player could not.
        std::string why;
        platform::engine::Vector2 point{};
    };

    static Aim AimAt(const platform::uikit::Element& element);
    // Throws ScenarioError saying why, unless a player's tap at the element reaches it.
    static void Require(const platform::uikit::Element& element);
    // Why a full-screen ad takes every touch now; empty when none shows.
    static std::string WhyAdCovers();
};

}  // namespace headless
