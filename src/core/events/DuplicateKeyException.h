#pragma once

#include <stdexcept>
#include <string>

// A key inserted twice into a keyed table.
class DuplicateKeyException : public std::runtime_error {
public:
    explicit DuplicateKeyException(const std::string& key)
        : std::runtime_error("An item with the same key has already been added. Key: " + key) {}
};
