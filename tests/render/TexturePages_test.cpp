#include "platform/render/TexturePages.h"

#include <vector>

#include <gtest/gtest.h>

namespace texture_pages_test {

namespace {

using platform::render::TexturePages;

bool Overlap(const TexturePages::Place& a, const TexturePages::Place& b) {
    // With the gutter each picture owns around it.
    const int g = TexturePages::kGutter;
    return a.page == b.page && a.x - g < b.x + b.width + g && b.x - g < a.x + a.width + g &&
           a.y - g < b.y + b.height + g && b.y - g < a.y + a.height + g;
}

TEST(TexturePages, PlacesNeverOverlapAndStayInsideTheirPage) {
    TexturePages pages(256);
    const int sizes[][2] = {{100, 100}, {30, 20},  {254, 10}, {64, 64}, {64, 64},  {1, 1},
                            {200, 60},  {120, 90}, {17, 33},  {90, 90}, {254, 254}};
    std::vector<TexturePages::Place> placed;
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
        const auto place = pages.Allocate(size[0], size[1]);
        ASSERT_TRUE(place);
        EXPECT_EQ(place->width, size[0]);
        EXPECT_EQ(place->height, size[1]);
        EXPECT_GE(place->x, TexturePages::kGutter);
        EXPECT_GE(place->y, TexturePages::kGutter);
        EXPECT_LE(place->x + place->width + TexturePages::kGutter, 256);
        EXPECT_LE(place->y + place->height + TexturePages::kGutter, 256);
        for (const auto& other : placed) {
            EXPECT_FALSE(Overlap(*place, other));
        }
        placed.push_back(*place);
    }
    // A full page opened more.
    EXPECT_GT(pages.pageCount(), 1);
}

TEST(TexturePages, TooLargeOrEmptyPicturesGetNoPlace) {
    TexturePages pages(256);
    EXPECT_FALSE(pages.Allocate(255, 10));  // no room for the gutter
    EXPECT_FALSE(pages.Allocate(10, 300));
    EXPECT_FALSE(pages.Allocate(0, 10));
    EXPECT_EQ(pages.pageCount(), 0);
    EXPECT_TRUE(pages.Allocate(254, 254));
}

TEST(TexturePages, FreedPlacesAreReusedSoChurnDoesNotGrowThePages) {
    TexturePages pages(256);
    const auto keep = pages.Allocate(100, 40);
    ASSERT_TRUE(keep);
    // Pictures coming and going (rows of a scrolled list loading theirs) reuse the room.
    for (int round = 0; round < 1000; ++round) {
        const auto a = pages.Allocate(60, 60);
        const auto b = pages.Allocate(30 + round % 20, 50);
        ASSERT_TRUE(a && b);
        EXPECT_FALSE(Overlap(*a, *keep));
        EXPECT_FALSE(Overlap(*b, *keep));
        pages.Free(*a);
        pages.Free(*b);
        pages.Free(*b);  // twice: ignored
    }
    EXPECT_EQ(pages.pageCount(), 1);
    // Freed neighbours merge: the whole width is there again beside what is kept.
    EXPECT_TRUE(pages.Allocate(254 - 102, 40));
    EXPECT_EQ(pages.pageCount(), 1);
    // An emptied page starts over and takes a picture of its full size.
    TexturePages other(256);
    const auto small = other.Allocate(10, 10);
    other.Free(*small);
    const auto whole = other.Allocate(254, 254);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->page, 0);
}

}  // namespace

}  // namespace texture_pages_test
