#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/render/PixelImage.h"
#include "platform/render/Rect.h"
#include "platform/render/TextureId.h"
#include "platform/render/text/GlyphSource.h"

namespace platform::render {
class Renderer;
}

namespace platform::render::text {

// Glyphs drawn once and kept in pages of one texture each (white, the glyph's coverage as
// alpha), packed in shelves. A full page starts another; past kMaxPages the oldest page is
// cleared and reused, so a text-heavy run cannot grow without bound.
class GlyphAtlas {
public:
    static constexpr int kPageSize = 1024;
    static constexpr int kMaxPages = 4;

    struct Entry {
        TextureId texture;
        Rect uv;
    };

    GlyphAtlas(Renderer& renderer, GlyphSource& fonts);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // The glyph's place, drawing it into a page first when it is new; null when the face
    // cannot draw it or it is larger than a page.
    const Entry* Find(int face, char32_t codepoint, int pixelSize);
    int pageCount() const { return static_cast<int>(pages_.size()); }

private:
    struct Page {
        TextureId texture;
        int shelfX = 0;
        int shelfY = 0;
        int shelfHeight = 0;
        // Keys of the glyphs stored here, to forget them when the page is reused.
        std::vector<std::uint64_t> keys;
    };
    bool Place(Page& page, int width, int height, int& x, int& y);
    Page& NewPage();

    Renderer& renderer_;
    GlyphSource& fonts_;
    std::vector<Page> pages_;
    int nextReuse_ = 0;
    std::unordered_map<std::uint64_t, Entry> entries_;
    GlyphBitmap bitmap_;
    PixelImage upload_;
};

}  // namespace platform::render::text
