#pragma once

#include <string>

#include "platform/engine/Behaviour.h"

namespace platform::engine::ui {
class Text;
}

// The frame-rate overlay: frames counted over real-time intervals, drawn at the top left as
// "FPS:" and the rate with two decimals.
class ShowFps : public platform::engine::Behaviour {
public:
    float UpdateInterval = 0.1f;
    bool Show = false;
    // Where the overlay is drawn (200 x 200 at the top left, font size 20, white).
    platform::engine::ui::Text* label = nullptr;

    void OnEnable() override;
    void Update() override;

    float rate() const { return rate_; }
    const std::string& text() const { return text_; }
    static std::string FpsText(float rate);

private:
    double intervalStart_ = 0.0;
    int frames_ = 0;
    float rate_ = 0.0f;
    std::string text_;
};
