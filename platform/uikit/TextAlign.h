#pragma once

#include <cstdint>

namespace platform::uikit {

// Where a text's lines sit in its box.
enum class AlignType : std::uint8_t { Left, Center, Right };
enum class VertAlignType : std::uint8_t { Top, Middle, Bottom };

}  // namespace platform::uikit
