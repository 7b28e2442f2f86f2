/*
 * Turns the text of a picture list into checked entries and stops at the first bad line with an
 * ArtError that carries the file name and line number. Reading from disk only loads the bytes and
 * hands them to the parser, so both ways in obey the same rules. An entry joins the list only
 * after its field count, paths, size and uniqueness have passed.
 */
#include "tools/art/PictureList.h"

#include <charconv>
#include <fstream>
#include <set>
#include <sstream>

#include "tools/art/ArtError.h"

namespace tools::art {

namespace {

// Each number must use up its whole side of the 'x', hence the comparison of end pointers: "64x64"
// passes, while "64x64px" stops at 'p' and fails. The outputs may already be changed when this
// returns false.
bool ParseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == text.npos) {
        return false;
    }
    const char* begin = text.data();
    const auto [end1, error1] = std::from_chars(begin, begin + x, width);
    const auto [end2, error2] = std::from_chars(begin + x + 1, begin + text.size(), height);
    return error1 == std::errc() && error2 == std::errc() && end1 == begin + x &&
           end2 == begin + text.size() && width > 0 && height > 0 && width <= 4096 &&
           height <= 4096;
}

// A relative path that stays inside its folder.
bool IsInside(const std::string& path) {
    if (path.empty() || path[0] == '/' || path.find('\\') != path.npos) {
        return false;
    }
    // A doubled slash shows up as an empty part, so "a//b" is refused like "a/../b", while a name
    // such as "a..b" passes.
    std::istringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
    }
    return true;
}

}  // namespace

PictureList PictureList::Parse(const std::string& file, const std::string& text) {
    PictureList list;
    list.file_ = file;
    std::istringstream lines(text);
    std::string line;
    std::set<std::string> addresses;
    for (int number = 1; std::getline(lines, line); ++number) {
        // The cut falls at the first '#', even inside a word, so no path here can contain one.
        if (const auto hash = line.find('#'); hash != line.npos) {
            line.resize(hash);
        }
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string word; words >> word;) {
            fields.push_back(word);
        }
        if (fields.empty()) {
            continue;
        }
        if (fields.size() != 3) {
            throw ArtError(file, number, "expected \"<address> <source.svg> <width>x<height>\"");
        }
        Entry entry;
        entry.address = fields[0];
        entry.source = fields[1];
        entry.line = number;
        if (!IsInside(entry.address) || !entry.address.ends_with(".png")) {
            throw ArtError(
                file, number,
                "\"" + entry.address + "\" is not a relative .png path inside the assets");
        }
        if (!IsInside(entry.source) || !entry.source.ends_with(".svg")) {
            throw ArtError(
                file, number,
                "\"" + entry.source + "\" is not a relative .svg path inside content/art");
        }
        if (!ParseSize(fields[2], entry.width, entry.height)) {
            throw ArtError(file, number,
                           "\"" + fields[2] + "\" is not a size like 64x64 (1 to 4096 each way)");
        }
        // Only addresses must be unique; several entries may share one source.
        if (!addresses.insert(entry.address).second) {
            throw ArtError(file, number, "\"" + entry.address + "\" is listed twice");
        }
        list.entries_.push_back(std::move(entry));
    }
    return list;
}

PictureList PictureList::Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw ArtError(file, 0, "cannot be read");
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(file, text.str());
}

}  // namespace tools::art
