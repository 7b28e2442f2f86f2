/*
 * Keeps up to six values in a chain of classes where each arity inherits the one below and adds
 * the last field. Set hands the leading values down the chain and then stores its own; Fields
 * builds the text the same way, from param0 upwards, joined by newlines. ToString puts the prefix
 * in front once, at the level it is called on. None of these methods is virtual, so a call through
 * a reference to a lower arity sees only that arity's fields.
 */
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "core/events/EventArg.h"

// Argument records of one to six values; each arity extends the one below it by one field.
template <typename... Ts>
class EventArgsParam;

template <typename T0>
class EventArgsParam<T0> {
public:
    T0 param0{};

    void Set(T0 v0) { param0 = std::move(v0); }
    std::string ToString() const { return "[EventArgsParam:" + Fields(); }

protected:
    // Leaves out the prefix so that higher arities can extend this text without repeating it.
    std::string Fields() const { return EventArg::Format(param0); }
};

template <typename T0, typename T1>
class EventArgsParam<T0, T1> : public EventArgsParam<T0> {
public:
    T1 param1{};

    // Hides the one-value Set of the base, so a plain call on this type must give both values.
    void Set(T0 v0, T1 v1) {
        EventArgsParam<T0>::Set(std::move(v0));
        param1 = std::move(v1);
    }
    // Declared again at each arity because an inherited ToString would call the base's Fields and
    // drop param1.
    std::string ToString() const { return "[EventArgsParam:" + Fields(); }

protected:
    std::string Fields() const {
        return EventArgsParam<T0>::Fields() + "\n" + EventArg::Format(param1);
    }
};

template <typename T0, typename T1, typename T2>
class EventArgsParam<T0, T1, T2> : public EventArgsParam<T0, T1> {
public:
    T2 param2{};

    void Set(T0 v0, T1 v1, T2 v2) {
        EventArgsParam<T0, T1>::Set(std::move(v0), std::move(v1));
        // Stored after the base call, so if this assignment throws, param0 and param1 already hold
        // the new values.
        param2 = std::move(v2);
    }
    std::string ToString() const { return "[EventArgsParam:" + Fields(); }

protected:
    std::string Fields() const {
        return EventArgsParam<T0, T1>::Fields() + "\n" + EventArg::Format(param2);
    }
};

template <typename T0, typename T1, typename T2, typename T3>
class EventArgsParam<T0, T1, T2, T3> : public EventArgsParam<T0, T1, T2> {
public:
    T3 param3{};

    void Set(T0 v0, T1 v1, T2 v2, T3 v3) {
        // Arguments come by value and are moved on at every level, so move-only types can be set
        // too.
        EventArgsParam<T0, T1, T2>::Set(std::move(v0), std::move(v1), std::move(v2));
        param3 = std::move(v3);
    }
    std::string ToString() const { return "[EventArgsParam:" + Fields(); }

protected:
    std::string Fields() const {
        return EventArgsParam<T0, T1, T2>::Fields() + "\n" + EventArg::Format(param3);
    }
};

template <typename T0, typename T1, typename T2, typename T3, typename T4>
class EventArgsParam<T0, T1, T2, T3, T4> : public EventArgsParam<T0, T1, T2, T3> {
public:
    T4 param4{};

    void Set(T0 v0, T1 v1, T2 v2, T3 v3, T4 v4) {
        EventArgsParam<T0, T1, T2, T3>::Set(std::move(v0), std::move(v1), std::move(v2),
                                            std::move(v3));
        param4 = std::move(v4);
    }
    std::string ToString() const { return "[EventArgsParam:" + Fields(); }

protected:
    std::string Fields() const {
        return EventArgsParam<T0, T1, T2, T3>::Fields() + "\n" + EventArg::Format(param4);
    }
};

template <typename T0, typename T1, typename T2, typename T3, typename T4, typename T5>
class EventArgsParam<T0, T1, T2, T3, T4, T5> : public EventArgsParam<T0, T1, T2, T3, T4> {
public:
    T5 param5{};

    void Set(T0 v0, T1 v1, T2 v2, T3 v3, T4 v4, T5 v5) {
        EventArgsParam<T0, T1, T2, T3, T4>::Set(std::move(v0), std::move(v1), std::move(v2),
                                                std::move(v3), std::move(v4));
        param5 = std::move(v5);
    }
    std::string ToString() const { return "[EventArgsParam:" + Fields(); }

protected:
    std::string Fields() const {
        // Newlines stand only between values: six fields get five separators.
        return EventArgsParam<T0, T1, T2, T3, T4>::Fields() + "\n" + EventArg::Format(param5);
    }
};
