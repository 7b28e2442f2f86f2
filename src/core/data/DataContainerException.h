#pragma once

#include <stdexcept>
#include <string>

// A data container asked to add a key it holds, or to remove or update one it does not.
class DataContainerException : public std::runtime_error {
public:
    explicit DataContainerException(const std::string& message) : std::runtime_error(message) {}
};
