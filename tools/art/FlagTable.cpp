/*
 * Turns the text of a flag table into one SVG picture per flag, drawn on a canvas of 30 by 20
 * units. Read loads a file and hands its text to Parse, which splits each line into words and
 * takes it as a size, a folder or a flag. A flag's pattern is drawn first and its emblems are
 * appended in the order written, so later shapes lie on top. The first error throws an ArtError,
 * so a caller gets a complete table or none.
 */
#include "tools/art/FlagTable.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tools/art/ArtError.h"

namespace tools::art {

namespace {

// Built on first use and shared afterwards. The message in Colour lists these names by hand, so a
// new name has to be added there too.
const std::map<std::string, std::string>& Palette() {
    static const std::map<std::string, std::string> kPalette = {
        {"r", "#ce1126"},  {"w", "#ffffff"}, {"b", "#0050a4"},  {"nb", "#012169"},
        {"lb", "#6cace4"}, {"g", "#009a44"}, {"dg", "#006233"}, {"y", "#fcd116"},
        {"o", "#ff8200"},  {"k", "#000000"}, {"m", "#8d1b3d"}};
    return kPalette;
}

// Remembers where a line came from so that checks can fail with its place. It holds a reference to
// the file name and must not outlive that string; Parse makes one for each line from its own
// parameter.
class FlagLine {
public:
    FlagLine(const std::string& file, int line) : file_(file), line_(line) {}
    [[noreturn]] void Fail(const std::string& reason) const {
        throw ArtError(file_, line_, reason);
    }

    // Palette names are tried first: "r" gives "#ce1126". Other text has to be a # and six hex
    // digits and comes back unchanged, while "#fff" fails on its length. What returns can
    // therefore stand in an SVG attribute without escaping.
    std::string Colour(const std::string& text) const {
        if (const auto found = Palette().find(text); found != Palette().end()) {
            return found->second;
        }
        // The length is tested first, so text[0] is not read from an empty string.
        const bool hex = text.size() == 7 && text[0] == '#' &&
                         text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!hex) {
            Fail("\"" + text + "\" is not a colour (r w b nb lb g dg y o k m or #rrggbb)");
        }
        return text;
    }

private:
    const std::string& file_;
    int line_;
};

std::string Rect(double x, double y, double w, double h, const std::string& colour) {
    std::ostringstream out;
    out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << w << "\" height=\"" << h
        << "\" fill=\"" << colour << "\"/>";
    return out.str();
}

// The path is a star of radius 10 around the origin, so r / 10 is its scale: 3.5 gives 0.35. The
// scale applies before the move, which leaves the centre at (cx, cy).
std::string Star(double cx, double cy, double r, const std::string& colour) {
    std::ostringstream out;
    out << "<path transform=\"translate(" << cx << " " << cy << ") scale(" << r / 10.0
        << ")\" d=\"M0 -10 L2.35 -3.24 L9.51 -3.09 L3.8 1.23 L5.88 8.09 L0 4 L-5.88 8.09 "
           "L-3.8 1.23 L-9.51 -3.09 L-2.35 -3.24 Z\" fill=\""
        << colour << "\"/>";
    return out.str();
}

// The wide white strokes go down before the narrower red ones, leaving a white edge of 1.3 on both
// sides: (4 - 1.4) / 2 and (6 - 3.4) / 2. A scale of 0.5 covers the top left 15 by 10.
std::string Union(double scale) {
    std::ostringstream out;
    out << "<g transform=\"scale(" << scale << ")\"><rect width=\"30\" height=\"20\" "
        << "fill=\"#012169\"/><path d=\"M0 0 L30 20 M30 0 L0 20\" stroke=\"#ffffff\" "
        << "stroke-width=\"4\"/><path d=\"M0 0 L30 20 M30 0 L0 20\" stroke=\"#c8102e\" "
        << "stroke-width=\"1.4\"/><path d=\"M15 0 V20 M0 10 H30\" stroke=\"#ffffff\" "
        << "stroke-width=\"6\"/><path d=\"M15 0 V20 M0 10 H30\" stroke=\"#c8102e\" "
        << "stroke-width=\"3.4\"/></g>";
    return out.str();
}

}  // namespace

FlagTable FlagTable::Parse(const std::string& file, const std::string& text) {
    FlagTable table;
    table.file_ = file;
    std::istringstream lines(text);
    std::string line;
    std::set<std::string> codes;
    for (int number = 1; std::getline(lines, line); ++number) {
        for (std::size_t at = 0; at < line.size(); ++at) {
            if (line[at] == '#' && (at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t')) {
                line.resize(at);
                break;
            }
        }
        // Splitting at whitespace also drops the carriage return of a Windows line end, which
        // getline leaves on the line.
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string word; in >> word;) {
            words.push_back(word);
        }
        if (words.empty()) {
            continue;
        }
        const FlagLine reader(file, number);
        if (words[0] == "size") {
            // A wrong word count is treated like a missing x, so words[1] is read only when it
            // exists.
            const auto x = words.size() == 2 ? words[1].find('x') : std::string::npos;
            int w = 0;
            int h = 0;
            // The limit of 1024 is tested before the products, which keeps them small. A
            // difference of 1 is let through for sizes that cannot be exactly 3:2: 47x31 gives 94
            // - 93 = 1 and passes, 50x32 gives 100 - 96 = 4 and fails.
            if (x == std::string::npos ||
                std::from_chars(words[1].data(), words[1].data() + x, w).ec != std::errc() ||
                std::from_chars(words[1].data() + x + 1, words[1].data() + words[1].size(), h).ec !=
                    std::errc() ||
                w <= 0 || h <= 0 || w > 1024 || h > 1024 || std::abs(w * 2 - h * 3) > 1) {
                reader.Fail("expected \"size <width>x<height>\" with the flags' 3:2 proportions");
            }
            // The size belongs to the whole table, so a later size line replaces an earlier one.
            table.width_ = w;
            table.height_ = h;
            continue;
        }
        if (words[0] == "folder") {
            // Absolute addresses and ".." are refused so that a folder cannot climb out of the
            // place it is joined to. Two dots are refused anywhere, even in "a..b".
            if (words.size() != 2 || words[1].empty() || words[1][0] == '/' ||
                words[1].find("..") != std::string::npos) {
                reader.Fail("expected \"folder <relative address>\"");
            }
            table.folders_.push_back(words[1]);
            continue;
        }
        const std::string& code = words[0];
        if (code.size() != 2 || code[0] < 'A' || code[0] > 'Z' || code[1] < 'A' || code[1] > 'Z') {
            reader.Fail("\"" + code + "\" is not a two-letter country code");
        }
        if (!codes.insert(code).second) {
            reader.Fail("flag \"" + code + "\" is listed twice");
        }
        if (words.size() < 2) {
            reader.Fail("flag \"" + code + "\" needs a pattern");
        }
        // Stripe colours run from the third word to the first one starting with '+'. For "XX h r w
        // +star:y" the stripes are r and w, and at stops at 4, where the emblem loop takes over.
        std::size_t at = 2;
        std::vector<std::string> stripes;
        while (at < words.size() && words[at][0] != '+') {
            stripes.push_back(reader.Colour(words[at]));
            ++at;
        }
        const std::string& pattern = words[1];
        std::string body;
        // Has to run before a pattern indexes stripes, because it is what guarantees that the
        // entries exist. Both bounds are included.
        auto need = [&](std::size_t low, std::size_t high) {
            if (stripes.size() < low || stripes.size() > high) {
                reader.Fail("pattern \"" + pattern + "\" takes " + std::to_string(low) +
                            (low == high ? "" : " to " + std::to_string(high)) + " colours, not " +
                            std::to_string(stripes.size()));
            }
        };
        if (pattern == "solid") {
            need(1, 1);
            body = Rect(0, 0, 30, 20, stripes[0]);
        } else if (pattern == "h" || pattern == "v") {
            need(2, 13);
            const double step =
                (pattern == "h" ? 20.0 : 30.0) / static_cast<double>(stripes.size());
            // Three horizontal stripes start at 0, 6.67 and 13.33. Each is 0.05 too long and the
            // next one covers the excess, so no thin gap shows between them.
            for (std::size_t i = 0; i < stripes.size(); ++i) {
                body += pattern == "h" ? Rect(0, step * i, 30, step + 0.05, stripes[i])
                                       : Rect(step * i, 0, step + 0.05, 20, stripes[i]);
            }
        } else if (pattern == "h3w") {
            need(3, 3);
            body = Rect(0, 0, 30, 5, stripes[0]) + Rect(0, 5, 30, 10, stripes[1]) +
                   Rect(0, 15, 30, 5, stripes[2]);
        } else if (pattern == "v3w") {
            need(3, 3);
            body = Rect(0, 0, 7.5, 20, stripes[0]) + Rect(7.5, 0, 15, 20, stripes[1]) +
                   Rect(22.5, 0, 7.5, 20, stripes[2]);
        } else if (pattern == "union") {
            need(0, 0);
            body = Union(1.0);
        } else {
            reader.Fail("unknown pattern \"" + pattern + "\" (solid h v h3w v3w union)");
        }
        for (; at < words.size(); ++at) {
            const std::string& emblem = words[at];
            const auto colon = emblem.find(':');
            // For "+star:y" the colon is at 5, so four characters after the plus give "star".
            // Without a colon, npos as the count takes the rest of the word.
            const std::string name =
                emblem.substr(1, colon == std::string::npos ? colon : colon - 1);
            // This emblem brings its own colours, so it alone may come without one.
            const bool plain = name == "unioncanton";
            if (colon == std::string::npos && !plain) {
                reader.Fail("emblem \"" + emblem + "\" needs a colour: +" + name + ":<colour>");
            }
            const std::string c = plain ? "" : reader.Colour(emblem.substr(colon + 1));
            if (name == "disc") {
                body += "<circle cx=\"15\" cy=\"10\" r=\"6\" fill=\"" + c + "\"/>";
            } else if (name == "ring") {
                body += "<circle cx=\"15\" cy=\"10\" r=\"5\" fill=\"none\" stroke=\"" + c +
                        "\" stroke-width=\"1.4\"/>";
            } else if (name == "star") {
                body += Star(15, 10.5, 6, c);
            } else if (name == "starhoist") {
                body += Star(5.5, 5.5, 3.5, c);
            } else if (name == "crescent") {
                body += "<path d=\"M14 4 A6 6 0 1 0 14 16 A4.8 4.8 0 1 1 14 4 Z\" fill=\"" + c +
                        "\"/>" + Star(17.5, 10, 2.2, c);
            } else if (name == "plus") {
                body += Rect(13, 4, 4, 12, c) + Rect(9, 8, 12, 4, c);
            } else if (name == "nordic") {
                // Both bars run from edge to edge. The upright is centred at x = 10, left of the
                // middle at 15 and so nearer the hoist.
                body += Rect(8, 0, 4, 20, c) + Rect(0, 8, 30, 4, c);
            } else if (name == "nordicthin") {
                body += Rect(9, 0, 2, 20, c) + Rect(0, 9, 30, 2, c);
            } else if (name == "saltire") {
                body +=
                    "<path d=\"M0 0 L30 20 M30 0 L0 20\" stroke=\"" + c + "\" stroke-width=\"4\"/>";
            } else if (name == "tri") {
                body += "<path d=\"M0 0 L13 10 L0 20 Z\" fill=\"" + c + "\"/>";
            } else if (name == "hoist") {
                body += Rect(0, 0, 7.5, 20, c);
            } else if (name == "canton") {
                body += Rect(0, 0, 13, 11, c);
            } else if (name == "unioncanton") {
                body += Union(0.5);
            } else if (name == "diag") {
                body += "<path d=\"M0 20 L30 0\" stroke=\"" + c + "\" stroke-width=\"6\"/>";
            } else {
                reader.Fail("unknown emblem \"" + name +
                            "\" (disc ring star starhoist crescent plus nordic nordicthin saltire "
                            "tri hoist canton unioncanton diag)");
            }
        }
        Flag flag;
        flag.code = code;
        // Kept so that a later step can still name the flag's line in an error.
        flag.line = number;
        // A thin dark edge keeps white flags visible on white panels.
        flag.svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 30 20\">" + body +
                   "<rect x=\"0.25\" y=\"0.25\" width=\"29.5\" height=\"19.5\" fill=\"none\" "
                   "stroke=\"#000000\" stroke-opacity=\"0.3\" stroke-width=\"0.5\"/></svg>\n";
        table.flags_.push_back(std::move(flag));
    }
    if (table.folders_.empty()) {
        throw ArtError(file, 1, "the table needs at least one \"folder <address>\" line");
    }
    return table;
}

FlagTable FlagTable::Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw ArtError(file, 0, "cannot be read");
    }
    std::ostringstream text;
    // An empty file gives empty text, which Parse then refuses for want of a folder line.
    text << in.rdbuf();
    return Parse(file, text.str());
}

}  // namespace tools::art
