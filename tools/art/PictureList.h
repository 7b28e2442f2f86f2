#pragma once

// The list of pictures the game loads by address: one line per picture,
//
//   <address under the asset folder>  <SVG source under content/art>  <width>x<height>
//
// with '#' starting a comment. Reading checks the form of each line and that no address is
// listed twice.

#include <string>
#include <vector>

namespace tools::art {

class PictureList {
public:
    struct Entry {
        std::string address;
        std::string source;
        int width = 0;
        int height = 0;
        int line = 0;
    };

    static PictureList Parse(const std::string& file, const std::string& text);
    static PictureList Read(const std::string& file);

    const std::string& file() const { return file_; }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::string file_;
    std::vector<Entry> entries_;
};

}  // namespace tools::art
