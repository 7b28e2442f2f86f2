#pragma once

// PNG files of pictures: 8-bit RGBA, one filter per row chosen by the usual smallest-sum rule,
// zlib at a fixed level, no time or text chunks, so equal pictures give equal bytes.

#include <string>

#include "tools/art/Picture.h"

namespace tools::art {

class PngEncoder {
public:
    static std::string Encode(const Picture& picture);
};

}  // namespace tools::art
