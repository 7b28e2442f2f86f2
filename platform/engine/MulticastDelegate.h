#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/engine/Delegate.h"

namespace platform::engine {

template <typename Signature>
class MulticastDelegate;

// The one listener list of the program: add, remove one occurrence (the most recently added
// equal entry, as multicast delegates do), raise in attachment order over a snapshot.
// Listeners added or removed while a raise is running take effect on the next raise. The entry
// vector is shared copy-on-write with running raises, so a raise allocates nothing.
template <typename R, typename... Args>
class MulticastDelegate<R(Args...)> {
public:
    using DelegateType = Delegate<R(Args...)>;

    MulticastDelegate() = default;
    MulticastDelegate(const MulticastDelegate& other) : entries_(other.entries_) {}
    MulticastDelegate& operator=(const MulticastDelegate& other) {
        entries_ = other.entries_;
        return *this;
    }
    MulticastDelegate(MulticastDelegate&&) noexcept = default;
    MulticastDelegate& operator=(MulticastDelegate&&) noexcept = default;

    void Add(DelegateType listener) { Mutable().push_back(std::move(listener)); }

    // Removes the last entry equal to `listener`; returns whether one was found.
    bool Remove(const DelegateType& listener) {
        if (!entries_) {
            return false;
        }
        for (std::size_t i = entries_->size(); i-- > 0;) {
            if ((*entries_)[i] == listener) {
                auto& entries = Mutable();
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    }

    bool Contains(const DelegateType& listener) const {
        if (!entries_) {
            return false;
        }
        for (const auto& entry : *entries_) {
            if (entry == listener) {
                return true;
            }
        }
        return false;
    }

    bool HasListeners() const { return entries_ && !entries_->empty(); }
    std::size_t Count() const { return entries_ ? entries_->size() : 0; }

    // A copy of the current entries, in attachment order.
    std::vector<DelegateType> InvocationList() const {
        return entries_ ? *entries_ : std::vector<DelegateType>{};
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
        if (!entries_) {
            return;
        }
        const std::shared_ptr<const std::vector<DelegateType>> snapshot = entries_;
        for (const auto& entry : *snapshot) {
            entry(args...);
        }
    }

    // Calls each entry through `invoke(entry)`, over a snapshot. Lets callers wrap each call
    // (catch and log a throwing listener, check a type).
    template <typename Invoke>
    void ForEach(Invoke&& invoke) const {
        if (!entries_) {
            return;
        }
        const std::shared_ptr<const std::vector<DelegateType>> snapshot = entries_;
        for (const auto& entry : *snapshot) {
            invoke(entry);
        }
    }

    void operator()(Args... args) const { Raise(args...); }

private:
    // Entries safe to change: a private copy when a raise or another list holds this one.
    std::vector<DelegateType>& Mutable() {
        if (!entries_) {
            entries_ = std::make_shared<std::vector<DelegateType>>();
        } else if (entries_.use_count() > 1) {
            entries_ = std::make_shared<std::vector<DelegateType>>(*entries_);
        }
        return *std::const_pointer_cast<std::vector<DelegateType>>(entries_);
    }

    std::shared_ptr<const std::vector<DelegateType>> entries_;
};

}  // namespace platform::engine
