/*
 * Turns a face, character and pixel size into a rectangle of a shared texture. Find looks in
 * entries_ first; on a miss it rasterizes into bitmap_, gets room through Place or NewPage,
 * uploads the padded copy built in upload_, and records the key in both entries_ and the page's
 * key list. The two records must agree, because NewPage uses the key list to erase entries before
 * it hands out a used page again.
 */
#include "platform/render/text/GlyphAtlas.h"

#include <algorithm>

#include "platform/render/Renderer.h"

namespace platform::render::text {

namespace {

// Empty pixels around each glyph, so linear filtering never bleeds a neighbour in.
constexpr int kPadding = 1;

// Packs the face from bit 48 up, the size in bits 32 to 47 and the character below: face 1, size
// 16, 'A' gives 0x0001001000000041. A size of 65536 or more would run into the face's bits.
std::uint64_t Key(int face, char32_t codepoint, int pixelSize) {
    return static_cast<std::uint64_t>(face) << 48 | static_cast<std::uint64_t>(pixelSize) << 32 |
           codepoint;
}

}  // namespace

GlyphAtlas::GlyphAtlas(Renderer& renderer, GlyphSource& fonts)
    : renderer_(renderer), fonts_(fonts) {}

GlyphAtlas::~GlyphAtlas() {
    for (Page& page : pages_) {
        renderer_.DestroyTexture(page.texture);
    }
}

GlyphAtlas::Page& GlyphAtlas::NewPage() {
    if (static_cast<int>(pages_.size()) < kMaxPages) {
        PixelImage blank;
        blank.width = kPageSize;
        blank.height = kPageSize;
        blank.rgba.assign(static_cast<std::size_t>(kPageSize) * kPageSize * 4, 0);
        for (std::size_t i = 0; i < blank.rgba.size(); i += 4) {
            blank.rgba[i] = blank.rgba[i + 1] = blank.rgba[i + 2] = 255;
        }
        Page& page = pages_.emplace_back();
        page.texture = renderer_.CreateTexture(blank, "glyph atlas");
        return page;
    }
    // Reuse the oldest page: its glyphs are drawn again when next asked for.
    Page& page = pages_[static_cast<std::size_t>(nextReuse_)];
    nextReuse_ = (nextReuse_ + 1) % kMaxPages;
    // Pointers that Find returned for these glyphs end here, so callers must not hold them across
    // later Find calls.
    for (std::uint64_t key : page.keys) {
        entries_.erase(key);
    }
    page.keys.clear();
    page.shelfX = page.shelfY = page.shelfHeight = 0;
    return page;
}

bool GlyphAtlas::Place(Page& page, int width, int height, int& x, int& y) {
    // Starts a new shelf below the tallest glyph of this one: with shelfX 1010 and width 20, 1030
    // passes 1024, so x returns to 0 and y moves down by shelfHeight.
    if (page.shelfX + width > kPageSize) {
        page.shelfY += page.shelfHeight;
        page.shelfX = 0;
        page.shelfHeight = 0;
    }
    if (page.shelfY + height > kPageSize) {
        return false;
    }
    x = page.shelfX;
    y = page.shelfY;
    page.shelfX += width;
    page.shelfHeight = std::max(page.shelfHeight, height);
    return true;
}

const GlyphAtlas::Entry* GlyphAtlas::Find(int face, char32_t codepoint, int pixelSize) {
    const std::uint64_t key = Key(face, codepoint, pixelSize);
    if (auto it = entries_.find(key); it != entries_.end()) {
        // An entry without a valid texture marks a glyph that could not be drawn, so it is not
        // rasterized again.
        return it->second.texture.valid() ? &it->second : nullptr;
    }
    if (!fonts_.Rasterize(face, codepoint, pixelSize, bitmap_) || bitmap_.width <= 0 ||
        bitmap_.height <= 0 || bitmap_.width + 2 * kPadding > kPageSize ||
        bitmap_.height + 2 * kPadding > kPageSize) {
        entries_.emplace(key, Entry{});
        return nullptr;
    }
    const int w = bitmap_.width + 2 * kPadding;
    const int h = bitmap_.height + 2 * kPadding;
    int x = 0, y = 0;
    Page* page = pages_.empty() ? nullptr : &pages_.back();
    if (!page || !Place(*page, w, h, x, y)) {
        page = &NewPage();
        // Cannot fail: the page is empty and the size check above kept w and h within kPageSize.
        Place(*page, w, h, x, y);
    }
    upload_.width = w;
    upload_.height = h;
    upload_.rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
    for (int gy = 0; gy < bitmap_.height; ++gy) {
        for (int gx = 0; gx < bitmap_.width; ++gx) {
            std::uint8_t* p =
                &upload_.rgba[(static_cast<std::size_t>(gy + kPadding) * w + gx + kPadding) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = bitmap_.coverage[static_cast<std::size_t>(gy) * bitmap_.width + gx];
        }
    }
    // Transparent texels are made white too, so filtering at a glyph's edge fades its alpha
    // without darkening its colour.
    for (int i = 0; i < w * h; ++i) {
        if (upload_.rgba[static_cast<std::size_t>(i) * 4 + 3] == 0) {
            upload_.rgba[static_cast<std::size_t>(i) * 4] = 255;
            upload_.rgba[static_cast<std::size_t>(i) * 4 + 1] = 255;
            upload_.rgba[static_cast<std::size_t>(i) * 4 + 2] = 255;
        }
    }
    renderer_.UpdateTexture(page->texture, x, y, upload_);
    page->keys.push_back(key);
    const float s = 1.0f / static_cast<float>(kPageSize);
    // The rectangle leaves the padding out: a glyph 10 pixels wide placed at x 0 takes 12 texels,
    // and its uv starts at 1/1024 and spans 10/1024.
    Entry entry{page->texture,
                {static_cast<float>(x + kPadding) * s, static_cast<float>(y + kPadding) * s,
                 static_cast<float>(bitmap_.width) * s, static_cast<float>(bitmap_.height) * s}};
    return &entries_.emplace(key, entry).first->second;
}

}  // namespace platform::render::text
