#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "platform/engine/Delegate.h"

// Callbacks of the named event bus. Callback<A...> takes scalars by value and everything else
// by const reference: Callback<std::string, int, bool> is void(const std::string&, int, bool).
template <typename T>
using CallbackParam = std::conditional_t<std::is_scalar_v<T>, T, const T&>;

template <typename... A>
using Callback = platform::engine::Delegate<void(CallbackParam<A>...)>;

// The value type a trigger argument travels as: text of any form is a std::string.
template <typename T>
using CallbackValue =
    std::conditional_t<std::is_convertible_v<const std::decay_t<T>&, std::string_view>, std::string,
                       std::decay_t<T>>;

// Readable names of callback and argument types for the bus's error texts.
template <typename T>
std::string CallbackTypeName() {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, int>) {
        return "int";
    } else if constexpr (std::is_same_v<U, float>) {
        return "float";
    } else if constexpr (std::is_same_v<U, double>) {
        return "double";
    } else if constexpr (std::is_same_v<U, bool>) {
        return "bool";
    } else if constexpr (std::is_same_v<U, long>) {
        return "long";
    } else if constexpr (std::is_same_v<U, long long>) {
        return "long long";
    } else if constexpr (std::is_same_v<U, unsigned>) {
        return "unsigned";
    } else if constexpr (std::is_same_v<U, char>) {
        return "char";
    } else if constexpr (std::is_same_v<U, std::string>) {
        return "string";
    } else {
        return typeid(U).name();
    }
}

template <typename... A>
std::string CallbackSignatureName() {
    if constexpr (sizeof...(A) == 0) {
        return "Callback";
    } else {
        std::string name = "Callback<";
        bool first = true;
        ((name += (first ? "" : ","), name += CallbackTypeName<A>(), first = false), ...);
        return name + ">";
    }
}
