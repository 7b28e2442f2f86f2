#pragma once

// Flags from a table, one line per flag: "<code> <pattern> <colours> [+emblem:colour ...]".
// Patterns: "solid C", "h C C ..." (equal horizontal stripes, top first), "v C C ..." (equal
// vertical stripes, hoist first), "h3w A B C" / "v3w A B C" (three stripes, the middle one
// twice as wide), "union" (the crosses of red, white and blue). Emblems drawn over it, in
// order: disc, star, starhoist, crescent, plus, nordic, nordicthin, saltire, tri (hoist
// triangle), hoist (band at the hoist), canton, unioncanton, diag (band corner to corner),
// ring. Colours are names of the table's palette (r w b nb lb g dg y o k m) or #rrggbb.
// Lines "size WxH" and "folder <address>" say how big flags are drawn and where each one lands.
// Every line is checked; an error names the file and line.

#include <string>
#include <vector>

namespace tools::art {

class FlagTable {
public:
    struct Flag {
        std::string code;
        // An SVG picture of the flag, viewBox 0 0 30 20.
        std::string svg;
        int line = 0;
    };

    static FlagTable Parse(const std::string& file, const std::string& text);
    static FlagTable Read(const std::string& file);

    const std::string& file() const { return file_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::string>& folders() const { return folders_; }
    const std::vector<Flag>& flags() const { return flags_; }

private:
    std::string file_;
    int width_ = 48;
    int height_ = 32;
    std::vector<std::string> folders_;
    std::vector<Flag> flags_;
};

}  // namespace tools::art
