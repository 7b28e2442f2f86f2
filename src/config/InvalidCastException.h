#pragma once

#include <stdexcept>

// A key of the wrong type handed to a table's untyped lookup.
class InvalidCastException : public std::runtime_error {
public:
    InvalidCastException() : std::runtime_error("Specified cast is not valid.") {}
};
