#pragma once

#include <string>

namespace platform::ads {

// An error answer of an advertising service: a numeric code and the service's description.
struct AdError {
    int code = 0;
    std::string description;

    std::string ToString() const { return std::to_string(code) + " " + description; }
};

}  // namespace platform::ads
