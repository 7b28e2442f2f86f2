#pragma once

#include "platform/uikit/Component.h"

namespace platform::uikit {

// A value the player drags between min and max (0..100 unless set). A change made by the
// player (UIDriver::ChangeSlider) raises onChanged; SetValue made by code raises nothing.
class Slider : public Component {
public:
    Slider();

    double min() const { return min_; }
    double max() const { return max_; }
    double value() const { return value_; }
    // A max not above min is a UIError.
    void SetRange(double min, double max);
    void SetMin(double min) { SetRange(min, max_); }
    void SetMax(double max) { SetRange(min_, max); }
    // Clamped to the range (rounded when wholeNumbers).
    void SetValue(double value);
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool value) { wholeNumbers_ = value; }

    // What a drag to `value` does: sets it, raising onChanged when it changed.
    void Drag(double value);

    EventListener& onChanged() { return onChanged_; }

    void Dispose() override;

private:
    double Clamp(double value) const;

    double min_ = 0.0;
    double max_ = 100.0;
    double value_ = 0.0;
    bool wholeNumbers_ = false;
    EventListener onChanged_;
};

}  // namespace platform::uikit
