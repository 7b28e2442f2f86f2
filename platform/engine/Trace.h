#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::engine {

// One observable event: a category ("screen.open", "sound", "url", "scene.load", ...) and a
// detail text. Entries carry the frame on which they happened.
struct TraceEntry {
    int frame;
    std::string category;
    std::string detail;
};

// Records observable events for tests and scenario scripts. Recording is always on; the trace
// keeps the latest `capacity()` entries (a ring: a long session uses constant memory, and once
// the ring is full a record reuses the oldest entry's storage, so it allocates nothing for texts
// no longer than those it replaces). A process reset clears it and restores the default size.
class Trace {
public:
    static constexpr std::size_t kDefaultCapacity = 20000;

    static void Record(std::string_view category, std::string_view detail);

    // The entries kept, oldest first.
    static std::vector<TraceEntry> Entries();
    // Entries of one category, details only, in order.
    static std::vector<std::string> Details(std::string_view category);
    // Entries recorded since the reset: the sequence number the next entry gets. Entry s (from
    // 0) is still kept while s >= Recorded() - Entries().size().
    static long long Recorded();
    // The kept entries whose sequence number is `sequence` or later, oldest first; a reader
    // that keeps Recorded() as its cursor gets each entry once (those dropped meanwhile are
    // counted by Dropped()).
    static std::vector<TraceEntry> Since(long long sequence);
    // Entries recorded since the reset that are no longer kept (fallen out of the ring, or
    // cleared).
    static long long Dropped();
    static void Clear();

    // At least 1; fewer than are kept drops the oldest.
    static void SetCapacity(std::size_t capacity);
    static std::size_t capacity();

    // The frame counter stamped on new entries; the engine's frame loop keeps it current.
    static void SetFrame(int frame);
};

}  // namespace platform::engine
