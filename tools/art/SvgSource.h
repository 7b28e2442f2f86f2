#pragma once

// A checked SVG picture source, ready for the rasteriser. Sources are plain SVG files that may
// use the shared building blocks of the art library (gradients, filters, symbols, the style
// sheet) by id, as if they were defined in the file. Checking names file and line for: XML that
// is not well formed, a root that is not <svg> with a viewBox, text (it would draw with
// whatever fonts a machine has), embedded or external pictures and scripts, references to files,
// and references to ids that neither the file nor the library defines.

#include <map>
#include <string>
#include <vector>

namespace tools::art {

class SvgSource {
public:
    // The building blocks: every element with an id inside the <defs> of the library files, and
    // their style sheets. Library files are checked like pictures; their references must
    // resolve inside the library.
    class Library {
    public:
        static Library Read(const std::vector<std::string>& files);
        static Library FromTexts(const std::vector<std::pair<std::string, std::string>>& texts);

    private:
        friend class SvgSource;
        // Id -> the element's markup and the ids it references.
        struct Entry {
            std::string markup;
            std::vector<std::string> references;
        };
        std::map<std::string, Entry> entries_;
        std::string style_;
        // Blocks the style sheet uses; every picture gets them with the sheet.
        std::vector<std::string> styleReferences_;
    };

    static SvgSource Read(const std::string& file, const Library& library);
    static SvgSource FromText(const std::string& file, const std::string& text,
                              const Library& library);

    const std::string& file() const { return file_; }
    // The viewBox's size.
    double width() const { return width_; }
    double height() const { return height_; }
    // The picture with the library's blocks it uses copied in.
    const std::string& document() const { return document_; }

    // Fails unless the viewBox has the proportions of a width x height target (within 2%), so a
    // picture never lands squashed in its rectangle.
    void CheckFits(int width, int height) const;

private:
    std::string file_;
    double width_ = 0.0;
    double height_ = 0.0;
    int rootLine_ = 1;
    std::string document_;
};

}  // namespace tools::art
