#pragma once

#include <stdexcept>

namespace window {

// The window host could not do what it was asked: no display, no OpenGL ES 3 context, a
// screenshot that cannot be written. what() says why.
class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace window
