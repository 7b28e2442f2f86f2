/*
 * Derives glyph metrics and bitmaps by plain arithmetic from the pixel size, so layout and drawing
 * tests can state exact positions without loading a font.
 */
#pragma once

#include <string_view>

#include "platform/render/text/GlyphSource.h"
#include "platform/render/text/TextLayout.h"

namespace rendertest {

// Two faces with fixed metrics: "Latin" has ASCII (advance 0.5 of the size, boxes 0.4 wide),
// "CJK" has CJK characters (advance = the size). Line height 1.25 of the size, ascent 1.
class FakeGlyphSource : public platform::render::text::GlyphSource {
public:
    int faceCount() const override { return 2; }
    std::string_view FaceName(int face) const override { return face == 0 ? "Latin" : "CJK"; }
    int FaceFor(char32_t c) override {
        if (c < 0x80) {
            return 0;
        }
        // -1 lies outside the face range and stands for a character neither face has.
        return platform::render::text::TextLayout::IsBreakAnywhere(c) ? 1 : -1;
    }
    platform::render::text::LineMetrics Line(int, int size) override {
        return {static_cast<float>(size), size * 0.25f, size * 1.25f};
    }
    platform::render::text::GlyphMetrics Metrics(int face, char32_t, int size) override {
        platform::render::text::GlyphMetrics m;
        m.advance = face == 0 ? size * 0.5f : static_cast<float>(size);
        m.left = 0;
        // Measured from the baseline: with an ascent equal to the size, the glyph box starts at
        // the line's top.
        m.top = -size;
        // Integer division drops the fraction: size 20 gives 8, size 12 gives 4.
        m.width = face == 0 ? size * 4 / 10 : size;
        m.height = size;
        return m;
    }
    float Kerning(int, char32_t, char32_t, int) override { return 0.0f; }
    bool Rasterize(int face, char32_t c, int size,
                   platform::render::text::GlyphBitmap& out) override {
        const platform::render::text::GlyphMetrics m = Metrics(face, c, size);
        out.width = m.width;
        out.height = m.height;
        // One byte per pixel of the box from Metrics: Latin at size 20 is 8 x 20, 160 bytes.
        out.coverage.assign(static_cast<std::size_t>(m.width) * m.height, 255);
        return true;
    }
};

}  // namespace rendertest
