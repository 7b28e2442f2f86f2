#pragma once

#include <cstddef>

#include "platform/engine/Delegate.h"
#include "platform/engine/MulticastDelegate.h"
#include "platform/uikit/EventContext.h"

namespace platform::uikit {

// One listener list of an element (click, change, focus...). Listeners are called in attachment
// order over a snapshot, so one may remove itself (or others) while being called.
class EventListener {
public:
    using Callback = engine::Delegate<void(EventContext&)>;

    void Add(Callback callback) {
        if (callback) {
            list_.Add(std::move(callback));
        }
    }
    bool Remove(const Callback& callback) { return list_.Remove(callback); }
    // Replaces every listener by `callback` (an empty one just clears).
    void Set(Callback callback) {
        list_.Clear();
        Add(std::move(callback));
    }
    void Clear() { list_.Clear(); }
    bool Contains(const Callback& callback) const { return list_.Contains(callback); }
    bool HasListeners() const { return list_.HasListeners(); }
    std::size_t Count() const { return list_.Count(); }

    void Call(EventContext& context) const { list_.Raise(context); }

private:
    engine::MulticastDelegate<void(EventContext&)> list_;
};

}  // namespace platform::uikit
