/*
 * Holds a label's string, colour and font size as plain values; the setters only store and notify
 * nobody.
 */
#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"

namespace platform::engine::ui {

// A text label.
class Text : public Behaviour {
public:
    Text() = default;
    // Explicit, so a string does not silently turn into a component.
    explicit Text(std::string text) : text_(std::move(text)) {}

    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    int fontSize() const { return fontSize_; }
    // Sizes below 1 are raised to 1.
    void SetFontSize(int size) { fontSize_ = size < 1 ? 1 : size; }

private:
    std::string text_;
    Color color_ = Color::black();
    // The default already meets the minimum of 1 that SetFontSize keeps.
    int fontSize_ = 14;
};

}  // namespace platform::engine::ui
