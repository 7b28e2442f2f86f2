/*
 * Keeps a value and its range, and after each change recomputes the bar's width and percentage
 * text from them.
 */
#include "platform/uikit/ProgressBar.h"

#include <algorithm>
#include <cmath>

namespace platform::uikit {

ProgressBar::ProgressBar() : Component(ElementKind::ProgressBar) {}

void ProgressBar::SetRange(double min, double max) {
    // Written negated so that NaN is rejected too; Ratio() relies on a non-zero span.
    if (!(max > min)) {
        throw UIError("Progress bar \"" + name() + "\": max must be above min");
    }
    min_ = min;
    max_ = max;
    Show();
}

void ProgressBar::SetValue(double value) {
    value_ = value;
    Show();
}

double ProgressBar::Ratio() const {
    return std::clamp((value_ - min_) / (max_ - min_), 0.0, 1.0);
}

void ProgressBar::ConstructExtension() {
    if (Element* bar = GetChild("bar")) {
        // Must be read before Show() overwrites the width.
        barFullWidth_ = bar->width();
    }
    Show();
}

void ProgressBar::Show() {
    if (Element* bar = GetChild("bar")) {
        bar->SetWidth(static_cast<float>(barFullWidth_ * Ratio()));
    }
    if (Element* title = GetChild("title")) {
        // 29 of 0..100 computes as 28.999999999999996; the tiny addend keeps it at 29%.
        title->SetText(std::to_string(static_cast<int>(std::floor(Ratio() * 100.0 + 1e-9))) + "%");
    }
}

}  // namespace platform::uikit
