#pragma once

#include <string>
#include <vector>

namespace headless {

// A chart drawn as SVG text for the balance report: bars in groups (one bar per series in each
// category) or lines (one per series over the categories). Values that are not numbers (NaN)
// leave their bar or point out.
class SvgChart {
public:
    enum class Kind { Bars, Lines };

    struct Series {
        std::string name;
        std::vector<double> values;
    };

    std::string title;
    std::string unit;
    Kind kind = Kind::Bars;
    std::vector<std::string> categories;
    std::vector<Series> series;

    // The <svg> element, self-contained (sizes, colours, texts escaped).
    std::string Render() const;

    // Text made safe inside XML and HTML.
    static std::string Escape(const std::string& text);
};

}  // namespace headless
