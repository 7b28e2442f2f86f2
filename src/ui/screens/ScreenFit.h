#pragma once

namespace platform::uikit {
class Element;
}

// The lobby's layouts are made for 1280 x 720. On a screen wider than 16:9 the root keeps the
// design height and grows wider, so blocks that must stay whole shrink by the same factor.
class ScreenFit {
public:
    // (root height / (root width / 1280)) / 720: below 1 on screens wider than 16:9.
    static float Factor();
    // Scales `element` by Factor() when it is below 1, else back to 1.
    static void Apply(platform::uikit::Element& element);
};
