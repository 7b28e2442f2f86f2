#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/engine/Delegate.h"
#include "platform/uikit/EventContext.h"

namespace platform::uikit {

// One listener list of an element (click, change, focus...). A listener takes the event context
// or nothing. Listeners are called in attachment order over a snapshot, so one may remove itself
// (or others) while being called; the entry vector is shared copy-on-write with running calls,
// so calling allocates nothing.
class EventListener {
public:
    using Callback = engine::Delegate<void(EventContext&)>;
    using Callback0 = engine::Delegate<void()>;

    void Add(Callback callback) {
        if (callback) {
            Mutable().push_back(Entry{std::move(callback), {}});
        }
    }
    void Add(Callback0 callback) {
        if (callback) {
            Mutable().push_back(Entry{{}, std::move(callback)});
        }
    }
    // Removes the most recently added equal listener; returns whether there was one.
    bool Remove(const Callback& callback) {
        return RemoveWhere([&](const Entry& e) { return e.full && e.full == callback; });
    }
    bool Remove(const Callback0& callback) {
        return RemoveWhere([&](const Entry& e) { return e.simple && e.simple == callback; });
    }
    // Replaces every listener by `callback`.
    void Set(Callback callback) {
        Clear();
        Add(std::move(callback));
    }
    void Set(Callback0 callback) {
        Clear();
        Add(std::move(callback));
    }
    // Keeps the entry vector when nobody shares it, so a screen that sets its listeners again
    // each time it shows allocates nothing.
    void Clear() {
        if (entries_ && entries_.use_count() == 1) {
            std::const_pointer_cast<std::vector<Entry>>(entries_)->clear();
        } else {
            entries_.reset();
        }
    }
    bool Contains(const Callback& callback) const {
        return entries_ && FindLast([&](const Entry& e) { return e.full && e.full == callback; });
    }
    bool Contains(const Callback0& callback) const {
        return entries_ &&
               FindLast([&](const Entry& e) { return e.simple && e.simple == callback; });
    }
    bool HasListeners() const { return entries_ && !entries_->empty(); }
    std::size_t Count() const { return entries_ ? entries_->size() : 0; }

    void Call(EventContext& context) const {
        if (!entries_) {
            return;
        }
        const std::shared_ptr<const std::vector<Entry>> snapshot = entries_;
        for (const Entry& entry : *snapshot) {
            if (entry.full) {
                entry.full(context);
            } else {
                entry.simple();
            }
        }
    }

private:
    struct Entry {
        Callback full;
        Callback0 simple;
    };

    std::vector<Entry>& Mutable() {
        if (!entries_) {
            entries_ = std::make_shared<std::vector<Entry>>();
        } else if (entries_.use_count() > 1) {
            entries_ = std::make_shared<std::vector<Entry>>(*entries_);
        }
        return *std::const_pointer_cast<std::vector<Entry>>(entries_);
    }

    template <typename Pred>
    bool FindLast(Pred pred) const {
        for (std::size_t i = entries_->size(); i-- > 0;) {
            if (pred((*entries_)[i])) {
                return true;
            }
        }
        return false;
    }

    template <typename Pred>
    bool RemoveWhere(Pred pred) {
        if (!entries_) {
            return false;
        }
        for (std::size_t i = entries_->size(); i-- > 0;) {
            if (pred((*entries_)[i])) {
                auto& entries = Mutable();
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    }

    std::shared_ptr<const std::vector<Entry>> entries_;
};

}  // namespace platform::uikit
