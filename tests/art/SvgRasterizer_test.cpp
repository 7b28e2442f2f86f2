#include "tools/art/SvgRasterizer.h"

#include <gtest/gtest.h>

namespace svg_rasterizer_test {

namespace {

using tools::art::Picture;
using tools::art::SvgRasterizer;
using tools::art::SvgSource;

std::uint32_t At(const Picture& picture, int x, int y) {
    const std::uint8_t* p = picture.Row(y) + x * 4;
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

TEST(SvgRasterizerTest, TheViewBoxFillsThePictureWithLibraryBlocksDrawn) {
    if (!SvgRasterizer::Available()) {
        GTEST_SKIP() << "built without the SVG library";
    }
    const auto library = SvgSource::Library::FromTexts({{"lib.svg", R"(
<svg xmlns="http://www.w3.org/2000/svg"><defs>
  <symbol id="iHalf" viewBox="0 0 10 10"><rect width="5" height="10" fill="#00ff00"/></symbol>
</defs></svg>)"}});
    // Left half red over a transparent ground; the block's square box kept square in the top
    // right quarter (x 62.5 to 87.5), its left half green; half-transparent blue at the bottom
    // right.
    const SvgSource source = SvgSource::FromText("pic.svg", R"(
<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 50">
  <rect width="50" height="50" fill="#ff0000"/>
  <use href="#iHalf" x="50" width="50" height="25"/>
  <rect x="50" y="25" width="50" height="25" fill="#0000ff" fill-opacity="0.5"/>
</svg>)",
                                                 library);
    const Picture picture = SvgRasterizer::Render(source, 40, 20);
    ASSERT_EQ(picture.width(), 40);
    ASSERT_EQ(picture.height(), 20);
    EXPECT_EQ(At(picture, 5, 10), 0xff0000ffu);
    EXPECT_EQ(At(picture, 27, 4), 0x00ff00ffu);
    EXPECT_EQ(At(picture, 23, 4), 0x00000000u);  // left of the box
    EXPECT_EQ(At(picture, 32, 4), 0x00000000u);  // the block's right half is empty
    // Straight alpha: the colour stays full blue, only alpha is halved.
    const std::uint32_t blue = At(picture, 30, 16);
    EXPECT_EQ(blue >> 8, 0x0000ffu);
    EXPECT_NEAR(static_cast<int>(blue & 0xff), 128, 1);
}

}  // namespace

}  // namespace svg_rasterizer_test
