#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/events/EventArg.h"
#include "core/events/EventArgs.h"
#include "core/events/EventArgsParam.h"

class IEventListener;
class IEventSender;

// An event addressed to one listener: a name, its 32-bit hash, an optional sender and argument.
// Listeners look events up by `key` only, so two names with the same hash are the same event to
// them; SafeEquals also compares the names.
class UEvent {
public:
    int key = 0;
    std::string evt;
    IEventSender* sender = nullptr;
    EventArg* arg = nullptr;

    UEvent() = default;
    explicit UEvent(std::string evt);

    // 32-bit FNV-1a over the name's UTF-8 bytes, read as a signed int. Fixed and deterministic;
    // the value never leaves the process.
    static int StringToHash(std::string_view text);

    UEvent Clone(IEventSender* sender) const;

    // Delivers through the sender; an event without a sender goes nowhere.
    void SendTo(IEventListener* target);
    void SendTo(IEventListener* target, EventArg* arg);

    UEvent& SetArg(EventArg* arg);

    // Text arguments of any form are stored as std::string.
    template <typename T>
    using ArgValue =
        std::conditional_t<std::is_convertible_v<const T&, std::string_view>, std::string, T>;

    // Takes a pooled EventArgs<EventArgsParam<...>> of two to five values and stores them in
    // param0, param1...; a single value goes through SetArg.
    template <typename... Ts>
    requires(sizeof...(Ts) >= 2 && sizeof...(Ts) <= 5) UEvent& SetArgs(Ts... values) {
        auto* args = EventArgs<EventArgsParam<ArgValue<Ts>...>>::Create();
        args->data.Set(std::move(values)...);
        arg = args;
        return *this;
    }

    // The argument as EventArgs<EventArgsParam<Ts...>>, or null when it is of another kind.
    template <typename... Ts>
    requires(sizeof...(Ts) >= 1 && sizeof...(Ts) <= 6) EventArgs<EventArgsParam<Ts...>>
    *GetArg() const { return dynamic_cast<EventArgs<EventArgsParam<Ts...>>*>(arg); }

    bool Equals(const UEvent& other) const { return key == other.key; }
    bool SafeEquals(const UEvent& other) const { return key == other.key && evt == other.evt; }
};
