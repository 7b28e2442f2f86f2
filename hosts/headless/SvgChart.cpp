/*
 * Builds a chart as one SVG string from the public fields, without changing them. Render first
 * finds the largest value and rounds it up to a whole number of grid steps, which fixes the
 * vertical scale for everything after it. It then writes title, grid, category labels and the
 * series with their legend, in that order, so later shapes lie over earlier ones. Names and titles
 * go through Escape before they enter the markup, while numbers go through small formatting
 * helpers.
 */
#include "SvgChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace headless {

namespace {

// The margins leave a plot area of 640 by 194 (720 - 60 - 20 and 300 - 36 - 70), with the zero
// line at y = 230.
constexpr double kWidth = 720.0;
constexpr double kHeight = 300.0;
constexpr double kLeft = 60.0;
constexpr double kRight = 20.0;
constexpr double kTop = 36.0;
constexpr double kBottom = 70.0;
const char* const kColours[] = {"#3b6fb6", "#e07b39", "#4f9d5d", "#b0413e"};

// Whole numbers lose their decimals and others get two: 1500 gives "1500" and 2.5 gives "2.50".
// The small tolerance lets a sum that is a hair off a whole number still print as one.
std::string Number(double value) {
    char text[32];
    if (std::fabs(value - std::round(value)) < 1e-9 && std::fabs(value) < 1e12) {
        std::snprintf(text, sizeof text, "%.0f", value);
    } else {
        std::snprintf(text, sizeof text, "%.2f", value);
    }
    return text;
}

std::string Coord2(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string Coord(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// A round step for about five grid lines up to `top`.
double GridStep(double top) {
    // `top` must be above zero, as the logarithm needs it. For 1234 the raw step is 246.8 and the
    // magnitude 100, so the factor 2.5 gives 250, and Render rounds the axis up to 1250.
    const double raw = top / 5.0;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (factor * magnitude >= raw) {
            return factor * magnitude;
        }
    }
    // The raw step is below ten magnitudes, so the loop normally returns; this covers a rounding
    // error at that edge.
    return 10.0 * magnitude;
}

}  // namespace

// Works byte by byte on the input, so an ampersand it has written is not escaped again, but text
// that is already escaped would be. An apostrophe passes unchanged, so attributes holding the
// result need double quotes.
std::string SvgChart::Escape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string SvgChart::Render() const {
    double top = 0.0;
    for (const Series& s : series) {
        for (const double v : s.values) {
            // NaN marks a missing value and must not take part in the scale.
            if (!std::isnan(v)) {
                top = std::max(top, v);
            }
        }
    }
    // Without a positive value the axis runs from 0 to 1, which keeps GridStep and the division in
    // y() away from zero.
    if (top <= 0.0) {
        top = 1.0;
    }
    const double step = GridStep(top);
    top = std::ceil(top / step) * step;
    const double plotWidth = kWidth - kLeft - kRight;
    const double plotHeight = kHeight - kTop - kBottom;
    // SVG's y grows downwards, so the value is turned over: with a top of 1250, 1250 lands at 36,
    // 625 at 133 and 0 at 230.
    auto y = [&](double v) { return kTop + plotHeight * (1.0 - v / top); };
    const double slot = categories.empty() ? plotWidth : plotWidth / categories.size();

    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" width=\"" +
                      Number(kWidth) + "\" height=\"" + Number(kHeight) + "\" viewBox=\"0 0 " +
                      Number(kWidth) + " " + Number(kHeight) +
                      "\" font-family=\"sans-serif\" font-size=\"11\">\n";
    svg += "<title>" + Escape(title) + "</title>\n";
    svg += "<text x=\"" + Coord(kLeft) + "\" y=\"20\" font-size=\"14\" font-weight=\"bold\">" +
           Escape(title) + (unit.empty() ? "" : " (" + Escape(unit) + ")") + "</text>\n";
    // Adding the step repeatedly gathers rounding errors; the extra half step keeps the topmost
    // line from being lost to them.
    for (double v = 0.0; v <= top + step / 2.0; v += step) {
        svg += "<line x1=\"" + Coord(kLeft) + "\" x2=\"" + Coord(kWidth - kRight) + "\" y1=\"" +
               Coord(y(v)) + "\" y2=\"" + Coord(y(v)) + "\" stroke=\"#ddd\"/>\n";
        svg += "<text x=\"" + Coord(kLeft - 6) + "\" y=\"" + Coord(y(v) + 4) +
               "\" text-anchor=\"end\">" + (step < 1.0 ? Coord2(v) : Number(v)) + "</text>\n";
    }
    // Category labels, thinned out when there are many.
    const std::size_t every = std::max<std::size_t>(1, categories.size() / 24);
    for (std::size_t i = 0; i < categories.size(); i += every) {
        // The label ends under the middle of its slot and slants down to the left, into the bottom
        // margin.
        const double x = kLeft + slot * (i + 0.5);
        svg += "<text x=\"" + Coord(x) + "\" y=\"" + Coord(kHeight - kBottom + 14) +
               "\" text-anchor=\"end\" transform=\"rotate(-35 " + Coord(x) + " " +
               Coord(kHeight - kBottom + 14) + ")\">" + Escape(categories[i]) + "</text>\n";
    }
    double legendX = kLeft + 10.0;
    for (std::size_t s = 0; s < series.size(); ++s) {
        // Colours repeat from the fifth series on.
        const char* colour = kColours[s % (sizeof kColours / sizeof kColours[0])];
        const std::vector<double>& values = series[s].values;
        if (kind == Kind::Bars) {
            // The group takes 80% of the slot, with 10% free on each side. With 4 categories and 2
            // series a slot is 160 and a bar 64, so the second series in the second category
            // starts at 60 + 160 + 16 + 64 = 300.
            const double bar = slot * 0.8 / std::max<std::size_t>(1, series.size());
            // The shorter of the two lists sets the end: values without a category are not drawn.
            for (std::size_t i = 0; i < values.size() && i < categories.size(); ++i) {
                if (std::isnan(values[i])) {
                    continue;
                }
                const double x = kLeft + slot * i + slot * 0.1 + bar * s;
                svg += "<rect class=\"bar\" x=\"" + Coord(x) + "\" y=\"" + Coord(y(values[i])) +
                       "\" width=\"" + Coord(bar) + "\" height=\"" +
                       Coord(kTop + plotHeight - y(values[i])) + "\" fill=\"" + colour +
                       "\"><title>" +
                       Escape(series[s].name + " " + categories[i] + ": " + Number(values[i])) +
                       "</title></rect>\n";
            }
        } else {
            std::string points;
            for (std::size_t i = 0; i < values.size() && i < categories.size(); ++i) {
                // A missing value adds no point, so the line runs straight from the neighbour
                // before it to the one after.
                if (!std::isnan(values[i])) {
                    points += Coord(kLeft + slot * (i + 0.5)) + "," + Coord(y(values[i])) + " ";
                }
            }
            svg += "<polyline class=\"line\" fill=\"none\" stroke-width=\"2\" stroke=\"" +
                   std::string(colour) + "\" points=\"" + points + "\"/>\n";
        }
        // Legend, each entry after the text of the one before.
        const double lx = legendX;
        // The text width is estimated at 6 per byte: a six-letter name moves the next entry on by
        // 66.
        legendX += 30.0 + 6.0 * static_cast<double>(series[s].name.size());
        svg += "<rect x=\"" + Coord(lx) + "\" y=\"" + Coord(kHeight - 16) +
               "\" width=\"10\" height=\"10\" fill=\"" + colour + "\"/>";
        svg += "<text x=\"" + Coord(lx + 14) + "\" y=\"" + Coord(kHeight - 7) + "\">" +
               Escape(series[s].name) + "</text>\n";
    }
    svg += "</svg>\n";
    return svg;
}

}  // namespace headless
