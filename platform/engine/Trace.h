#pragma once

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

// Records observable events for tests and scenario scripts. Recording is always on; the list is
// cleared by a process reset.
class Trace {
public:
    static void Record(std::string_view category, std::string_view detail);

    static const std::vector<TraceEntry>& Entries();
    // Entries of one category, details only, in order.
    static std::vector<std::string> Details(std::string_view category);
    static void Clear();

    // The frame counter stamped on new entries; the engine's frame loop keeps it current.
    static void SetFrame(int frame);
};

}  // namespace platform::engine
