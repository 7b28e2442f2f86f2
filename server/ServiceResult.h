#pragma once

#include <utility>
#include <variant>

#include "server/ServiceError.h"

namespace server {

// The answer of one request: its record, or the error.
template <typename T>
class ServiceResult {
public:
    ServiceResult(T value) : state_(std::move(value)) {}
    ServiceResult(ServiceError error) : state_(std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    const T& value() const { return std::get<0>(state_); }
    T& value() { return std::get<0>(state_); }
    const ServiceError& error() const { return std::get<1>(state_); }

private:
    std::variant<T, ServiceError> state_;
};

}  // namespace server
