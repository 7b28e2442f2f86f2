#include <cstdlib>

#include "PngImage.h"
#include "WindowGame.h"
#include "hosts/headless/ElementPath.h"

namespace window_pixels_test {

namespace {

std::filesystem::path GoldenFolder() {
    return std::filesystem::path(WAVESHOT_SOURCE_DIR) / "tests/window/golden";
}

// A part of a picture.
PngImage Crop(const PngImage& image, int x, int y, int width, int height) {
    PngImage part;
    if (image.width == 0) {
        return part;  // not read: compares as different from everything
    }
    part.width = width;
    part.height = height;
    part.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const std::uint8_t* from = image.At(std::clamp(x + column, 0, image.width - 1),
                                                std::clamp(y + row, 0, image.height - 1));
            std::copy(from, from + 4,
                      part.rgba.begin() + (static_cast<std::ptrdiff_t>(row) * width + column) * 4);
        }
    }
    return part;
}

// Compares a screenshot of the hall with its checked-in golden. A missing golden, or
// WAVESHOT_UPDATE_GOLDENS=1, writes the screenshot as the golden (and fails when missing, so
// a new golden is looked at before it is committed).
class HallGoldenTest : public WindowGameTest {
protected:
    HallGoldenTest() {
        windowWidth = 640;
        windowHeight = 360;
    }

    void CheckAgainstGolden(const std::string& name) {
        const std::filesystem::path shot = folder_ / (name + ".png");
        ASSERT_TRUE(Play("screenshot \"" + shot.string() + "\"\n"));
        const std::filesystem::path golden = GoldenFolder() / (name + ".png");
        const char* update = std::getenv("WAVESHOT_UPDATE_GOLDENS");
        if (!std::filesystem::exists(golden) || (update != nullptr && std::string(update) == "1")) {
            std::filesystem::create_directories(golden.parent_path());
            std::filesystem::copy_file(shot, golden,
                                       std::filesystem::copy_options::overwrite_existing);
            if (update == nullptr) {
                FAIL() << "no golden " << golden << " yet: written from this run, look at it";
            }
            return;
        }
        const PngImage expected = PngImage::Read(golden);
        const PngImage found = PngImage::Read(shot);
        ASSERT_EQ(found.width, expected.width);
        ASSERT_EQ(found.height, expected.height);
        const PngDifference difference = PngDifference::Of(found, expected);
        // The software rasterizer repeats itself; the margin allows for a font or driver update
        // moving a few glyph edges, not for a changed screen.
        EXPECT_LT(difference.meanChannel, 2.0) << "compare " << shot << " with " << golden;
        EXPECT_LT(difference.pixelShare, 0.01) << "compare " << shot << " with " << golden;
    }
};

TEST_F(HallGoldenTest, TheEnglishHallMatchesItsGolden) {
    CheckAgainstGolden("hall_English");
}

class ChineseHallGoldenTest : public HallGoldenTest {
protected:
    ChineseHallGoldenTest() { language = platform::engine::SystemLanguage::ChineseSimplified; }
};

TEST_F(ChineseHallGoldenTest, TheChineseHallMatchesItsGolden) {
    CheckAgainstGolden("hall_ChineseSimplified");
}

using GlyphTest = WindowGameTest;

TEST_F(GlyphTest, ChineseAndJapaneseTextsDrawRealGlyphs) {
    const std::string label = "0/Hall/Hallmiddle/Btn_Battle/Battle_Text";
    const platform::uikit::Element& text = headless::ElementPath::Resolve(label);
    const platform::engine::Vector2 topLeft = text.LocalToGlobal({0.0f, 0.0f});
    const int x = static_cast<int>(topLeft.x);
    const int y = static_cast<int>(topLeft.y);
    const int width = static_cast<int>(text.width());
    const int height = static_cast<int>(text.height());
    ASSERT_GT(width, 10);
    ASSERT_GT(height, 10);

    // Each text in turn on the same label, cut out of the frame.
    const auto drawn = [&](const std::string& value, const std::string& file) {
        const std::filesystem::path shot = folder_ / file;
        EXPECT_TRUE(Play("set " + label + " text \"" + value + "\"\nstep 1\nscreenshot \"" +
                         shot.string() + "\"\n"));
        return Crop(PngImage::Read(shot), x, y, width, height);
    };
    const PngImage chinese = drawn("你好世界", "zh.png");
    const PngImage japanese = drawn("こんにちは", "ja.png");
    const PngImage otherChinese = drawn("开始战斗", "zh2.png");
    // Characters no font has come out as the missing-glyph box.
    const PngImage missing = drawn("\xEE\x80\x80\xEE\x80\x81\xEE\x80\x82\xEE\x80\x83", "none.png");
    const PngImage blank = drawn("", "blank.png");

    for (const PngImage* ink : {&chinese, &japanese, &otherChinese}) {
        EXPECT_GT(PngDifference::Of(*ink, blank).pixelShare, 0.03) << "no ink where the text is";
    }
    // Real glyphs differ from one another; missing-glyph boxes would all look the same.
    EXPECT_GT(PngDifference::Of(chinese, otherChinese).pixelShare, 0.03);
    EXPECT_GT(PngDifference::Of(chinese, missing).pixelShare, 0.03);
    EXPECT_GT(PngDifference::Of(japanese, missing).pixelShare, 0.03);
}

using AdPlaceholderTest = WindowGameTest;

TEST_F(AdPlaceholderTest, AShownRewardedVideoCoversTheScreenUntilItCloses) {
    const std::filesystem::path during = folder_ / "during.png";
    const std::filesystem::path after = folder_ / "after.png";
    ASSERT_TRUE(
        Play("tap 0/Hall/Hallmiddle/Btn_Luckdraw\n"
             "until-shown 0/Luckdraw/Btn_H_Ad 5\n"
             "wait 1\n"
             "tap 0/Luckdraw/Btn_H_Ad\n"
             "step 5\n"
             "screenshot \"" +
             during.string() +
             "\"\n"
             "wait 2\n"
             "screenshot \"" +
             after.string() + "\"\n"));
    const auto isCard = [](const PngImage& image) {
        // The placeholder's card is plain blue in the middle of the stage.
        const std::uint8_t* centre = image.At(image.width / 2, image.height * 3 / 10);
        return std::abs(centre[0] - 51) < 8 && std::abs(centre[1] - 115) < 8 &&
               std::abs(centre[2] - 217) < 8;
    };
    const PngImage shown = PngImage::Read(during);
    const PngImage closed = PngImage::Read(after);
    ASSERT_EQ(shown.width, 1280);
    ASSERT_EQ(closed.width, 1280);
    EXPECT_TRUE(isCard(shown));
    EXPECT_FALSE(isCard(closed));
}

}  // namespace

}  // namespace window_pixels_test
