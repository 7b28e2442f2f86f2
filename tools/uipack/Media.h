#pragma once

// Placeholder pictures and sounds for compiled packages.

#include <string>

#include "tools/uipack/UiCompiler.h"

namespace tools::uipack {

// An RGB PNG of the atlas's size: a dark ground with each region filled in its own colour.
std::string EncodeAtlasPng(const AtlasOutput& atlas);

// A short 16-bit mono click (a decaying tone), the same bytes on every run.
std::string EncodeClickWav();

}  // namespace tools::uipack
