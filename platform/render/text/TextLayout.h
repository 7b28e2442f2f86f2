#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/TextRun.h"
#include "platform/render/text/GlyphSource.h"

namespace platform::render::text {

// One glyph of a laid-out text: its box in the run's units (origin: the text box's top-left).
struct PlacedGlyph {
    char32_t codepoint = 0;
    int face = 0;
    int pixelSize = 0;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// Lays a TextRun out with a GlyphSource: a face per character (the first that has it), line
// breaks at '\n' and, when the run wraps, before a word that would cross the box's width
// (between any two CJK characters, never before closing punctuation; a word longer than the
// whole width stays whole and runs past the box, as a label that is a little too long reads
// better than one cut in two), each line aligned in the box, the lines aligned in its height. Invalid UTF-8 bytes become U+FFFD. Buffers are kept between calls, so laying out
// texts of sizes seen before allocates nothing.
class TextLayout {
public:
    explicit TextLayout(GlyphSource& fonts) : fonts_(fonts) {}

    // `pixelScale`: target pixels per unit of the run; glyphs are sized for
    // fontSize * pixelScale pixels so text stays sharp on high-DPI screens. Fills `out`
    // (cleared first) with the glyphs that have a visible box; spaces take room only.
    TextExtent Layout(const TextRun& run, float pixelScale, std::vector<PlacedGlyph>& out);

    // UTF-8 to code points (U+FFFD for each invalid byte), appended to `out`.
    static void Decode(std::string_view utf8, std::vector<char32_t>& out);
    // Characters between which a line may break without a space (CJK, kana, full-width forms).
    static bool IsBreakAnywhere(char32_t c);

private:
    struct Line {
        int begin = 0;
        int end = 0;
        float width = 0.0f;
    };

    GlyphSource& fonts_;
    std::vector<char32_t> codepoints_;
    std::vector<int> faces_;
    std::vector<float> advances_;
    std::vector<Line> lines_;
};

}  // namespace platform::render::text
