#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace platform::engine {

template <typename Signature>
class Delegate;

// A callable that compares by identity, so listener lists can remove exactly what was added:
// - Bind<&T::Method>(obj): equal to any other binding of the same method on the same object;
// - a plain function pointer (or a lambda without captures): equal to the same function;
// - any other callable (a lambda): equal only to copies of this delegate.
// Calling an empty delegate is a programming error.
template <typename R, typename... Args>
class Delegate<R(Args...)> {
public:
    Delegate() = default;

    Delegate(R (*function)(Args...))  // NOLINT: implicit on purpose, like a multicast delegate
        : target_(nullptr), thunk_(&FunctionThunk), function_(function) {}

    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Delegate> &&
                                                      !std::is_convertible_v<F, R (*)(Args...)> &&
                                                      std::is_invocable_r_v<R, F&, Args...>>>
    Delegate(F&& callable)  // NOLINT: implicit on purpose
        : owned_(std::make_shared<std::decay_t<F>>(std::forward<F>(callable))),
          target_(owned_.get()),
          thunk_(&CallableThunk<std::decay_t<F>>) {}

    // A lambda without captures is its function: equal to itself and its copies.
    template <typename F,
              typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Delegate> &&
                                          !std::is_pointer_v<std::decay_t<F>> &&
                                          std::is_convertible_v<F, R (*)(Args...)>>,
              typename = void>
    Delegate(F&& callable)  // NOLINT: implicit on purpose
        : Delegate(static_cast<R (*)(Args...)>(callable)) {}

    template <auto Method, typename T>
    static Delegate Bind(T* object) {
        Delegate d;
        d.target_ = const_cast<void*>(static_cast<const void*>(object));
        d.thunk_ = &MethodThunk<Method, T>;
        return d;
    }

    R operator()(Args... args) const { return thunk_(*this, std::forward<Args>(args)...); }

    explicit operator bool() const { return thunk_ != nullptr; }

    bool operator==(const Delegate& other) const {
        return target_ == other.target_ && thunk_ == other.thunk_ && function_ == other.function_;
    }

    // The bound object, or null for free functions and callables.
    const void* Target() const { return owned_ ? nullptr : target_; }

private:
    using Thunk = R (*)(const Delegate&, Args...);

    static R FunctionThunk(const Delegate& self, Args... args) {
        return self.function_(std::forward<Args>(args)...);
    }

    template <typename F>
    static R CallableThunk(const Delegate& self, Args... args) {
        return (*static_cast<F*>(self.target_))(std::forward<Args>(args)...);
    }

    template <auto Method, typename T>
    static R MethodThunk(const Delegate& self, Args... args) {
        return (static_cast<T*>(self.target_)->*Method)(std::forward<Args>(args)...);
    }

    std::shared_ptr<void> owned_;
    void* target_ = nullptr;
    Thunk thunk_ = nullptr;
    R (*function_)(Args...) = nullptr;
};

}  // namespace platform::engine
