#pragma once

#include <stdexcept>
#include <string>

// A keyed table read at a key it does not hold.
class KeyNotFoundException : public std::runtime_error {
public:
    explicit KeyNotFoundException(const std::string& key)
        : std::runtime_error("The given key '" + key + "' was not present in the dictionary.") {}
};
