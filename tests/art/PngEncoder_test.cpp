/*
 * Encodes generated pictures to PNG and decodes them again with the test reader, which must give
 * back the same bytes. Further tests check that equal pictures encode to equal bytes and that
 * copying one picture onto another is cut at the edges.
 */
#include "tools/art/PngEncoder.h"

#include <cstdint>

#include <gtest/gtest.h>

#include "tests/art/PngReader.h"

namespace png_encoder_test {

namespace {

using tools::art::Picture;
using tools::art::PngEncoder;

// Gradients, noise-like values, flat runs and transparency, so every row filter gets chosen.
Picture Sample(int width, int height) {
    Picture picture(width, height);
    // The fixed start value makes two calls with the same size give the same picture, which the
    // test for equal bytes relies on.
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = picture.Row(y);
        for (int x = 0; x < width; ++x) {
            state = state * 1103515245u + 12345u;
            const bool noisy = y % 3 == 0;
            // The top byte is used because the low bits of such a generator repeat after a short
            // period.
            row[x * 4 + 0] = static_cast<std::uint8_t>(noisy ? state >> 24 : x * 3);
            // Wraps past 255 in tall pictures: row 52 gives 260, stored as 4.
            row[x * 4 + 1] = static_cast<std::uint8_t>(y * 5);
            row[x * 4 + 2] = static_cast<std::uint8_t>(y < height / 2 ? 200 : x ^ y);
            // The left quarter is fully transparent but keeps its colour values, so the encoder
            // must not drop colour under zero alpha.
            row[x * 4 + 3] = static_cast<std::uint8_t>(x < width / 4 ? 0 : 255 - y);
        }
    }
    return picture;
}

TEST(PngEncoderTest, APictureComesBackPixelForPixel) {
    for (const auto& [w, h] : {std::pair{1, 1}, std::pair{37, 19}, std::pair{256, 64}}) {
        const Picture picture = Sample(w, h);
        const DecodedPng decoded = DecodePng(PngEncoder::Encode(picture));
        ASSERT_EQ(decoded.width, w);
        ASSERT_EQ(decoded.height, h);
        ASSERT_EQ(decoded.channels, 4);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w * 4; ++x) {
                ASSERT_EQ(decoded.pixels[static_cast<std::size_t>(y * w * 4 + x)],
                          picture.Row(y)[x])
                    << "at byte " << x << " of row " << y << " of a " << w << " x " << h;
            }
        }
    }
}

TEST(PngEncoderTest, EqualPicturesGiveEqualBytes) {
    EXPECT_EQ(PngEncoder::Encode(Sample(64, 64)), PngEncoder::Encode(Sample(64, 64)));
}

TEST(PictureTest, BlitCutsWhatFallsOutside) {
    Picture sheet(4, 4);
    sheet.Fill(0x000000ffu);
    Picture dot(2, 2);
    dot.Fill(0xff0000ffu);
    // The dot would cover columns 3 and 4 and rows -1 and 0, so only its lower left pixel lands on
    // the sheet, at (3,0).
    sheet.Blit(dot, 3, -1);
    EXPECT_EQ(sheet.Row(0)[12], 0xff);  // (3,0) painted
    EXPECT_EQ(sheet.Row(1)[12], 0x00);  // (3,1) untouched
    EXPECT_EQ(sheet.Row(0)[8], 0x00);   // (2,0) untouched
}

}  // namespace

}  // namespace png_encoder_test
