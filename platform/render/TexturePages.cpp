/*
 * Hands out rectangles in square pages, each page cut into shelves from the top down and each
 * shelf into spans from left to right. Allocate tries the pages in order and opens a new one when
 * all are full; Free returns a span and joins it with free neighbours. Spans include the gutter on
 * both sides while a Place does not, so both directions convert between the two. Pages are never
 * removed, which keeps the page index in a Place valid.
 */
#include "platform/render/TexturePages.h"

#include <algorithm>

namespace platform::render {

// The smallest page still holds a picture of one pixel with its gutters.
TexturePages::TexturePages(int pageSide) : pageSide_(std::max(pageSide, 2 * kGutter + 1)) {}

bool TexturePages::Fits(int width, int height) const {
    return width > 0 && height > 0 && width + 2 * kGutter <= pageSide_ &&
           height + 2 * kGutter <= pageSide_;
}

std::optional<TexturePages::Place> TexturePages::Allocate(int width, int height) {
    if (!Fits(width, height)) {
        return std::nullopt;
    }
    for (int i = 0; i < pageCount(); ++i) {
        if (auto place = AllocateIn(i, width, height)) {
            return place;
        }
    }
    pages_.emplace_back();
    // Cannot fail: the page is empty and Fits has shown that a first shelf of this height and
    // width goes in.
    return AllocateIn(pageCount() - 1, width, height);
}

std::optional<TexturePages::Place> TexturePages::AllocateIn(int pageIndex, int width, int height) {
    Page& page = pages_[static_cast<std::size_t>(pageIndex)];
    const int w = width + 2 * kGutter;
    const int h = height + 2 * kGutter;
    auto take = [&](Shelf& shelf, std::size_t s) {
        Span& span = shelf.spans[s];
        const Place place{pageIndex, span.x + kGutter, shelf.y + kGutter, width, height};
        if (span.width > w) {
            // The rest of the span stays free to its right: a 10 wide picture in a 64 wide shelf
            // takes 12 and leaves 52.
            shelf.spans.insert(shelf.spans.begin() + static_cast<std::ptrdiff_t>(s) + 1,
                               Span{span.x + w, span.width - w, false});
        }
        // Indexed again because the insert may have moved the spans and left the reference above
        // dangling.
        shelf.spans[s].width = w;
        shelf.spans[s].used = true;
        ++page.used;
        return place;
    };
    // The shortest shelf that takes it without wasting more than half its height.
    Shelf* best = nullptr;
    std::size_t bestSpan = 0;
    for (Shelf& shelf : page.shelves) {
        // A picture 10 high needs 12 with its gutters, so shelves from 12 to 24 qualify here.
        if (shelf.height < h || (best != nullptr && shelf.height >= best->height) ||
            shelf.height > 2 * h) {
            continue;
        }
        for (std::size_t s = 0; s < shelf.spans.size(); ++s) {
            if (!shelf.spans[s].used && shelf.spans[s].width >= w) {
                best = &shelf;
                bestSpan = s;
                break;
            }
        }
    }
    if (best != nullptr) {
        return take(*best, bestSpan);
    }
    // New shelves go directly below the last one, so only the room under it counts.
    const int top = page.shelves.empty() ? 0 : page.shelves.back().y + page.shelves.back().height;
    if (top + h <= pageSide_) {
        page.shelves.push_back(Shelf{top, h, {Span{0, pageSide_, false}}});
        return take(page.shelves.back(), 0);
    }
    // A taller shelf with room, when no new one fits.
    for (Shelf& shelf : page.shelves) {
        if (shelf.height < h) {
            continue;
        }
        for (std::size_t s = 0; s < shelf.spans.size(); ++s) {
            if (!shelf.spans[s].used && shelf.spans[s].width >= w) {
                return take(shelf, s);
            }
        }
    }
    return std::nullopt;
}

void TexturePages::Free(const Place& place) {
    if (place.page < 0 || place.page >= pageCount()) {
        return;
    }
    Page& page = pages_[static_cast<std::size_t>(place.page)];
    const int x = place.x - kGutter;
    const int y = place.y - kGutter;
    for (std::size_t i = 0; i < page.shelves.size(); ++i) {
        Shelf& shelf = page.shelves[i];
        if (shelf.y != y) {
            continue;
        }
        auto span = std::find_if(shelf.spans.begin(), shelf.spans.end(),
                                 [&](const Span& s) { return s.x == x && s.used; });
        if (span == shelf.spans.end()) {
            return;
        }
        span->used = false;
        --page.used;
        // Free neighbours merge, so a wide picture can take their room again.
        if (span + 1 != shelf.spans.end() && !(span + 1)->used) {
            span->width += (span + 1)->width;
            shelf.spans.erase(span + 1);
        }
        // The right neighbour is merged first because erasing it leaves this span's iterator
        // valid, while this merge erases the span itself.
        if (span != shelf.spans.begin() && !(span - 1)->used) {
            (span - 1)->width += span->width;
            shelf.spans.erase(span);
        }
        if (page.used == 0) {
            page.shelves.clear();
        } else {
            // Only shelves at the end give their height back. An empty one between others keeps
            // its place and height, as the shelves below it hold pictures at fixed positions.
            while (!page.shelves.empty() && page.shelves.back().spans.size() == 1 &&
                   !page.shelves.back().spans[0].used) {
                page.shelves.pop_back();
            }
        }
        return;
    }
}

}  // namespace platform::render
