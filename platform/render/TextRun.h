#pragma once

#include <cstdint>
#include <string_view>

#include "platform/engine/Color.h"
#include "platform/render/Transform2D.h"

namespace platform::render {

enum class TextAlign : std::uint8_t { Left, Center, Right };
enum class VerticalAlign : std::uint8_t { Top, Middle, Bottom };

// A text drawn into a box of `width` x `height` (its own units, placed by `transform`). Lines
// break at '\n' and, with `wrap`, where a word (or any CJK character) would cross the width (a
// single word wider than the box stays whole); without `wrap` a line runs past the box. Each character comes from the first font that has
// it (Latin first, then CJK), so mixed texts need no markup.
struct TextRun {
    // UTF-8; not kept after the call.
    std::string_view text;
    float fontSize = 24.0f;
    engine::Color color = engine::Color::black();
    float width = 0.0f;
    float height = 0.0f;
    TextAlign align = TextAlign::Left;
    VerticalAlign verticalAlign = VerticalAlign::Top;
    bool wrap = true;
    // Extra space between lines.
    float lineGap = 0.0f;
    Transform2D transform;
};

// How much room a laid-out text takes.
struct TextExtent {
    float width = 0.0f;
    float height = 0.0f;
    int lines = 0;
};

}  // namespace platform::render
