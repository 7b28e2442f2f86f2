#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::render::text {

// A glyph's box and advance at one pixel size, in pixels, y downwards from the baseline.
struct GlyphMetrics {
    float advance = 0.0f;
    int left = 0;
    int top = 0;  // negative: above the baseline
    int width = 0;
    int height = 0;
};

// One size of a face: ascent above the baseline, descent below it, distance between baselines.
struct LineMetrics {
    float ascent = 0.0f;
    float descent = 0.0f;
    float lineHeight = 0.0f;
};

// A glyph's coverage: width x height bytes, 0 transparent to 255 opaque.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
};

// The fonts texts are laid out with: faces in order of preference (Latin first, then CJK).
// Each character is drawn from the first face that has it; a character no face has is drawn
// from face 0 (its missing-glyph box). Sizes are whole pixels.
class GlyphSource {
public:
    virtual ~GlyphSource() = default;

    virtual int faceCount() const = 0;
    // The face's family name, as reported by the font file ("DejaVu Sans").
    virtual std::string_view FaceName(int face) const = 0;
    // The first face that has `codepoint`, or -1.
    virtual int FaceFor(char32_t codepoint) = 0;
    virtual LineMetrics Line(int face, int pixelSize) = 0;
    virtual GlyphMetrics Metrics(int face, char32_t codepoint, int pixelSize) = 0;
    // Extra advance between two characters of one face (negative pulls them together).
    virtual float Kerning(int face, char32_t left, char32_t right, int pixelSize) = 0;
    // The glyph's coverage, sized as Metrics says. False when the face cannot draw it.
    virtual bool Rasterize(int face, char32_t codepoint, int pixelSize, GlyphBitmap& out) = 0;
};

}  // namespace platform::render::text
