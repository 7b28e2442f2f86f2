/*
 * Moves an asynchronous result between states, calling its callbacks on the way, and renders it as
 * one line of text. Start goes through Cancel before it resets the fields. ToString relies on
 * TextOf for the user data, which may hold any type.
 */
#include "app/AsyncResult.h"

#include <charconv>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <typeinfo>

#include <cxxabi.h>

namespace {

// Without a format argument, to_chars writes the shortest text that reads back as the same value
// and ignores the locale: 0.1f gives "0.1".
template <typename T>
std::string Decimal(T value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc{} ? std::string(buffer, end) : std::string();
}

std::string TypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. If it
    // fails, the raw type name is returned.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

template <typename T>
const T* As(const std::any& value) {
    return std::any_cast<T>(&value);
}

}  // namespace

void AsyncResult::Cancel() {
    if (onCancel) {
        // Called before the state changes, so the callback still sees the state being left.
        onCancel(*this);
    }
    state = AsyncState::Cancel;
}

void AsyncResult::Start() {
    // This runs onCancel on every start, even when nothing was running. The fields are reset
    // afterwards, so onCancel can still read the old progress and error; message and userData are
    // kept.
    Cancel();
    state = AsyncState::Running;
    progress = 0.0f;
    speed = 0.0f;
    errorCode = 0;
    error.clear();
    if (onStart) {
        onStart(*this);
    }
}

std::string AsyncResult::ToString() const {
    return "[AsyncResult: state=" + std::string(::ToString(state)) +
           " progress=" + Decimal(progress) + " message=" + message + " error=" + error +
           " userdata=" + TextOf(userData) + "]";
}

// any_cast matches the exact stored type without conversions, so each supported type needs its own
// test. A `short` holding 5 matches none and yields the type name "short", not "5".
std::string AsyncResult::TextOf(const std::any& value) {
    if (!value.has_value()) {
        return {};
    }
    if (const auto* s = As<std::string>(value)) {
        return *s;
    }
    if (const auto* s = As<const char*>(value)) {
        // A null pointer gives empty text, since building a std::string from null is undefined.
        return *s ? std::string(*s) : std::string();
    }
    if (const auto* s = As<std::string_view>(value)) {
        return std::string(*s);
    }
    if (const auto* b = As<bool>(value)) {
        return *b ? "True" : "False";
    }
    if (const auto* i = As<int>(value)) {
        return Decimal(*i);
    }
    if (const auto* i = As<long>(value)) {
        return Decimal(*i);
    }
    if (const auto* i = As<long long>(value)) {
        return Decimal(*i);
    }
    if (const auto* i = As<unsigned>(value)) {
        return Decimal(*i);
    }
    if (const auto* i = As<unsigned long>(value)) {
        return Decimal(*i);
    }
    if (const auto* i = As<unsigned long long>(value)) {
        return Decimal(*i);
    }
    if (const auto* f = As<float>(value)) {
        return Decimal(*f);
    }
    if (const auto* d = As<double>(value)) {
        return Decimal(*d);
    }
    return TypeName(value.type());
}
