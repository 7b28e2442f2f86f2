/*
 * Checks which font face serves which characters and that the glyphs come out as real shapes. One
 * font set loaded from the system is shared by the fixture's tests: some query it directly for
 * names and bitmaps, another passes it to a recording renderer and inspects the glyphs laid out
 * for a text. The tests index faces by position, with 0 the Latin face and 1 the CJK one, so a
 * change in that order breaks them.
 */
#include "platform/render/ttf/FontSet.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/RecordingRenderer.h"
#include "platform/render/RenderError.h"

namespace font_set_test {

namespace {

using namespace platform::render;

class FontSetTest : public testing::Test {
protected:
    // release() leaves the suite owning a raw pointer, which TearDownTestSuite has to delete.
    static void SetUpTestSuite() { fonts_ = ttf::FontSet::FromSystem().release(); }
    static void TearDownTestSuite() {
        delete fonts_;
        fonts_ = nullptr;
    }
    static ttf::FontSet* fonts_;
};
ttf::FontSet* FontSetTest::fonts_ = nullptr;

TEST_F(FontSetTest, FindsALatinAndACjkFace) {
    ASSERT_EQ(fonts_->faceCount(), 2);
    EXPECT_EQ(fonts_->FaceName(0), "DejaVu Sans");
    const std::string cjk(fonts_->FaceName(1));
    EXPECT_TRUE(cjk.find("WenQuanYi") != std::string::npos || cjk.find("Noto") != std::string::npos)
        << cjk;
}

// Each of the game's five languages is drawn by a face that has its characters.
TEST_F(FontSetTest, EveryLanguageOfTheGameDrawsFromAFaceThatHasIt) {
    struct Case {
        const char* language;
        const char* text;
        int face;
    };
    // The Portuguese literal is split because a hex escape takes every hex digit after it: \xb5
    // directly before "es" would swallow the e.
    const Case cases[] = {
        {"English", "Lucky draw", 0},
        {"Portuguese",
         "Configura\xc3\xa7\xc3\xb5"
         "es",
         0},                                                                // "Configurações"
        {"simplified Chinese", "\xe6\x8e\x92\xe8\xa1\x8c\xe6\xa6\x9c", 1},  // "排行榜"
        {"traditional Chinese", "\xe6\x8e\x92\xe8\xa1\x8c\xe6\xa6\x9c\xe8\xa8\xad\xe5\xae\x9a", 1},
        {"Japanese", "\xe3\x83\xa9\xe3\x83\xb3\xe3\x82\xad\xe3\x83\xb3\xe3\x82\xb0",
         1},  // ランキング
    };
    RecordingRenderer renderer(fonts_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        renderer.BeginFrame(1280, 720, platform::engine::Color::black());
        TextRun run;
        run.text = c.text;
        run.fontSize = 28.0f;
        run.width = 600.0f;
        run.height = 40.0f;
        renderer.DrawText(run);
        renderer.EndFrame();
        // Exactly one text per turn of the loop, so texts() must hold the current frame's run
        // without those of earlier languages.
        ASSERT_EQ(renderer.texts().size(), 1u);
        const auto& glyphs = renderer.texts()[0].glyphs;
        ASSERT_FALSE(glyphs.empty());
        for (const auto& g : glyphs) {
            EXPECT_EQ(g.face, c.face) << "U+" << std::hex << static_cast<int>(g.codepoint);
            EXPECT_GT(g.box.width, 0.0f);
        }
    }
}

// The CJK face draws real, distinct glyphs (not the same missing-glyph box for each).
TEST_F(FontSetTest, CjkGlyphsAreRealShapes) {
    text::GlyphBitmap a, b, box;
    ASSERT_TRUE(fonts_->Rasterize(1, U'\u56fe', 32, a));    // 图
    ASSERT_TRUE(fonts_->Rasterize(1, U'\u4e00', 32, b));    // 一
    // Rasterize still returns true for a character the face lacks, so success alone proves
    // nothing; this bitmap is kept to compare with face 1's.
    ASSERT_TRUE(fonts_->Rasterize(0, U'\u56fe', 32, box));  // the Latin face lacks it
    const auto inked = [](const text::GlyphBitmap& g) {
        return std::count_if(g.coverage.begin(), g.coverage.end(), [](auto c) { return c > 128; });
    };
    EXPECT_GT(inked(a), 2 * inked(b)) << "图 has far more strokes than 一";
    EXPECT_GT(inked(b), 10);
    EXPECT_NE(a.coverage, box.coverage);
}

TEST(FontSet, AFileThatIsNotAFontIsNamedInTheError) {
    try {
        // The constructor has to throw a RenderError; reaching FAIL() or throwing another type
        // fails the test.
        ttf::FontSet fonts({{"/nonexistent/font.ttf", 0}});
        FAIL() << "opened a missing font";
    } catch (const RenderError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/font.ttf"), std::string::npos)
            << e.what();
    }
}

}  // namespace

}  // namespace font_set_test
