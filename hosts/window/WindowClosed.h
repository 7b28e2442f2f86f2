#pragma once

#include <stdexcept>

namespace window {

// The player closed the window: thrown between frames to end whatever was stepping them.
class WindowClosed : public std::runtime_error {
public:
    WindowClosed() : std::runtime_error("the window was closed") {}
};

}  // namespace window
