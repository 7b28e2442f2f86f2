#include "Letterbox.h"

#include <gtest/gtest.h>

#include "platform/render/ui/UIDrawPass.h"

namespace letterbox_test {

namespace {

using window::Letterbox;

TEST(LetterboxTest, FitsTheStageWithBarsOnTheSidesLeftOver) {
    struct Case {
        int windowW, windowH, drawableW, drawableH;
        Letterbox::Viewport expected;
        float scale;
    };
    const Case cases[] = {
        {1280, 720, 1280, 720, {0, 0, 1280, 720}, 1.0f},
        {1280, 720, 2560, 1440, {0, 0, 2560, 1440}, 2.0f},  // high-DPI: twice the pixels
        {1000, 1000, 1000, 1000, {0, 218, 1000, 563}, 1000.0f / 1280.0f},  // bars top and bottom
        {2000, 720, 2000, 720, {360, 0, 1280, 720}, 1.0f},                 // bars left and right
    };
    for (const Case& c : cases) {
        const Letterbox box(c.windowW, c.windowH, c.drawableW, c.drawableH);
        SCOPED_TRACE(std::to_string(c.windowW) + "x" + std::to_string(c.windowH));
        EXPECT_EQ(box.viewport().x, c.expected.x);
        EXPECT_EQ(box.viewport().y, c.expected.y);
        EXPECT_EQ(box.viewport().width, c.expected.width);
        EXPECT_EQ(box.viewport().height, c.expected.height);
        EXPECT_FLOAT_EQ(box.scale(), c.scale);
    }
}

TEST(LetterboxTest, WindowPointsMapToDesignPointsAndBarsToNothing) {
    // A high-DPI window of 1000 x 1000 points with 2000 x 2000 pixels: bars above and below.
    const Letterbox box(1000, 1000, 2000, 2000);
    const auto centre = box.ToDesign(500.0f, 500.0f);
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, 640.0f, 0.01f);
    EXPECT_NEAR(centre->y, 360.0f, 0.5f);
    const auto corner = box.ToDesign(0.0f, 219.0f);
    ASSERT_TRUE(corner);
    EXPECT_NEAR(corner->x, 0.0f, 0.01f);
    EXPECT_NEAR(corner->y, 0.0f, 1.0f);
    EXPECT_FALSE(box.ToDesign(500.0f, 100.0f));  // on the top bar
    EXPECT_FALSE(box.ToDesign(500.0f, 900.0f));  // on the bottom bar
    // A finger that slid onto a bar stays at the stage's edge.
    const auto clamped = box.ToDesignClamped(500.0f, 5.0f);
    EXPECT_NEAR(clamped.x, 640.0f, 0.01f);
    EXPECT_EQ(clamped.y, 0.0f);
    // And back: a design point lands on the drawable pixel it came from.
    const auto pixel = box.ToDrawable(*centre);
    EXPECT_NEAR(pixel.x, 1000.0f, 0.5f);
    EXPECT_NEAR(pixel.y, 1000.0f, 0.5f);
}

TEST(LetterboxTest, PointsMapThroughTheFitTheStageIsDrawnWith) {
    using platform::render::ui::UIDrawPass;
    struct Case {
        int windowW, windowH, drawableW, drawableH;
    };
    // Odd sizes leave half pixels for the bars: the mapping must still land where the pass drew.
    const Case cases[] = {
        {1000, 1000, 1000, 1000}, {1001, 333, 2002, 666}, {1917, 1080, 1917, 1080}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.windowW) + "x" + std::to_string(c.windowH));
        const Letterbox box(c.windowW, c.windowH, c.drawableW, c.drawableH);
        const auto drawn =
            UIDrawPass::FitView(Letterbox::kDesignWidth, Letterbox::kDesignHeight, box.area());
        const float perPoint = static_cast<float>(c.drawableW) / static_cast<float>(c.windowW);
        for (const platform::engine::Vector2 design :
             {platform::engine::Vector2{0.5f, 0.5f}, {640.0f, 360.0f}, {1279.0f, 719.0f}}) {
            const auto pixel = box.ToDrawable(design);
            const auto expected = drawn.Apply(design);
            EXPECT_FLOAT_EQ(pixel.x, expected.x);
            EXPECT_FLOAT_EQ(pixel.y, expected.y);
            const auto back = box.ToDesign(pixel.x / perPoint, pixel.y / perPoint);
            ASSERT_TRUE(back);
            EXPECT_NEAR(back->x, design.x, 1e-3f);
            EXPECT_NEAR(back->y, design.y, 1e-3f);
        }
    }
}

TEST(LetterboxTest, AMinimisedWindowHasNoStage) {
    const Letterbox box(0, 0, 0, 0);
    EXPECT_EQ(box.viewport().width, 0);
    EXPECT_FALSE(box.ToDesign(0.0f, 0.0f));
}

}  // namespace

}  // namespace letterbox_test
