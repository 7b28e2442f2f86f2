#pragma once

#include <stdexcept>

namespace platform::assets {

// Content that cannot be used: a missing or unreadable address, a malformed image, sound or
// object description. The text names the address and the reason.
class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace platform::assets
