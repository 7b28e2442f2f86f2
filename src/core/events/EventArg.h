#pragma once

#include <concepts>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

// The argument an event carries. Pooled arguments go back to their pool through Release().
class EventArg {
public:
    virtual ~EventArg() = default;
    virtual void Release() = 0;
    virtual std::string ToString() const = 0;

    // How argument values read in ToString texts: text as is, booleans as True/False, numbers
    // and streamable values as streamed, anything with ToString() through it, other values by
    // type name.
    template <typename T>
    static std::string Format(const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            return value ? "True" : "False";
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return std::string(std::string_view(value));
        } else if constexpr (requires {
                                 { value.ToString() } -> std::convertible_to<std::string>;
                             }) {
            return value.ToString();
        } else if constexpr (requires { value->ToString(); }) {
            return value ? std::string(value->ToString()) : std::string();
        } else if constexpr (requires(std::ostream & out) { out << value; }) {
            std::ostringstream out;
            out << value;
            return out.str();
        } else {
            return typeid(T).name();
        }
    }
};
