#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace platform::json {

// A JSON text nests arrays and objects deeper than its reader accepts. Such a text is refused
// before it is parsed: copying or printing a value that deep recurses once per level and would
// overflow the stack.
class JsonDepthError : public std::runtime_error {
public:
    JsonDepthError(std::size_t maxDepth, std::size_t offset)
        : std::runtime_error("nested deeper than " + std::to_string(maxDepth) +
                             " levels (at byte " + std::to_string(offset) + ")"),
          maxDepth_(maxDepth),
          offset_(offset) {}

    std::size_t maxDepth() const { return maxDepth_; }
    // Byte offset of the bracket that went one level too deep.
    std::size_t offset() const { return offset_; }

private:
    std::size_t maxDepth_;
    std::size_t offset_;
};

}  // namespace platform::json
