#pragma once

#include "platform/uikit/Component.h"

namespace platform::uikit {

// A bar showing value between min and max (0..100 unless set). Its part "bar" is stretched to
// the filled share of its full width and its part "title", when present, shows the percentage.
class ProgressBar : public Component {
public:
    ProgressBar();

    double min() const { return min_; }
    double max() const { return max_; }
    double value() const { return value_; }
    // A max not above min is a UIError.
    void SetRange(double min, double max);
    void SetMin(double min) { SetRange(min, max_); }
    void SetMax(double max) { SetRange(min_, max); }
    // Shown clamped to the range; the value itself is kept as given.
    void SetValue(double value);
    // 0..1.
    double Ratio() const;

protected:
    void ConstructExtension() override;
    void HandleSizeChanged() override { Show(); }

private:
    void Show();

    double min_ = 0.0;
    double max_ = 100.0;
    double value_ = 0.0;
    float barFullWidth_ = 0.0f;
};

}  // namespace platform::uikit
