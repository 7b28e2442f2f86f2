#pragma once

// Draws checked SVG sources into pictures with the system's SVG library (librsvg over cairo).

#include "tools/art/Picture.h"
#include "tools/art/SvgSource.h"

namespace tools::art {

class SvgRasterizer {
public:
    // The whole viewBox scaled into width x height pixels. Throws ArtError naming the source
    // when the library refuses it.
    // Without the library (a build on a machine that lacks it) every picture is one flat colour
    // of the right size, so the game still finds every file.
    static Picture Render(const SvgSource& source, int width, int height);
    static bool Available();
};

}  // namespace tools::art
