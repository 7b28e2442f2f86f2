#pragma once

#include <cstddef>
#include <vector>

#include "platform/engine/Delegate.h"

namespace platform::engine {

template <typename Signature>
class MulticastDelegate;

// The one listener list of the program: add, remove one occurrence (the most recently added
// equal entry, as multicast delegates do), raise in attachment order over a snapshot.
// Listeners added or removed while a raise is running take effect on the next raise. The entry
// vector is shared copy-on-write with running raises and with copies of the list, so a raise
// allocates nothing. Its share count is a plain integer: lists live on the main thread, and a
// raise then pays no atomic operations for its snapshot.
template <typename R, typename... Args>
class MulticastDelegate<R(Args...)> {
public:
    using DelegateType = Delegate<R(Args...)>;

    MulticastDelegate() = default;
    ~MulticastDelegate() { Release(block_); }
    MulticastDelegate(const MulticastDelegate& other) : block_(Acquire(other.block_)) {}
    MulticastDelegate& operator=(const MulticastDelegate& other) {
        Block* shared = Acquire(other.block_);
        Release(block_);
        block_ = shared;
        return *this;
    }
    MulticastDelegate(MulticastDelegate&& other) noexcept : block_(other.block_) {
        other.block_ = nullptr;
    }
    MulticastDelegate& operator=(MulticastDelegate&& other) noexcept {
        if (this != &other) {
            Release(block_);
            block_ = other.block_;
            other.block_ = nullptr;
        }
        return *this;
    }

    void Add(DelegateType listener) { Mutable().push_back(std::move(listener)); }

    // Removes the last entry equal to `listener`; returns whether one was found.
    bool Remove(const DelegateType& listener) {
        if (!block_) {
            return false;
        }
        for (std::size_t i = block_->entries.size(); i-- > 0;) {
            if (block_->entries[i] == listener) {
                auto& entries = Mutable();
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    }

    bool Contains(const DelegateType& listener) const {
        if (!block_) {
            return false;
        }
        for (const auto& entry : block_->entries) {
            if (entry == listener) {
                return true;
            }
        }
        return false;
    }

    bool HasListeners() const { return block_ && !block_->entries.empty(); }
    std::size_t Count() const { return block_ ? block_->entries.size() : 0; }

    // A copy of the current entries, in attachment order.
    std::vector<DelegateType> InvocationList() const {
        return block_ ? block_->entries : std::vector<DelegateType>{};
    }

    // Detaches the entries one at a time, the first attached first.
    void Clear() {
        while (HasListeners()) {
            auto& entries = Mutable();
            entries.erase(entries.begin());
        }
    }

    // Calls every entry of the snapshot taken when the raise starts.
    void Raise(Args... args) const {
        if (!block_) {
            return;
        }
        // Held for the whole walk: a listener may change or even destroy this list.
        const Hold snapshot(block_);
        for (const auto& entry : snapshot.block->entries) {
            entry(args...);
        }
    }

    // Calls each entry through `invoke(entry)`, over a snapshot. Lets callers wrap each call
    // (catch and log a throwing listener, check a type).
    template <typename Invoke>
    void ForEach(Invoke&& invoke) const {
        if (!block_) {
            return;
        }
        const Hold snapshot(block_);
        for (const auto& entry : snapshot.block->entries) {
            invoke(entry);
        }
    }

    void operator()(Args... args) const { Raise(args...); }

private:
    struct Block {
        std::size_t shares = 1;
        std::vector<DelegateType> entries;
    };
    // One share of a block for as long as it lives.
    struct Hold {
        explicit Hold(Block* held) : block(held) { ++block->shares; }
        ~Hold() { Release(block); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        Block* block;
    };

    static Block* Acquire(Block* block) {
        if (block != nullptr) {
            ++block->shares;
        }
        return block;
    }
    static void Release(Block* block) {
        if (block != nullptr && --block->shares == 0) {
            Free(block);
        }
    }
    // Out of line: the rare path, and it keeps GCC from reading a list and its snapshot freeing
    // the same block as a use after free.
    [[gnu::noinline, gnu::cold]] static void Free(Block* block) { delete block; }

    // Entries safe to change: a private copy when a raise or another list shares them.
    std::vector<DelegateType>& Mutable() {
        if (!block_) {
            block_ = new Block();
        } else if (block_->shares > 1) {
            Block* copy = new Block{1, block_->entries};
            Release(block_);
            block_ = copy;
        }
        return block_->entries;
    }

    Block* block_ = nullptr;
};

}  // namespace platform::engine
