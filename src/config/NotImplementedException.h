#pragma once

#include <stdexcept>

// An operation that a read-only table view refuses (adding, removing, replacing records).
class NotImplementedException : public std::runtime_error {
public:
    NotImplementedException() : std::runtime_error("The method or operation is not implemented.") {}
};
