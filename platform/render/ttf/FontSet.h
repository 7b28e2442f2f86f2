#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/text/GlyphSource.h"

typedef struct _TTF_Font TTF_Font;

namespace platform::render::ttf {

// Font files opened with SDL_ttf (FreeType; HarfBuzz where SDL_ttf has it), one face after the
// other for the characters the earlier ones lack. Sizes open on first use; glyphs are drawn once
// per size and kept, so a steady frame asks SDL_ttf nothing.
class FontSet : public text::GlyphSource {
public:
    struct FontFile {
        std::string path;
        // The face inside a collection (.ttc).
        int index = 0;
    };

    // The game's fonts found through fontconfig: DejaVu Sans for Latin scripts (English,
    // Portuguese), then WenQuanYi Zen Hei or Noto Sans CJK for Chinese and Japanese.
    // RenderError naming the missing font and its Debian package when either is not installed.
    static std::unique_ptr<FontSet> FromSystem();
    // Faces in order. RenderError naming the file when one does not open as a font.
    explicit FontSet(std::vector<FontFile> files);
    ~FontSet() override;
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    const FontFile& file(int face) const { return faces_[static_cast<std::size_t>(face)].file; }

    int faceCount() const override { return static_cast<int>(faces_.size()); }
    std::string_view FaceName(int face) const override;
    int FaceFor(char32_t codepoint) override;
    text::LineMetrics Line(int face, int pixelSize) override;
    text::GlyphMetrics Metrics(int face, char32_t codepoint, int pixelSize) override;
    float Kerning(int face, char32_t left, char32_t right, int pixelSize) override;
    bool Rasterize(int face, char32_t codepoint, int pixelSize, text::GlyphBitmap& out) override;

private:
    struct Glyph {
        text::GlyphMetrics metrics;
        text::GlyphBitmap bitmap;
        bool drawn = false;
    };
    struct Face {
        FontFile file;
        std::string family;
        // Open sizes; the first one opened answers which characters the face has.
        std::map<int, TTF_Font*> sizes;
    };

    TTF_Font* Open(int face, int pixelSize);
    Glyph& Find(int face, char32_t codepoint, int pixelSize);

    std::vector<Face> faces_;
    std::unordered_map<char32_t, int> faceOf_;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
};

}  // namespace platform::render::ttf
