#include "platform/engine/Trace.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/engine/Process.h"

namespace platform::engine {

namespace {

// Room for the texts of a full ring of entries this long on average; a ring whose texts are
// longer grows its text store once, then keeps it.
constexpr std::size_t kTextBytesPerEntry = 64;

// One kept entry: its frame and where its category and detail lie in the text store
// (category first, detail right after it).
struct Slot {
    int frame = 0;
    std::uint32_t categoryLength = 0;
    std::size_t offset = 0;
    std::size_t detailLength = 0;
};

// The entries are a ring of slots; their texts a ring of bytes in the same order, each text
// in one piece. Both are made up front for the default size, so recording allocates nothing;
// a larger ring grows its slots as it fills.
struct TraceState {
    std::vector<Slot> slots;
    std::size_t oldest = 0;
    std::size_t count = 0;
    std::size_t capacity = Trace::kDefaultCapacity;
    std::unique_ptr<char[]> text;
    std::size_t textSize = 0;
    // Where the next text goes.
    std::size_t head = 0;
    long long recorded = 0;
    int frame = 0;

    TraceState() { Allocate(capacity, capacity * kTextBytesPerEntry); }

    // Slots made ahead for `capacity`: all of them up to the default size.
    static std::size_t FirstSlots(std::size_t capacity) {
        return std::min(capacity, Trace::kDefaultCapacity);
    }

    void Allocate(std::size_t slotCount, std::size_t bytes) {
        slots.assign(slotCount, Slot{});
        text.reset(new char[bytes]);
        textSize = bytes;
        oldest = 0;
        count = 0;
        head = 0;
    }

    const Slot& At(std::size_t index) const { return slots[(oldest + index) % slots.size()]; }

    std::string_view Category(const Slot& slot) const {
        return {text.get() + slot.offset, slot.categoryLength};
    }
    std::string_view Detail(const Slot& slot) const {
        return {text.get() + slot.offset + slot.categoryLength, slot.detailLength};
    }
    TraceEntry Entry(const Slot& slot) const {
        return {slot.frame, std::string(Category(slot)), std::string(Detail(slot))};
    }

    void DropOldest() {
        oldest = (oldest + 1) % slots.size();
        --count;
        if (count == 0) {
            oldest = 0;
            head = 0;
        }
    }

    // Where `length` bytes fit after the newest text without reaching the oldest, or npos.
    std::size_t Room(std::size_t length) const {
        if (count == 0) {
            return length <= textSize ? 0 : std::string_view::npos;
        }
        const std::size_t tail = slots[oldest].offset;
        if (head >= tail) {
            // Texts lie in [tail, head): after head up to the end, else from the start up to
            // (not onto) the oldest.
            if (textSize - head >= length) {
                return head;
            }
            return length < tail ? 0 : std::string_view::npos;
        }
        // Wrapped: the free bytes are [head, tail).
        return tail - head > length ? head : std::string_view::npos;
    }

    // Lays the kept entries out again in `slotCount` slots and at least `bytes` of text, the
    // latest `slotCount` of them.
    void Reshape(std::size_t slotCount, std::size_t bytes) {
        const std::size_t keep = std::min(count, slotCount);
        std::size_t needed = 0;
        for (std::size_t i = count - keep; i < count; ++i) {
            const Slot& slot = At(i);
            needed += slot.categoryLength + slot.detailLength;
        }
        std::vector<Slot> oldSlots = std::move(slots);
        std::unique_ptr<char[]> oldText = std::move(text);
        const std::size_t oldOldest = oldest;
        const std::size_t oldCount = count;
        Allocate(slotCount, std::max(bytes, needed));
        for (std::size_t i = oldCount - keep; i < oldCount; ++i) {
            Slot slot = oldSlots[(oldOldest + i) % oldSlots.size()];
            const std::size_t length = slot.categoryLength + slot.detailLength;
            std::memcpy(text.get() + head, oldText.get() + slot.offset, length);
            slot.offset = head;
            head += length;
            slots[count++] = slot;
        }
    }

    void Add(std::string_view category, std::string_view detail) {
        if (count == capacity) {
            DropOldest();
        } else if (count == slots.size()) {
            // Still filling, so laid out from slot 0: more slots keep the order.
            slots.resize(std::min(capacity, slots.size() * 2));
        }
        const std::size_t length = category.size() + detail.size();
        std::size_t at = Room(length);
        if (at == std::string_view::npos) {
            // Longer texts than the store was made for: it doubles (or more) and keeps them.
            Reshape(slots.size(), std::max(textSize * 2, textSize + length * 2));
            at = Room(length);
        }
        std::memcpy(text.get() + at, category.data(), category.size());
        std::memcpy(text.get() + at + category.size(), detail.data(), detail.size());
        head = at + length;
        slots[(oldest + count) % slots.size()] =
            Slot{frame, static_cast<std::uint32_t>(category.size()), at, detail.size()};
        ++count;
    }
};

TraceState& State() {
    static TraceState state;
    static const bool hooked = [] {
        Process::OnReset([] {
            state.capacity = Trace::kDefaultCapacity;
            if (state.slots.size() != state.capacity) {
                state.Allocate(state.capacity, state.capacity * kTextBytesPerEntry);
            }
            state.oldest = 0;
            state.count = 0;
            state.head = 0;
            state.recorded = 0;
            state.frame = 0;
        });
        return true;
    }();
    (void)hooked;
    return state;
}

}  // namespace

void Trace::Record(std::string_view category, std::string_view detail) {
    auto& state = State();
    ++state.recorded;
    state.Add(category, detail);
}

std::vector<TraceEntry> Trace::Entries() {
    const auto& state = State();
    std::vector<TraceEntry> out;
    out.reserve(state.count);
    for (std::size_t i = 0; i < state.count; ++i) {
        out.push_back(state.Entry(state.At(i)));
    }
    return out;
}

std::vector<std::string> Trace::Details(std::string_view category) {
    const auto& state = State();
    std::vector<std::string> out;
    for (std::size_t i = 0; i < state.count; ++i) {
        const Slot& slot = state.At(i);
        if (state.Category(slot) == category) {
            out.emplace_back(state.Detail(slot));
        }
    }
    return out;
}

long long Trace::Recorded() {
    return State().recorded;
}

std::vector<TraceEntry> Trace::Since(long long sequence) {
    const auto& state = State();
    const long long first = state.recorded - static_cast<long long>(state.count);
    std::vector<TraceEntry> out;
    for (long long s = std::max(sequence, first); s < state.recorded; ++s) {
        out.push_back(state.Entry(state.At(static_cast<std::size_t>(s - first))));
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
    state.oldest = 0;
    state.count = 0;
    state.head = 0;
}

void Trace::SetCapacity(std::size_t capacity) {
    auto& state = State();
    capacity = std::max<std::size_t>(capacity, 1);
    state.capacity = capacity;
    const std::size_t slots =
        std::max(TraceState::FirstSlots(capacity), std::min(state.count, capacity));
    state.Reshape(slots, std::max(state.textSize, slots * kTextBytesPerEntry));
}

std::size_t Trace::capacity() {
    return State().capacity;
}

void Trace::SetFrame(int frame) {
    State().frame = frame;
}

}  // namespace platform::engine
