#pragma once

// Atlas pictures and placeholder sounds for compiled packages.

#include <string>

#include "tools/art/SvgSource.h"
#include "tools/uipack/UiCompiler.h"

namespace tools::uipack {

// An RGB PNG of the atlas's size: a dark ground with each region filled in its own colour.
std::string EncodeAtlasPng(const AtlasOutput& atlas);

// An RGBA PNG of the atlas with each region drawn from "<art>/<package>/<item>.svg" at the
// region's size (a movie clip's source holds its frames side by side). A missing source or a
// picture whose proportions do not fit its region is a ContentError at the item's line.
std::string DrawAtlasPng(const AtlasOutput& atlas, const std::string& package,
                         const std::string& art, const art::SvgSource::Library& library);

// A short 16-bit mono click (a decaying tone), the same bytes on every run.
std::string EncodeClickWav();

}  // namespace tools::uipack
