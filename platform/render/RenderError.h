#pragma once

#include <stdexcept>

namespace platform::render {

// A texture, font or render target that cannot be made (broken PNG bytes, a size out of range,
// no font for the text, a shader the driver refuses); the text names the source and the reason.
// Whatever existed before the failed call stays as it was.
class RenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace platform::render
