/*
 * Runs each assigned or dragged value through the same clamp-and-round step, and raises the change
 * event only for a drag whose result differs from the stored value.
 */
#include "platform/uikit/Slider.h"

#include <algorithm>
#include <cmath>

namespace platform::uikit {

Slider::Slider() : Component(ElementKind::Slider) {}

void Slider::SetRange(double min, double max) {
    // The negated test also refuses NaN bounds, and throwing before the assignments leaves the old
    // range in place.
    if (!(max > min)) {
        throw UIError("Slider \"" + name() + "\": max must be above min");
    }
    min_ = min;
    max_ = max;
    value_ = Clamp(value_);
}

double Slider::Clamp(double value) const {
    value = std::clamp(value, min_, max_);
    return wholeNumbers_ ? std::round(value) : value;
}

void Slider::SetValue(double value) {
    value_ = Clamp(value);
}

void Slider::Drag(double value) {
    const double next = Clamp(value);
    // With whole numbers on, dragging from 3 to 3.4 rounds back to 3 and raises nothing.
    if (next == value_) {
        return;
    }
    value_ = next;
    EventContext context;
    context.sender = this;
    context.initiator = this;
    onChanged_.Call(context);
}

void Slider::Dispose() {
    if (isDisposed()) {
        return;
    }
    onChanged_.Clear();
    Component::Dispose();
}

}  // namespace platform::uikit
