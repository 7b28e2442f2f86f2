#pragma once

#include <stdexcept>

namespace platform::uikit {

// A package descriptor that cannot be registered, a part of the wrong kind when a binding class
// is constructed, or another misuse of the toolkit; the text says what and where.
class UIError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace platform::uikit
