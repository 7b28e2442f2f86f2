#pragma once

#include <cstddef>

namespace platform::engine {

// Memory for routine coroutine frames. Frames are recycled by size class (64-byte steps up to
// kLargestPooled bytes), so a game that keeps starting short routines (delays, fades, nested
// waits) stops touching the heap once it has run for a while. Larger frames go to the heap.
// Main thread only, like the routines themselves. A process reset hands the cached blocks back
// to the heap. Builds with the address sanitizer bypass the cache, so every frame stays checked.
class RoutineFramePool {
public:
    static constexpr std::size_t kGranule = 64;
    static constexpr std::size_t kLargestPooled = 2048;
    // Blocks kept per size class; frames freed beyond it go back to the heap.
    static constexpr std::size_t kMaxCachedPerClass = 256;

    static void* Allocate(std::size_t size);
    static void Free(void* block, std::size_t size) noexcept;

    // False in address-sanitizer builds, where every frame comes from the heap.
    static bool Enabled();
    // Blocks waiting for reuse, over every size class.
    static std::size_t CachedBlocks();
    // Returns every cached block to the heap.
    static void Trim();
};

}  // namespace platform::engine
