#pragma once

#include <any>
#include <type_traits>

#include "platform/engine/Delegate.h"

namespace platform::tween {

// What a signal handler receives: the number raised and its optional data.
struct Signal {
    int number = 0;
    std::any data;
};

using SignalHandler = platform::engine::Delegate<void(const Signal&)>;

// The tween library's process-wide channel of numbered signals. Handlers of a number run at
// once, in subscription order, over a snapshot taken when the raise starts: subscribing or
// unsubscribing during a raise takes effect on the next one. A handler that throws is logged as
// an error and the others still run. A process reset drops every subscription.
class SignalDispatcher {
public:
    static void Subscribe(int number, SignalHandler handler);
    // Removes one subscription equal to `handler` (the latest); unknown handlers are ignored.
    static void Unsubscribe(int number, const SignalHandler& handler);
    static void Raise(int number, std::any data = {});
    static bool HasSubscribers(int number);
    static void Clear();

    // The same for enumerations of signal numbers.
    template <typename E>
    requires std::is_enum_v<E>
    static void Subscribe(E number, SignalHandler handler) {
        Subscribe(static_cast<int>(number), std::move(handler));
    }
    template <typename E>
    requires std::is_enum_v<E>
    static void Unsubscribe(E number, const SignalHandler& handler) {
        Unsubscribe(static_cast<int>(number), handler);
    }
    template <typename E>
    requires std::is_enum_v<E>
    static void Raise(E number, std::any data = {}) {
        Raise(static_cast<int>(number), std::move(data));
    }
    template <typename E>
    requires std::is_enum_v<E>
    static bool HasSubscribers(E number) { return HasSubscribers(static_cast<int>(number)); }
};

}  // namespace platform::tween
