#pragma once

#include <stdexcept>
#include <string>

// A named event used with a callback signature other than the one it carries.
class EventTypeMismatchException : public std::runtime_error {
public:
    explicit EventTypeMismatchException(const std::string& message) : std::runtime_error(message) {}
};
