/*
 * Keeps freed blocks in one singly linked list per size class, with the link stored inside the
 * free block itself. Allocate pops the head of the matching list or asks the heap for a block of
 * full class size; Free pushes the block back until that class is at its cap. The lists and their
 * counts live in one state object, and the two must change together.
 */
#include "platform/engine/RoutineFramePool.h"

#include <array>
#include <new>

#include "platform/engine/Process.h"

#if defined(__SANITIZE_ADDRESS__)
#define WAVESHOT_ROUTINE_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WAVESHOT_ROUTINE_POOL 0
#endif
#endif
#ifndef WAVESHOT_ROUTINE_POOL
#define WAVESHOT_ROUTINE_POOL 1
#endif

namespace platform::engine {

namespace {

// 2048 / 64 gives classes 0 to 31; the value 32 itself doubles as the "not pooled" answer of
// ClassOf.
constexpr std::size_t kClasses = RoutineFramePool::kLargestPooled / RoutineFramePool::kGranule;

struct FreeBlock {
    FreeBlock* next;
};

struct PoolState {
    std::array<FreeBlock*, kClasses> heads{};
    std::array<std::size_t, kClasses> counts{};
};

// Never destroyed: frames of routines still alive at exit are freed after other statics go.
PoolState& State() {
    static PoolState* state = [] {
        auto* created = new PoolState;
        Process::OnReset([] { RoutineFramePool::Trim(); });
        return created;
    }();
    return *state;
}

// Size class of a request, or kClasses when it is not pooled.
std::size_t ClassOf(std::size_t size) {
    if (!WAVESHOT_ROUTINE_POOL || size == 0 || size > RoutineFramePool::kLargestPooled) {
        return kClasses;
    }
    // Sizes 1 to 64 give class 0, 65 gives class 1 and 2048 gives class 31. The - 1 keeps exact
    // multiples in the lower class.
    return (size - 1) / RoutineFramePool::kGranule;
}

std::size_t BlockSize(std::size_t sizeClass) {
    return (sizeClass + 1) * RoutineFramePool::kGranule;
}

}  // namespace

void* RoutineFramePool::Allocate(std::size_t size) {
    const std::size_t sizeClass = ClassOf(size);
    if (sizeClass == kClasses) {
        return ::operator new(size);
    }
    PoolState& state = State();
    if (FreeBlock* block = state.heads[sizeClass]) {
        state.heads[sizeClass] = block->next;
        --state.counts[sizeClass];
        return block;
    }
    // Allocates the whole class size, not the requested one (100 bytes become 128), so the block
    // can later serve any request of its class.
    return ::operator new(BlockSize(sizeClass));
}

void RoutineFramePool::Free(void* block, std::size_t size) noexcept {
    if (block == nullptr) {
        return;
    }
    // `size` must fall in the class it was allocated with, or a block could be reused for a larger
    // frame than it holds.
    const std::size_t sizeClass = ClassOf(size);
    if (sizeClass == kClasses) {
        ::operator delete(block);
        return;
    }
    PoolState& state = State();
    if (state.counts[sizeClass] >= kMaxCachedPerClass) {
        ::operator delete(block);
        return;
    }
    auto* freed = ::new (block) FreeBlock{state.heads[sizeClass]};
    state.heads[sizeClass] = freed;
    ++state.counts[sizeClass];
}

bool RoutineFramePool::Enabled() {
    return WAVESHOT_ROUTINE_POOL != 0;
}

std::size_t RoutineFramePool::CachedBlocks() {
    std::size_t total = 0;
    for (const std::size_t count : State().counts) {
        total += count;
    }
    return total;
}

void RoutineFramePool::Trim() {
    PoolState& state = State();
    for (std::size_t c = 0; c < kClasses; ++c) {
        while (FreeBlock* block = state.heads[c]) {
            state.heads[c] = block->next;
            ::operator delete(block);
        }
        state.counts[c] = 0;
    }
}

}  // namespace platform::engine
