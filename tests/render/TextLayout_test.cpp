#include "platform/render/text/TextLayout.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/render/FakeGlyphSource.h"

namespace text_layout_test {

namespace {

using platform::render::TextAlign;
using platform::render::TextRun;
using platform::render::VerticalAlign;
using platform::render::text::PlacedGlyph;
using platform::render::text::TextLayout;

struct Laid {
    platform::render::TextExtent extent;
    std::vector<PlacedGlyph> glyphs;
};

Laid LayOut(const TextRun& run, float scale = 1.0f) {
    static rendertest::FakeGlyphSource fonts;
    TextLayout layout(fonts);
    Laid laid;
    laid.extent = layout.Layout(run, scale, laid.glyphs);
    return laid;
}

// The text of each line, rebuilt from the glyphs' rows (spaces are not placed).
std::vector<std::u32string> Lines(const Laid& laid) {
    std::vector<std::u32string> lines;
    float row = -1.0f;
    for (const PlacedGlyph& g : laid.glyphs) {
        if (lines.empty() || g.y != row) {
            lines.emplace_back();
            row = g.y;
        }
        lines.back() += g.codepoint;
    }
    return lines;
}

TEST(TextLayout, LinesBreakAtSpacesBetweenCjkCharactersAndAtNewlines) {
    struct Case {
        const char* text;
        float width;
        bool wrap;
        std::vector<std::u32string> lines;
    };
    // Size 10: a Latin character advances 5, a CJK one 10.
    const Case cases[] = {
        {"aaa bbb ccc", 40.0f, true, {U"aaabbb", U"ccc"}},
        {"aaa bbb ccc", 40.0f, false, {U"aaabbbccc"}},
        {"aaa\nbbb", 100.0f, true, {U"aaa", U"bbb"}},
        // A word longer than the box stays whole, alone on its line.
        {"abcdefghij", 20.0f, true, {U"abcdefghij"}},
        {"ab abcdefghij ab", 20.0f, true, {U"ab", U"abcdefghij", U"ab"}},
        // CJK breaks between any two characters.
        {"\xe4\xbd\xa0\xe5\xa5\xbd\xe4\xb8\x96\xe7\x95\x8c", 25.0f, true, {U"你好", U"世界"}},
        // ...but closing punctuation stays with the character before it.
        {"\xe4\xbd\xa0\xe5\xa5\xbd\xe3\x80\x82\xe4\xb8\x96", 20.0f, true, {U"你", U"好。", U"世"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextRun run;
        run.text = c.text;
        run.fontSize = 10.0f;
        run.width = c.width;
        run.wrap = c.wrap;
        const Laid laid = LayOut(run);
        EXPECT_EQ(Lines(laid), c.lines);
        EXPECT_EQ(laid.extent.lines, static_cast<int>(c.lines.size()));
    }
}

TEST(TextLayout, EachCharacterComesFromTheFirstFaceThatHasIt) {
    TextRun run;
    run.text = "Go \xe5\x87\xba\xe5\x8f\x91!";  // "Go 出发!"
    run.fontSize = 20.0f;
    run.width = 500.0f;
    const Laid laid = LayOut(run);
    ASSERT_EQ(laid.glyphs.size(), 5u);
    const int faces[] = {0, 0, 1, 1, 0};
    for (std::size_t i = 0; i < laid.glyphs.size(); ++i) {
        EXPECT_EQ(laid.glyphs[i].face, faces[i]) << "glyph " << i;
    }
    // "Go " is 3 x 10 wide, so the first CJK glyph starts at 30.
    EXPECT_FLOAT_EQ(laid.glyphs[2].x, 30.0f);
}

TEST(TextLayout, LinesAlignInTheBox) {
    struct Case {
        TextAlign align;
        VerticalAlign vertical;
        float x;
        float y;
    };
    // "ab" at size 10 is 10 wide and 12.5 high in a 100 x 50 box; glyph tops sit at the
    // line's top (ascent 10, glyph top -10).
    const Case cases[] = {
        {TextAlign::Left, VerticalAlign::Top, 0.0f, 0.0f},
        {TextAlign::Center, VerticalAlign::Middle, 45.0f, 18.75f},
        {TextAlign::Right, VerticalAlign::Bottom, 90.0f, 37.5f},
    };
    for (const Case& c : cases) {
        TextRun run;
        run.text = "ab";
        run.fontSize = 10.0f;
        run.width = 100.0f;
        run.height = 50.0f;
        run.align = c.align;
        run.verticalAlign = c.vertical;
        const Laid laid = LayOut(run);
        ASSERT_EQ(laid.glyphs.size(), 2u);
        EXPECT_FLOAT_EQ(laid.glyphs[0].x, c.x);
        EXPECT_FLOAT_EQ(laid.glyphs[0].y, c.y);
    }
}

TEST(TextLayout, GlyphsAreSizedForTheTargetPixels) {
    TextRun run;
    run.text = "a";
    run.fontSize = 10.0f;
    run.width = 100.0f;
    // A high-DPI view of scale 2 asks for 20-pixel glyphs, placed in run units.
    const Laid laid = LayOut(run, 2.0f);
    ASSERT_EQ(laid.glyphs.size(), 1u);
    EXPECT_EQ(laid.glyphs[0].pixelSize, 20);
    EXPECT_FLOAT_EQ(laid.glyphs[0].width, 4.0f);
}

TEST(TextLayout, InvalidUtf8BecomesReplacementCharacters) {
    struct Case {
        std::string bytes;
        std::u32string decoded;
    };
    const Case cases[] = {
        {"a\xffz", U"a\uFFFDz"},
        {"\xe4\xbd", U"\uFFFD\uFFFD"},            // cut short
        {"\xc0\xaf", U"\uFFFD\uFFFD"},            // overlong '/'
        {"\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
        {"\xf0\x9f\x98\x80", U"\U0001F600"},
    };
    for (const Case& c : cases) {
        std::vector<char32_t> out;
        TextLayout::Decode(c.bytes, out);
        EXPECT_EQ(std::u32string(out.begin(), out.end()), c.decoded);
    }
}

}  // namespace

}  // namespace text_layout_test
