/*
 * Computes a shrink factor for screens wider than the design shape and applies it.
 */
#include "ui/screens/ScreenFit.h"

#include "platform/uikit/Element.h"
#include "platform/uikit/Root.h"

float ScreenFit::Factor() {
    // A 1600 x 720 root gives 720 / 1.25 = 576, then 576 / 720 = 0.8.
    const platform::uikit::Root& root = platform::uikit::Root::inst();
    return (root.height() / (root.width() / platform::uikit::Root::kDesignWidth)) /
           platform::uikit::Root::kDesignHeight;
}

void ScreenFit::Apply(platform::uikit::Element& element) {
    const float s = Factor();
    if (s < 1.0f) {
        element.SetScale(s, s);
    } else {
        element.SetScale(1.0f, 1.0f);
    }
}
