/*
 * Finds font files through fontconfig, opens them with SDL_ttf and answers the layout and atlas
 * code's questions about them. FromSystem picks the files, and the constructor opens each as one
 * face, in the order given. After that, Open keeps one font handle per face and size, FaceFor
 * remembers which face has a character, and Find keeps the measured and drawn glyph that both
 * Metrics and Rasterize read. Nothing leaves these caches before the object is destroyed, so
 * references from Find stay valid and memory grows with the glyphs and sizes used.
 */
#include "platform/render/ttf/FontSet.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include "platform/render/RenderError.h"

namespace platform::render::ttf {

namespace {

// Size at which a face is opened to ask which characters it has.
constexpr int kProbeSize = 16;

// The casts matter because std::tolower is undefined for negative char values, which the bytes of
// a non-ASCII name can be.
bool SameFamily(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The file fontconfig has for `family`, only when the match really is that family (fontconfig
// otherwise answers with its nearest font, which may lack the script).
std::optional<FontSet::FontFile> FindFamily(FcConfig* config, const char* family) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    if (pattern == nullptr) {
        return std::nullopt;
    }
    // FcFontMatch needs both substitutions done on the pattern first.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) {
        return std::nullopt;
    }
    std::optional<FontSet::FontFile> found;
    FcChar8* file = nullptr;
    int index = 0;
    bool familyMatches = false;
    FcChar8* name = nullptr;
    // A font may carry several family names, for instance one per language, so a match with one of
    // them is enough.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        familyMatches = familyMatches || SameFamily(reinterpret_cast<const char*>(name), family);
    }
    if (familyMatches && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        // The path is copied here because file points into match, which is destroyed next. The
        // index stays 0 when the pattern has none.
        found = FontSet::FontFile{reinterpret_cast<const char*>(file), index};
    }
    FcPatternDestroy(match);
    return found;
}

// Uses bits 48 and up for the face, 32 to 47 for the size and the low 32 for the character. Sizes
// must stay below 65536; TextLayout asks for at most 512.
std::uint64_t GlyphKey(int face, char32_t codepoint, int pixelSize) {
    return static_cast<std::uint64_t>(face) << 48 | static_cast<std::uint64_t>(pixelSize) << 32 |
           codepoint;
}

void RequireTtf() {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        throw RenderError(std::string("fonts: SDL_ttf does not start: ") + TTF_GetError());
    }
}

}  // namespace

std::unique_ptr<FontSet> FontSet::FromSystem() {
    // A configuration of our own, freed once the files are known: fonts are looked up once.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) {
        throw RenderError("fonts: fontconfig does not start");
    }
    struct Wanted {
        std::vector<const char*> families;
        const char* what;
        const char* package;
    };
    // This order becomes the face order, and face 0 is the one TextLayout uses for line heights
    // and for characters no face has. Within an entry, the first family found wins.
    const Wanted wanted[] = {
        {{"DejaVu Sans"}, "a Latin font (DejaVu Sans)", "fonts-dejavu-core"},
        {{"WenQuanYi Zen Hei", "Noto Sans CJK SC", "Noto Sans CJK JP"},
         "a Chinese and Japanese font (WenQuanYi Zen Hei or Noto Sans CJK)",
         "fonts-wqy-zenhei or fonts-noto-cjk"},
    };
    std::vector<FontFile> files;
    for (const Wanted& w : wanted) {
        std::optional<FontFile> file;
        for (const char* family : w.families) {
            if ((file = FindFamily(config, family))) {
                break;
            }
        }
        if (!file) {
            // The throw leaves before the FcConfigDestroy that follows the loop, so the
            // configuration is freed here.
            FcConfigDestroy(config);
            throw RenderError(std::string("fonts: no ") + w.what +
                              " is installed (Debian: " + w.package + ")");
        }
        files.push_back(*file);
    }
    FcConfigDestroy(config);
    return std::make_unique<FontSet>(std::move(files));
}

FontSet::FontSet(std::vector<FontFile> files) {
    RequireTtf();
    try {
        for (FontFile& file : files) {
            Face& face = faces_.emplace_back();
            face.file = std::move(file);
            // Opening a size now makes a bad file fail in the constructor, and leaves the probe
            // size ready for FaceFor.
            TTF_Font* font = Open(static_cast<int>(faces_.size()) - 1, kProbeSize);
            const char* family = TTF_FontFaceFamilyName(font);
            face.family = family != nullptr ? family : face.file.path;
        }
    } catch (...) {
        // A destructor does not run for an object whose constructor throws, so the fonts opened so
        // far are closed here.
        for (Face& face : faces_) {
            for (auto& [size, font] : face.sizes) {
                TTF_CloseFont(font);
            }
        }
        TTF_Quit();
        throw;
    }
}

FontSet::~FontSet() {
    // Fonts have to be closed before TTF_Quit shuts the library down.
    for (Face& face : faces_) {
        for (auto& [size, font] : face.sizes) {
            TTF_CloseFont(font);
        }
    }
    TTF_Quit();
}

// The handle belongs to this object, so callers must not close it. The first use of a size opens
// the file again, so Line, Metrics, Kerning and Rasterize can throw RenderError at that point.
TTF_Font* FontSet::Open(int face, int pixelSize) {
    Face& f = faces_[static_cast<std::size_t>(face)];
    if (auto it = f.sizes.find(pixelSize); it != f.sizes.end()) {
        return it->second;
    }
    TTF_Font* font = TTF_OpenFontIndex(f.file.path.c_str(), pixelSize, f.file.index);
    if (font == nullptr) {
        throw RenderError("fonts: '" + f.file.path + "' (face " + std::to_string(f.file.index) +
                          ") does not open: " + TTF_GetError());
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    f.sizes.emplace(pixelSize, font);
    return font;
}

std::string_view FontSet::FaceName(int face) const {
    return faces_[static_cast<std::size_t>(face)].family;
}

// Tries the faces in order and stops at the first that has the character. A result of -1 is
// remembered too, so an unsupported character is searched for only once.
int FontSet::FaceFor(char32_t codepoint) {
    if (auto it = faceOf_.find(codepoint); it != faceOf_.end()) {
        return it->second;
    }
    int found = -1;
    for (int i = 0; i < faceCount() && found < 0; ++i) {
        if (TTF_GlyphIsProvided32(Open(i, kProbeSize), codepoint) != 0) {
            found = i;
        }
    }
    faceOf_.emplace(codepoint, found);
    return found;
}

text::LineMetrics FontSet::Line(int face, int pixelSize) {
    TTF_Font* font = Open(face, pixelSize);
    // SDL_ttf reports the descent as a negative number below the baseline, while LineMetrics wants
    // a distance: -4 becomes 4.
    return {static_cast<float>(TTF_FontAscent(font)), static_cast<float>(-TTF_FontDescent(font)),
            static_cast<float>(TTF_FontLineSkip(font))};
}

FontSet::Glyph& FontSet::Find(int face, char32_t codepoint, int pixelSize) {
    const std::uint64_t key = GlyphKey(face, codepoint, pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) {
        return it->second;
    }
    TTF_Font* font = Open(face, pixelSize);
    Glyph glyph;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, codepoint, &minX, &maxX, &minY, &maxY, &advance) == 0) {
        glyph.metrics.advance = static_cast<float>(advance);
    }
    // SDL_ttf draws a glyph into a cell as high as the font, the baseline at the ascent.
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = TTF_RenderGlyph32_Blended(font, codepoint, white);
    if (surface != nullptr) {
        // RGBA32 fixes the byte order, so alpha is byte 3 of each pixel whatever the platform's
        // endianness.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (rgba != nullptr) {
            glyph.bitmap.width = rgba->w;
            glyph.bitmap.height = rgba->h;
            glyph.bitmap.coverage.resize(static_cast<std::size_t>(rgba->w) * rgba->h);
            SDL_LockSurface(rgba);
            for (int y = 0; y < rgba->h; ++y) {
                // Surface rows may be padded, so the source steps by pitch while coverage is
                // packed at w bytes per row.
                const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
                for (int x = 0; x < rgba->w; ++x) {
                    glyph.bitmap.coverage[static_cast<std::size_t>(y) * rgba->w + x] =
                        row[x * 4 + 3];
                }
            }
            SDL_UnlockSurface(rgba);
            SDL_FreeSurface(rgba);
            glyph.drawn = true;
            // The box moves only for a glyph that reaches left of the pen: minX -2 gives -2, while
            // minX 3 gives 0.
            glyph.metrics.left = std::min(0, minX);
            // With an ascent of 15 the cell's top is -15, which TextLayout adds to the baseline.
            glyph.metrics.top = -TTF_FontAscent(font);
            glyph.metrics.width = glyph.bitmap.width;
            glyph.metrics.height = glyph.bitmap.height;
        }
    }
    // A glyph that failed is stored as well, with drawn false and an empty box, so it is not tried
    // again and TextLayout emits nothing for it.
    return glyphs_.emplace(key, std::move(glyph)).first->second;
}

// Measuring also draws the glyph on first use, so a later Rasterize only copies it.
text::GlyphMetrics FontSet::Metrics(int face, char32_t codepoint, int pixelSize) {
    return Find(face, codepoint, pixelSize).metrics;
}

// The font handle is cached but the pair's value is not, so each call asks SDL_ttf.
float FontSet::Kerning(int face, char32_t left, char32_t right, int pixelSize) {
    return static_cast<float>(TTF_GetFontKerningSizeGlyphs32(Open(face, pixelSize), left, right));
}

// Hands out a copy, so the caller may change it without touching the cache. On false, out keeps
// its earlier contents, and the result must be checked before reading it.
bool FontSet::Rasterize(int face, char32_t codepoint, int pixelSize, text::GlyphBitmap& out) {
    const Glyph& glyph = Find(face, codepoint, pixelSize);
    if (!glyph.drawn) {
        return false;
    }
    out = glyph.bitmap;
    return true;
}

}  // namespace platform::render::ttf
