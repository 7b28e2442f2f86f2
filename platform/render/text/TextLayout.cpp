/*
 * Turns UTF-8 text into positioned glyph boxes and a total size. Layout decodes the text, gives
 * each character a face and an advance, cuts the characters into lines, trims trailing spaces,
 * then aligns the lines and emits boxes. The code point, face and advance buffers share one index,
 * and a line is a half-open range of it, so a character needs an entry in all three. Fonts are
 * asked in whole target pixels, and their answers are scaled back to the run's units before they
 * are compared with the box.
 */
#include "platform/render/text/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace platform::render::text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// A no-break space (U+00A0) is not listed, so it is not trimmed at a line's end and does not by
// itself allow a break.
bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// Punctuation that stays with the character before it.
bool IsClosing(char32_t c) {
    switch (c) {
        case U'.':
        case U',':
        case U'!':
        case U'?':
        case U':':
        case U';':
        case U')':
        case 0x3001:
        case 0x3002:
        case 0xFF0C:
        case 0xFF0E:
        case 0xFF01:
        case 0xFF1F:
        case 0xFF1A:
        case 0xFF1B:
        case 0xFF09:
        case 0x300D:
        case 0x300F:
        case 0x3011:
        case 0x30FC:
            return true;
        default:
            return false;
    }
}

}  // namespace

// The lead byte gives the length and the first bits, and each continuation byte adds six more: E4
// BD A0 goes through 0x4 and 0x13D to 0x4F60.
void TextLayout::Decode(std::string_view utf8, std::vector<char32_t>& out) {
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        int length = 0;
        char32_t c = 0;
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            length = 2;
            c = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            length = 3;
            c = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            length = 4;
            c = b & 0x07;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        bool ok = i + static_cast<std::size_t>(length) <= n;
        for (int k = 1; ok && k < length; ++k) {
            const unsigned char cont = s[i + static_cast<std::size_t>(k)];
            ok = (cont & 0xC0) == 0x80;
            c = (c << 6) | (cont & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        // A bad sequence costs one byte and decoding resumes at the next: C0 80 is overlong, so it
        // yields two U+FFFD, one for each byte.
        if (!ok || c < kMin[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(length);
    }
}

// The ranges take in CJK punctuation as well, so Layout also asks IsClosing before it allows a
// break.
bool TextLayout::IsBreakAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) ||  // CJK radicals, kana, ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||  // Hangul
           (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
           (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width forms
           (c >= 0x20000 && c <= 0x2FFFF);  // ideograph extensions
}

TextExtent TextLayout::Layout(const TextRun& run, float pixelScale, std::vector<PlacedGlyph>& out) {
    out.clear();
    codepoints_.clear();
    faces_.clear();
    advances_.clear();
    lines_.clear();
    if (fonts_.faceCount() == 0 || pixelScale <= 0.0f || !(run.fontSize > 0.0f)) {
        return {};
    }
    Decode(run.text, codepoints_);
    // For example, fontSize 18 at scale 1.5 asks for 27 pixel glyphs, and an advance of 12 pixels
    // becomes 8 units.
    const int pixelSize =
        std::clamp(static_cast<int>(std::lround(run.fontSize * pixelScale)), 1, 512);
    const float toUnits = 1.0f / pixelScale;

    // A face and an advance (run units) per character, kerning folded into the advance.
    const int n = static_cast<int>(codepoints_.size());
    for (int i = 0; i < n; ++i) {
        const char32_t c = codepoints_[static_cast<std::size_t>(i)];
        // A newline takes face 0 and no advance only to keep the buffers' indexes in step.
        int face = c == U'\n' ? 0 : fonts_.FaceFor(c);
        if (face < 0) {
            face = 0;
        }
        faces_.push_back(face);
        float advance = 0.0f;
        if (c != U'\n') {
            advance = fonts_.Metrics(face, c, pixelSize).advance;
            if (i + 1 < n) {
                const char32_t next = codepoints_[static_cast<std::size_t>(i + 1)];
                // Kerning applies within one face. FaceFor gives -1 for a character no face has,
                // so such a neighbour gets none, even though it is drawn from face 0.
                if (next != U'\n' && fonts_.FaceFor(next) == face) {
                    advance += fonts_.Kerning(face, c, next, pixelSize);
                }
            }
        }
        advances_.push_back(advance * toUnits);
    }

    // Lines: at '\n', and when wrapping before what would cross the width.
    const bool wrap = run.wrap && run.width > 0.0f;
    // During the scan, width is the sum of the advances from begin up to i, and lastBreak is -1 or
    // an index past begin.
    int begin = 0;
    float width = 0.0f;
    int lastBreak = -1;  // a break may come before this index
    for (int i = 0; i < n; ++i) {
        const char32_t c = codepoints_[static_cast<std::size_t>(i)];
        if (c == U'\n') {
            lines_.push_back({begin, i, width});
            begin = i + 1;
            width = 0.0f;
            lastBreak = -1;
            continue;
        }
        if (i > begin) {
            const char32_t prev = codepoints_[static_cast<std::size_t>(i - 1)];
            // A break may come after spaces, which stay on the earlier line, or beside a CJK
            // character unless c is a space or closing punctuation.
            if ((IsSpace(prev) && !IsSpace(c)) ||
                ((IsBreakAnywhere(c) || IsBreakAnywhere(prev)) && !IsClosing(c) && !IsSpace(c))) {
                lastBreak = i;
            }
        }
        const float advance = advances_[static_cast<std::size_t>(i)];
        // A word with no break before it in this line stays whole and runs past the box.
        if (wrap && !IsSpace(c) && width + advance > run.width + 0.01f && lastBreak > begin) {
            // In a box 100 wide with advances of 10, "hello world" overflows at 'd': the line
            // takes indexes 0 to 5, begin moves to 6, and width is recounted as 40 for "worl"
            // before 'd' is added.
            const int at = lastBreak;
            float lineWidth = 0.0f;
            for (int k = begin; k < at; ++k) {
                lineWidth += advances_[static_cast<std::size_t>(k)];
            }
            lines_.push_back({begin, at, lineWidth});
            begin = at;
            width = 0.0f;
            for (int k = begin; k < i; ++k) {
                width += advances_[static_cast<std::size_t>(k)];
            }
            lastBreak = -1;
        }
        width += advance;
    }
    // Runs even with no characters left, so empty text counts as one line and a final newline adds
    // an empty one.
    lines_.push_back({begin, n, width});

    // Trailing spaces take no room at the end of a line.
    for (Line& line : lines_) {
        while (line.end > line.begin &&
               IsSpace(codepoints_[static_cast<std::size_t>(line.end - 1)])) {
            --line.end;
            line.width -= advances_[static_cast<std::size_t>(line.end)];
        }
    }

    // Face 0 sets the spacing for the whole text, so lines drawn from other faces keep the same
    // step.
    const LineMetrics metrics = fonts_.Line(0, pixelSize);
    const float ascent = metrics.ascent * toUnits;
    const float lineHeight = metrics.lineHeight * toUnits;
    const float step = lineHeight + run.lineGap;
    const int lineCount = static_cast<int>(lines_.size());
    // Gaps lie between lines only: three lines of 20 with a gap of 4 make 68, and Middle in a box
    // of 100 then gives a top of 16.
    const float textHeight = lineHeight * static_cast<float>(lineCount) +
                             run.lineGap * static_cast<float>(lineCount - 1);
    float top = 0.0f;
    if (run.verticalAlign == VerticalAlign::Middle) {
        top = (run.height - textHeight) * 0.5f;
    } else if (run.verticalAlign == VerticalAlign::Bottom) {
        top = run.height - textHeight;
    }

    TextExtent extent;
    extent.lines = lineCount;
    extent.height = textHeight;
    for (int l = 0; l < lineCount; ++l) {
        const Line& line = lines_[static_cast<std::size_t>(l)];
        extent.width = std::max(extent.width, line.width);
        float x = 0.0f;
        if (run.align == TextAlign::Center) {
            // A line wider than the box gets a negative x and overhangs both sides equally.
            x = (run.width - line.width) * 0.5f;
        } else if (run.align == TextAlign::Right) {
            x = run.width - line.width;
        }
        const float baseline = top + static_cast<float>(l) * step + ascent;
        for (int i = line.begin; i < line.end; ++i) {
            const char32_t c = codepoints_[static_cast<std::size_t>(i)];
            const int face = faces_[static_cast<std::size_t>(i)];
            if (!IsSpace(c)) {
                const GlyphMetrics g = fonts_.Metrics(face, c, pixelSize);
                if (g.width > 0 && g.height > 0) {
                    out.push_back({c, face, pixelSize, x + static_cast<float>(g.left) * toUnits,
                                   baseline + static_cast<float>(g.top) * toUnits,
                                   static_cast<float>(g.width) * toUnits,
                                   static_cast<float>(g.height) * toUnits});
                }
            }
            // Spaces and glyphs without a box still move the pen.
            x += advances_[static_cast<std::size_t>(i)];
        }
    }
    return extent;
}

}  // namespace platform::render::text
