#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace platform::render {

// Places pictures in shared square pages, so quads of different pictures can come from one
// texture and draw in one call (a software rasterizer samples one texture per call at best).
// Only the bookkeeping: the renderer owns the page textures and copies the pixels. Pages are
// filled in shelves (rows of one height); a freed place is reused by a picture that fits it,
// and a page with nothing left in it starts over.
class TexturePages {
public:
    // Each picture gets this many pixels of its own edge around it, so filtering at its border
    // never reads a neighbour.
    static constexpr int kGutter = 1;

    struct Place {
        int page = 0;
        // The picture's own top-left pixel in the page (the gutter lies around it).
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    explicit TexturePages(int pageSide);

    int pageSide() const { return pageSide_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    // Whether `Allocate` will ever place a picture of this size.
    bool Fits(int width, int height) const;
    // A place for a `width` x `height` picture, opening a page when none has room; empty when
    // the picture is too large for a page.
    std::optional<Place> Allocate(int width, int height);
    // Gives the place back; a place not allocated (or freed already) is ignored.
    void Free(const Place& place);

private:
    struct Span {
        int x = 0;
        int width = 0;
        bool used = false;
    };
    struct Shelf {
        int y = 0;
        int height = 0;
        std::vector<Span> spans;  // left to right, covering the whole page width
    };
    struct Page {
        std::vector<Shelf> shelves;
        int used = 0;
    };

    std::optional<Place> AllocateIn(int pageIndex, int width, int height);

    int pageSide_;
    std::vector<Page> pages_;
};

}  // namespace platform::render
