/*
 * Counts the frames shown in an interval and divides by its real length, so game time scaling does
 * not affect the rate. OnEnable starts the first interval and Update closes each one and opens the
 * next.
 */
#include "battle/ShowFps.h"

#include <cstdio>

#include "util/GameUtility.h"

#include "platform/engine/Application.h"
#include "platform/engine/Color.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Text.h"

std::string ShowFps::FpsText(float rate) {
    char text[48];
    std::snprintf(text, sizeof text, "FPS:%.2f", static_cast<double>(rate));
    return text;
}

void ShowFps::OnEnable() {
    if (label == nullptr) {
        label = GameUtility::FindDeepChild<platform::engine::ui::Text>(gameObject(), "FpsLabel");
    }
    // Applies whether or not Show is set.
    platform::engine::Application::SetTargetFrameRate(60);
    intervalStart_ = platform::engine::Time::realtimeSinceStartupAsDouble();
    frames_ = 0;
    if (label != nullptr) {
        label->SetFontSize(20);
        label->SetColor(platform::engine::Color::white());
    }
}

void ShowFps::Update() {
    if (label == nullptr) {
        label = GameUtility::FindDeepChild<platform::engine::ui::Text>(gameObject(), "FpsLabel");
    }
    if (!Show) {
        return;
    }
    ++frames_;
    const double now = platform::engine::Time::realtimeSinceStartupAsDouble();
    if (now - intervalStart_ > UpdateInterval) {
        // Uses the time that really passed, not UpdateInterval: 7 frames in 0.112 seconds give
        // 62.5.
        rate_ = static_cast<float>(frames_ / (now - intervalStart_));
        frames_ = 0;
        intervalStart_ = now;
        text_ = FpsText(rate_);
        // The rate and text are kept up to date even without a label.
        if (label != nullptr) {
            label->SetText(text_);
        }
    }
}
