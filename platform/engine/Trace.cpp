/*
 * Keeps the process-wide event log in one TraceState that the Trace methods reach through State().
 * Record appends until the ring is full and then overwrites the oldest entry, the read methods
 * copy entries out oldest first, and Reshape rebuilds the ring when the capacity changes.
 * `recorded` minus `count` is the sequence number of the oldest kept entry; Since and Dropped both
 * rest on that.
 */
#include "platform/engine/Trace.h"

#include <algorithm>

#include "platform/engine/Process.h"

namespace platform::engine {

namespace {

struct TraceState {
    // A ring: `count` entries from `oldest` on, wrapping at ring.size().
    std::vector<TraceEntry> ring;
    std::size_t oldest = 0;
    std::size_t count = 0;
    std::size_t capacity = Trace::kDefaultCapacity;
    long long recorded = 0;
    int frame = 0;

    // Index 0 is the oldest entry. The ring must not be empty, since its size is the divisor. With
    // size 4 and oldest 3, index 2 is slot 1.
    const TraceEntry& At(std::size_t index) const { return ring[(oldest + index) % ring.size()]; }
};

TraceState& State() {
    static TraceState state;
    // Registered once, on the first use. A reset assigns over the same object, so references from
    // State() stay valid.
    static const bool hooked = [] {
        Process::OnReset([] { state = TraceState{}; });
        return true;
    }();
    (void)hooked;
    return state;
}

// Keeps the latest `capacity` entries, laid out from slot 0.
void Reshape(TraceState& state, std::size_t capacity) {
    std::vector<TraceEntry> kept;
    const std::size_t keep = std::min(state.count, capacity);
    kept.reserve(keep);
    // Skips the oldest entries that no longer fit: with count 5 and capacity 3, indices 2, 3 and 4
    // are moved.
    for (std::size_t i = state.count - keep; i < state.count; ++i) {
        kept.push_back(std::move(state.ring[(state.oldest + i) % state.ring.size()]));
    }
    state.ring = std::move(kept);
    state.oldest = 0;
    state.count = keep;
    state.capacity = capacity;
}

}  // namespace

void Trace::Record(std::string_view category, std::string_view detail) {
    auto& state = State();
    ++state.recorded;
    if (state.ring.size() < state.capacity) {
        // Still filling: the ring grows, in order, until it reaches its size.
        state.ring.push_back({state.frame, std::string(category), std::string(detail)});
        ++state.count;
        return;
    }
    // Full: the oldest entry's storage takes the new one.
    TraceEntry& slot = state.ring[state.oldest];
    slot.frame = state.frame;
    slot.category.assign(category);
    slot.detail.assign(detail);
    state.oldest = (state.oldest + 1) % state.ring.size();
}

std::vector<TraceEntry> Trace::Entries() {
    const auto& state = State();
    std::vector<TraceEntry> out;
    out.reserve(state.count);
    for (std::size_t i = 0; i < state.count; ++i) {
        out.push_back(state.At(i));
    }
    return out;
}

std::vector<std::string> Trace::Details(std::string_view category) {
    const auto& state = State();
    std::vector<std::string> out;
    for (std::size_t i = 0; i < state.count; ++i) {
        const TraceEntry& entry = state.At(i);
        if (entry.category == category) {
            out.push_back(entry.detail);
        }
    }
    return out;
}

long long Trace::Recorded() {
    return State().recorded;
}

std::vector<TraceEntry> Trace::Since(long long sequence) {
    const auto& state = State();
    // With recorded 10 and count 4, first is 6, so Since(8) returns indices 2 and 3. An older
    // cursor starts at 6; one at 10 or beyond gets nothing.
    const long long first = state.recorded - static_cast<long long>(state.count);
    std::vector<TraceEntry> out;
    for (long long s = std::max(sequence, first); s < state.recorded; ++s) {
        out.push_back(state.At(static_cast<std::size_t>(s - first)));
    }
    return out;
}

long long Trace::Dropped() {
    const auto& state = State();
    return state.recorded - static_cast<long long>(state.count);
}

void Trace::Clear() {
    // Sequence numbers go on, so a reader's cursor stays valid across a clear.
    auto& state = State();
    state.ring.clear();
    state.oldest = 0;
    state.count = 0;
}

void Trace::SetCapacity(std::size_t capacity) {
    // The minimum of 1 keeps the ring non-empty once Record reaches its overwrite branch, which
    // takes a remainder by the ring's size.
    Reshape(State(), std::max<std::size_t>(capacity, 1));
}

std::size_t Trace::capacity() {
    return State().capacity;
}

void Trace::SetFrame(int frame) {
    State().frame = frame;
}

}  // namespace platform::engine
