/*
 * Records a frame's quads and glyphs as a command list and replays that list in OpenGL ES at the
 * end of the frame. Between BeginFrame and EndFrame the drawing calls only append to list_, under
 * the view and clip in force at that moment; Submit then uploads the geometry and walks the
 * commands target by target. Texture and render target calls, by contrast, reach GL at once, so a
 * change made mid-frame also shows in quads recorded before it. Pictures are packed onto shared
 * page textures where they fit, and ToPage turns a picture's id and coordinates into those of its
 * page before a quad is recorded. Texture and target ids come from one counter and are looked up
 * again at submission, which lets either be destroyed while commands still name it.
 */
#include "platform/render/gles/GlesRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include <GLES3/gl3.h>
#include <SDL.h>
#include <SDL_image.h>

#include "platform/render/RenderError.h"
#include "platform/render/gles/ShaderCompile.h"
#include "platform/render/text/GlyphAtlas.h"
#include "platform/render/text/GlyphSource.h"

// [SECTION] Shader
// [SECTION] Textures
// [SECTION] Render targets
// [SECTION] Frame
// [SECTION] 2D drawing

namespace platform::render::gles {

namespace {

// [SECTION] Shader

constexpr const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSlot;
uniform vec2 uScale;
uniform vec2 uOffset;
out vec2 vUV;
out vec4 vColor;
flat out int vSlot;
void main() {
    vUV = aUV;
    vColor = aColor;
    vSlot = int(floor(aSlot + 0.5));
    gl_Position = vec4(aPosition * uScale + uOffset, 0.0, 1.0);
}
)";

// The fragment shader for a draw call sampling up to `slots` textures. ES 3.0 indexes sampler
// arrays only with constants, hence the chain; gradients are taken outside it so sampling inside
// stays well defined. A software rasterizer pays for every link of the chain on every pixel,
// so each call uses the shortest chain that covers its textures.
std::string FragmentShader(int slots) {
    std::string source = R"(#version 300 es
precision mediump float;
uniform sampler2D uTextures[)" +
                         std::to_string(slots) + R"(];
in vec2 vUV;
in vec4 vColor;
flat in int vSlot;
out vec4 fragColor;
void main() {
)";
    // A negative slot marks an untextured quad: it samples plain white, so the vertex colour comes
    // through unchanged.
    if (slots <= 2) {
        // Sampled unconditionally and chosen after: no control flow for a software rasterizer
        // to run masked.
        source += "    vec4 t = vSlot < 0 ? vec4(1.0) : texture(uTextures[0], vUV);\n";
        // With two slots both textures are read and slot 1 replaces the first sample; slot 0 and
        // the untextured case keep t as it was.
        if (slots == 2) {
            source += "    vec4 t1 = texture(uTextures[1], vUV);\n";
            source += "    t = vSlot == 1 ? t1 : t;\n";
        }
        source += "    fragColor = vColor * t;\n}\n";
        return source;
    }
    // The derivatives are taken before the branches because implicit gradients are undefined in
    // non-uniform control flow. t starts white, so a negative slot, which matches no link, draws
    // the plain vertex colour.
    source += R"(    vec2 dx = dFdx(vUV);
    vec2 dy = dFdy(vUV);
    vec4 t = vec4(1.0);
)";
    // For 4 slots this writes one "if" for slot 0 and three "else if" links for slots 1 to 3, with
    // constant sampler indices throughout.
    for (int i = 0; i < slots; ++i) {
        const std::string n = std::to_string(i);
        source += std::string(i == 0 ? "    if" : "    else if") + " (vSlot == " + n +
                  ") t = textureGrad(uTextures[" + n + "], vUV, dx, dy);\n";
    }
    source += "    fragColor = vColor * t;\n}\n";
    return source;
}

GLuint Compile(GLenum type, const char* source) {
    return CompileShader(type, source, "renderer",
                         type == GL_VERTEX_SHADER ? "vertex" : "fragment");
}

// The side of a page of pictures: a package atlas of 2048 x 2048 takes a quarter.
constexpr int kPageSide = 4096;

std::string TextureName(std::string_view name) {
    return "texture '" + std::string(name) + "'";
}

}  // namespace

// Checks the context first, then builds the shader variants and the vertex layout, and makes the
// atlas last, because the atlas is handed *this and needs a renderer that already works.
GlesRenderer::GlesRenderer(text::GlyphSource* fonts) : fonts_(fonts) {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version == nullptr) {
        throw RenderError("renderer: no current OpenGL ES context");
    }
    // An ES 2 context does not know GL_MAJOR_VERSION and leaves major at 0, which the test below
    // rejects. The prefix test is needed as well, since a desktop context can report major 3 or
    // more.
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    if (std::strncmp(version, "OpenGL ES", 9) != 0 || major < 3) {
        throw RenderError(std::string("renderer: OpenGL ES 3 is needed, the context is ") +
                          version);
    }
    // Mesa's software rasterizers sample every texture a draw call may use on every pixel, so
    // there a draw call samples two (pictures share pages, so two cover a lobby screen); a GPU
    // batches up to eight.
    const auto* device = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string_view deviceName = device != nullptr ? device : "";
    softwareRasterizer_ = deviceName.find("llvmpipe") != std::string_view::npos ||
                          deviceName.find("softpipe") != std::string_view::npos ||
                          deviceName.find("SwiftShader") != std::string_view::npos;
    // This caps how many textures a command may name, and Submit relies on that cap when it looks
    // for a shader variant.
    list_.SetTextureSlots(softwareRasterizer_ ? 2 : DrawList::kTextureSlots);
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    // A context limited to 2048 gets pages of 2048, one that allows 16384 gets 4096. The lower
    // bound of 64 keeps the side positive even if the query leaves maxSide at 0.
    pages_ = TexturePages(std::min<int>(kPageSide, std::max<GLint>(maxSide, 64)));

    // One vertex shader serves the four programs, so it has to outlive the loop and is released on
    // both ways out.
    const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader);
    try {
        for (std::size_t p = 0; p < programs_.size(); ++p) {
            Program& program = programs_[p];
            // Slots grow as 1, 2, 4, 8. Submit takes the first variant that is large enough, so
            // this ascending order matters.
            program.slots = 1 << p;
            const GLuint fs = Compile(GL_FRAGMENT_SHADER, FragmentShader(program.slots).c_str());
            program.name = glCreateProgram();
            glAttachShader(program.name, vs);
            glAttachShader(program.name, fs);
            glLinkProgram(program.name);
            // A shader attached to a program is only marked for deletion here; GL frees it
            // together with the program.
            glDeleteShader(fs);
            GLint linked = GL_FALSE;
            glGetProgramiv(program.name, GL_LINK_STATUS, &linked);
            if (linked != GL_TRUE) {
                char log[1024] = {};
                glGetProgramInfoLog(program.name, sizeof log, nullptr, log);
                throw RenderError(std::string("renderer: the shader does not link: ") + log);
            }
            program.scale = glGetUniformLocation(program.name, "uScale");
            program.offset = glGetUniformLocation(program.name, "uOffset");
            // Uniforms are written to the program in use, so it must be current before the sampler
            // array is set. Sampler i reads texture unit i for good, which is why Submit only has
            // to bind textures to units.
            glUseProgram(program.name);
            const GLint units[DrawList::kTextureSlots] = {0, 1, 2, 3, 4, 5, 6, 7};
            glUniform1iv(glGetUniformLocation(program.name, "uTextures"), program.slots, units);
        }
    } catch (...) {
        // The destructor does not run when a constructor throws, so the GL objects made so far are
        // deleted here. Programs not reached yet still have the name 0, which glDeleteProgram
        // ignores.
        glDeleteShader(vs);
        for (Program& program : programs_) {
            glDeleteProgram(program.name);
        }
        throw;
    }
    glDeleteShader(vs);

    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    // The vertex array object remembers the index buffer binding and the attribute layout, but not
    // the GL_ARRAY_BUFFER binding. That is why Submit binds the vertex buffer again and not the
    // index buffer.
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    using V = DrawList::Vertex;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(V),
                          reinterpret_cast<const void*>(offsetof(V, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V),
                          reinterpret_cast<const void*>(offsetof(V, u)));
    glEnableVertexAttribArray(2);
    // Normalized bytes: a stored 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V),
                          reinterpret_cast<const void*>(offsetof(V, rgba)));
    glEnableVertexAttribArray(3);
    // The slot travels as a float and the shader rounds it back to an integer, so a small
    // interpolation error cannot select the neighbouring texture.
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(V),
                          reinterpret_cast<const void*>(offsetof(V, slot)));
    glBindVertexArray(0);

    // Without fonts both pointers stay null, and DrawText and MeasureText test layout_ before
    // touching either.
    if (fonts_ != nullptr) {
        layout_ = std::make_unique<text::TextLayout>(*fonts_);
        atlas_ = std::make_unique<text::GlyphAtlas>(*this, *fonts_);
    }
}

GlesRenderer::~GlesRenderer() {
    // The atlas was built on this renderer, so it goes first, while the texture tables and GL
    // objects still exist.
    atlas_.reset();
    for (auto& [id, target] : targets_) {
        glDeleteFramebuffers(1, &target.framebuffer);
    }
    // Page textures and render target textures are entries of this map too and are deleted here.
    // Pictures on a page have the name 0, which glDeleteTextures skips.
    for (auto& [id, texture] : textures_) {
        glDeleteTextures(1, &texture.name);
    }
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
    for (Program& program : programs_) {
        glDeleteProgram(program.name);
    }
}

// [SECTION] Textures

TextureId GlesRenderer::CreateTexture(const PixelImage& image, std::string_view name) {
    // Tries to place the picture on a shared page and falls back to a texture of its own. Only a
    // picture placed on a page gets an opacity map, so IsOpaque answers false for the fallback.
    if (!image.IsWellFormed()) {
        throw RenderError(TextureName(name) + ": " + std::to_string(image.width) + " x " +
                          std::to_string(image.height) + " pixels with " +
                          std::to_string(image.rgba.size()) + " bytes is not an RGBA image");
    }
    const std::optional<TexturePages::Place> place = pages_.Allocate(image.width, image.height);
    if (!place) {
        return OwnTexture(image, name);
    }
    // The allocator has opened a page that has no texture yet. Appending keeps the index in
    // pageTextures_ equal to the page number, which UploadToPage and ToPage use as a direct index.
    // The blank buffer is large for a moment: a page of 4096 x 4096 needs 64 MiB.
    if (static_cast<std::size_t>(place->page) >= pageTextures_.size()) {
        PixelImage blank;
        blank.width = pages_.pageSide();
        blank.height = pages_.pageSide();
        blank.rgba.assign(static_cast<std::size_t>(blank.width) * blank.height * 4, 0);
        try {
            pageTextures_.push_back(OwnTexture(blank, "page of pictures"));
        } catch (const RenderError&) {
            // No id has been handed out yet, so nobody could free this place later; it is returned
            // before the error goes on.
            pages_.Free(*place);
            throw;
        }
    }
    UploadToPage(*place, 0, 0, image);
    const TextureId id{nextId_++};
    Texture& texture =
        textures_.emplace(id.value, Texture{0, image.width, image.height, place, {}}).first->second;
    // One flag per pixel, row by row, from the alpha byte at offset 3 of each RGBA group. Anything
    // below 255 counts as not opaque.
    texture.opaque.resize(static_cast<std::size_t>(image.width) * image.height);
    for (std::size_t i = 0; i < texture.opaque.size(); ++i) {
        texture.opaque[i] = image.rgba[i * 4 + 3] == 255;
    }
    return id;
}

// Tells whether the part `uv` of a picture has only pixels of alpha 255. False also means "not
// known": unknown ids, textures of their own and updated pictures have no opacity map. `uv` is in
// fractions of the picture, not of its page, and the scan costs time in proportion to the area.
bool GlesRenderer::IsOpaque(TextureId texture, const Rect& uv) const {
    auto it = textures_.find(texture.value);
    if (it == textures_.end() || it->second.opaque.empty()) {
        return false;
    }
    const Texture& t = it->second;
    // The texels the part samples, taken whole.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min(uv.x, uv.right()) * t.width)));
    // The start is rounded down and the end up. For a width of 10, uv.x = 0.25 and uv.width = 0.5
    // give 2.5 and 7.5, so columns 2 to 7 are tested. The min and max accept a flipped uv with
    // negative width, and the result is kept within the picture.
    const int x1 =
        std::min(t.width, static_cast<int>(std::ceil(std::max(uv.x, uv.right()) * t.width)));
    const int y0 =
        std::max(0, static_cast<int>(std::floor(std::min(uv.y, uv.bottom()) * t.height)));
    const int y1 =
        std::min(t.height, static_cast<int>(std::ceil(std::max(uv.y, uv.bottom()) * t.height)));
    // An empty part proves nothing, so it is reported as not opaque.
    if (x0 >= x1 || y0 >= y1) {
        return false;
    }
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (!t.opaque[static_cast<std::size_t>(y) * t.width + x]) {
                return false;
            }
        }
    }
    return true;
}

// Makes a separate GL texture with its own id. It serves pictures that got no place, the pages
// themselves and the textures behind render targets.
TextureId GlesRenderer::OwnTexture(const PixelImage& image, std::string_view name) {
    Texture texture{0, image.width, image.height, std::nullopt, {}};
    glGenTextures(1, &texture.name);
    glBindTexture(GL_TEXTURE_2D, texture.name);
    // The pixel rows follow each other without padding; under an alignment of 8, a row of 3 pixels
    // (12 bytes) would be read as 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image.rgba.data());
    // There are no mipmaps, and the default minifying filter expects them: without this line the
    // texture would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The id is taken only after the allocation succeeded, so a failure leaves no entry in
    // textures_.
    if (glGetError() == GL_OUT_OF_MEMORY) {
        glDeleteTextures(1, &texture.name);
        throw RenderError(TextureName(name) + ": out of video memory");
    }
    const TextureId id{nextId_++};
    textures_.emplace(id.value, texture);
    return id;
}

// Writes `pixels` at (x, y) inside the picture at `place` and refreshes the gutter wherever the
// part touches an edge. The part must hold at least one pixel and lie within the picture; the
// callers see to that.
void GlesRenderer::UploadToPage(const TexturePages::Place& place, int x, int y,
                                const PixelImage& pixels) {
    // Where the part touches the picture's edge, its edge pixels are repeated into the gutter,
    // as clamping would repeat them for a texture of its own.
    constexpr int g = TexturePages::kGutter;
    // Updating a 10 x 10 picture at (0, 0) with a part of 4 x 10 gives left, top and bottom
    // gutters of g but none on the right, since 0 + 4 is not 10. The upload is then 4 + g wide and
    // 10 + 2g high.
    const int left = x == 0 ? g : 0;
    const int top = y == 0 ? g : 0;
    const int right = x + pixels.width == place.width ? g : 0;
    const int bottom = y + pixels.height == place.height ? g : 0;
    const int w = pixels.width + left + right;
    const int h = pixels.height + top + bottom;
    gutterScratch_.resize(static_cast<std::size_t>(w) * h * 4);
    for (int row = 0; row < h; ++row) {
        // Gutter rows above the part repeat its first row and those below repeat its last. As each
        // row also gets its left and right gutters, the corners are filled with the corner pixel.
        const int from = std::clamp(row - top, 0, pixels.height - 1);
        const std::uint8_t* source =
            &pixels.rgba[static_cast<std::size_t>(from) * pixels.width * 4];
        std::uint8_t* out = &gutterScratch_[static_cast<std::size_t>(row) * w * 4];
        for (int i = 0; i < left; ++i) {
            std::memcpy(out + i * 4, source, 4);
        }
        std::memcpy(out + left * 4, source, static_cast<std::size_t>(pixels.width) * 4);
        for (int i = 0; i < right; ++i) {
            std::memcpy(out + (left + pixels.width + i) * 4, source + (pixels.width - 1) * 4, 4);
        }
    }
    glBindTexture(GL_TEXTURE_2D,
                  textures_.at(pageTextures_[static_cast<std::size_t>(place.page)].value).name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // place.x and place.y name the picture's first real pixel, so the upload starts further left
    // and up by the gutters included.
    glTexSubImage2D(GL_TEXTURE_2D, 0, place.x + x - left, place.y + y - top, w, h, GL_RGBA,
                    GL_UNSIGNED_BYTE, gutterScratch_.data());
}

// Replaces a picture's id and uv with those of its page. Textures of their own and unknown ids
// pass unchanged, and so does a page's id, so a second call does no harm.
void GlesRenderer::ToPage(TextureId& texture, Rect& uv) const {
    auto it = textures_.find(texture.value);
    if (it == textures_.end() || !it->second.place) {
        return;
    }
    const TexturePages::Place& place = *it->second.place;
    const float side = static_cast<float>(pages_.pageSide());
    const float w = static_cast<float>(place.width);
    const float h = static_cast<float>(place.height);
    texture = pageTextures_[static_cast<std::size_t>(place.page)];
    // A picture 512 wide at place.x = 1024 on a page of 4096, with uv.x = 0.5 and uv.width = 0.25,
    // becomes x = (1024 + 256) / 4096 = 0.3125 and width = 128 / 4096 = 0.03125.
    uv = {(static_cast<float>(place.x) + uv.x * w) / side,
          (static_cast<float>(place.y) + uv.y * h) / side, uv.width * w / side,
          uv.height * h / side};
}

TextureId GlesRenderer::CreateTextureFromPng(std::span<const std::uint8_t> png,
                                             std::string_view name) {
    SDL_RWops* stream = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    // The 1 makes SDL_image close the stream itself, on failure too, so it is not closed here.
    SDL_Surface* decoded = stream != nullptr ? IMG_LoadTyped_RW(stream, 1, "PNG") : nullptr;
    if (decoded == nullptr) {
        throw RenderError(TextureName(name) + ": not a readable PNG image (" + IMG_GetError() +
                          ")");
    }
    // RGBA32 means the bytes lie in the order R, G, B, A on either endianness, which is the order
    // GL_RGBA with GL_UNSIGNED_BYTE reads.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (rgba == nullptr) {
        throw RenderError(TextureName(name) + ": cannot convert to RGBA (" + SDL_GetError() + ")");
    }
    PixelImage image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch may be larger than width * 4, while PixelImage
    // has no padding.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(&image.rgba[static_cast<std::size_t>(y) * rgba->w * 4],
                    static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return CreateTexture(image, name);
}

void GlesRenderer::UpdateTexture(TextureId texture, int x, int y, const PixelImage& pixels) {
    auto it = textures_.find(texture.value);
    if (it == textures_.end() || !pixels.IsWellFormed() || x < 0 || y < 0 ||
        x + pixels.width > it->second.width || y + pixels.height > it->second.height) {
        throw RenderError("texture update outside the texture");
    }
    // The flags no longer match the pixels and are not rebuilt, so from here on IsOpaque answers
    // false for this texture.
    it->second.opaque.clear();
    if (it->second.place) {
        UploadToPage(*it->second.place, x, y, pixels);
        return;
    }
    glBindTexture(GL_TEXTURE_2D, it->second.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, pixels.width, pixels.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    pixels.rgba.data());
}

// Gives back a picture's place on its page, or deletes a texture of its own. Unknown ids are
// ignored, and so are pages, because other pictures may live on them; a page stays until the
// destructor.
void GlesRenderer::DestroyTexture(TextureId texture) {
    auto it = textures_.find(texture.value);
    if (it == textures_.end() ||
        std::find(pageTextures_.begin(), pageTextures_.end(), texture) != pageTextures_.end()) {
        return;
    }
    if (it->second.place) {
        pages_.Free(*it->second.place);
    } else {
        glDeleteTextures(1, &it->second.name);
    }
    textures_.erase(it);
}

TextureSize GlesRenderer::GetTextureSize(TextureId texture) const {
    auto it = textures_.find(texture.value);
    return it == textures_.end() ? TextureSize{} : TextureSize{it->second.width, it->second.height};
}

// [SECTION] Render targets

RenderTargetId GlesRenderer::CreateRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0 || width > PixelImage::kMaxSide ||
        height > PixelImage::kMaxSide) {
        throw RenderError("render target size " + std::to_string(width) + " x " +
                          std::to_string(height) + " is out of range");
    }
    PixelImage blank;
    blank.width = width;
    blank.height = height;
    blank.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    // A framebuffer attaches a whole texture, so a target never goes onto a shared page. The
    // zeroed pixels make it start out transparent.
    const TextureId texture = OwnTexture(blank, "render target");
    Target target{0, texture, width, height};
    glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           textures_.at(texture.value).name, 0);
    // The status describes the framebuffer bound at that moment, so it is read before the binding
    // goes back to the window's.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Both GL objects are undone before the throw, as no target id exists yet through which they
    // could be released.
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &target.framebuffer);
        DestroyTexture(texture);
        throw RenderError("render target " + std::to_string(width) + " x " +
                          std::to_string(height) + " is not complete (status " +
                          std::to_string(status) + ")");
    }
    const RenderTargetId id{nextId_++};
    targets_.emplace(id.value, target);
    return id;
}

TextureId GlesRenderer::TargetTexture(RenderTargetId target) const {
    auto it = targets_.find(target.value);
    return it == targets_.end() ? TextureId{} : it->second.texture;
}

// The entry is erased last, since its framebuffer and texture are still read from it. Commands
// already recorded for this target are skipped by Submit.
void GlesRenderer::DestroyRenderTarget(RenderTargetId target) {
    auto it = targets_.find(target.value);
    if (it != targets_.end()) {
        glDeleteFramebuffers(1, &it->second.framebuffer);
        DestroyTexture(it->second.texture);
        targets_.erase(it);
    }
}

// [SECTION] Frame

void GlesRenderer::BeginFrame(int width, int height, const engine::Color& clear) {
    // Negative sizes become 0. View and clip do not carry over from the previous frame, and the
    // default target id stands for the window's framebuffer.
    frameWidth_ = std::max(width, 0);
    frameHeight_ = std::max(height, 0);
    frameGlyphs_ = 0;
    list_.Clear();
    view_ = {};
    clip_.reset();
    list_.BeginTarget({}, frameWidth_, frameHeight_, true, clear);
}

// Directs the following draws to `target`, or back to the frame for an invalid id. It also resets
// view and clip, so set those after this call, not before.
void GlesRenderer::SetRenderTarget(RenderTargetId target, std::optional<engine::Color> clear) {
    int width = frameWidth_;
    int height = frameHeight_;
    if (target.valid()) {
        auto it = targets_.find(target.value);
        if (it == targets_.end()) {
            throw RenderError("unknown render target");
        }
        width = it->second.width;
        height = it->second.height;
    }
    view_ = {};
    clip_.reset();
    // Without a clear colour the target keeps what it holds; the fallback colour is only a filler,
    // as Submit reads the colour only when the clear flag is set.
    list_.BeginTarget(target, width, height, clear.has_value(),
                      clear.value_or(engine::Color::clear()));
}

// Uploads the recorded geometry and issues the commands in order, changing framebuffer and program
// only when a command needs another one.
void GlesRenderer::Submit() {
    const std::vector<DrawList::Vertex>& vertices = list_.vertices();
    const std::vector<std::uint32_t>& indices = list_.indices();
    // The vertex array comes first: the GL_ELEMENT_ARRAY_BUFFER calls below act on the index
    // buffer of whichever vertex array is bound.
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    const std::size_t vertexBytes = vertices.size() * sizeof(DrawList::Vertex);
    // Fresh storage each frame (orphaning), so the driver never waits for the last frame's
    // draws to finish reading the buffer.
    vertexCapacity_ = std::max(vertexBytes, vertexCapacity_);
    // The capacity only grows. After a peak of 10000 bytes, a frame of 3000 still allocates 10000
    // and fills the first 3000.
    if (vertexCapacity_ > 0) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity_), nullptr,
                     GL_STREAM_DRAW);
    }
    if (vertexBytes > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), vertices.data());
    }
    const std::size_t indexBytes = indices.size() * sizeof(std::uint32_t);
    indexCapacity_ = std::max(indexBytes, indexCapacity_);
    if (indexCapacity_ > 0) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCapacity_), nullptr,
                     GL_STREAM_DRAW);
    }
    if (indexBytes > 0) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes),
                        indices.data());
    }

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up in a render target: 0.5 drawn over 0.5
    // gives 0.5 + 0.5 * 0.5 = 0.75, where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    bool first = true;
    RenderTargetId bound;
    int drawCalls = 0;
    const Program* program = nullptr;
    float scale[2] = {1.0f, 1.0f};
    float offset[2] = {0.0f, 0.0f};
    for (const DrawList::Command& command : list_.commands()) {
        const bool offscreen = command.target.valid();
        // `first` is needed because `bound` starts as the default id, which is also the id of the
        // frame itself; without it the frame's viewport and scale would not be set.
        if (first || !(command.target == bound)) {
            GLuint framebuffer = 0;
            if (offscreen) {
                auto it = targets_.find(command.target.value);
                if (it == targets_.end()) {
                    continue;  // destroyed while the frame was built
                }
                framebuffer = it->second.framebuffer;
            }
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            glViewport(0, 0, command.targetWidth, command.targetHeight);
            // Pixels (y down) to clip space. The frame's first row is at the top; a target's
            // at the bottom, so its texture reads top-down like any uploaded picture.
            const float sx = 2.0f / static_cast<float>(std::max(command.targetWidth, 1));
            // In a frame 600 high, y = 0 maps to +1 and y = 600 to -1; in a target, y = 0 maps to
            // -1. The lower bound of 1 avoids dividing by zero for an empty frame.
            const float sy = 2.0f / static_cast<float>(std::max(command.targetHeight, 1));
            scale[0] = sx;
            scale[1] = offscreen ? sy : -sy;
            offset[0] = -1.0f;
            offset[1] = offscreen ? -1.0f : 1.0f;
            program = nullptr;  // the new target's uniforms go in with the next program
            bound = command.target;
            first = false;
        }
        // glClear obeys the scissor rectangle, so a clip left by an earlier command would limit
        // the clear. It runs before the test for indices, so a target that is cleared but not
        // drawn on is still cleared.
        if (command.clear) {
            glDisable(GL_SCISSOR_TEST);
            const engine::Color& c = command.clearColor;
            glClearColor(c.r, c.g, c.b, c.a);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        if (command.indexCount == 0) {
            continue;
        }
        if (command.clipped) {
            // Rounded outwards to whole pixels, then turned into GL's bottom-up rows. In a frame
            // 600 high, a clip from y = 100 to 150.5 gives y1 = 151, a scissor start of 600 - 151
            // = 449 and a height of 51. A target's rows already start at the bottom, so y0 serves
            // directly.
            const int x0 = static_cast<int>(std::floor(command.clip.x));
            const int y0 = static_cast<int>(std::floor(command.clip.y));
            const int x1 = static_cast<int>(std::ceil(command.clip.right()));
            const int y1 = static_cast<int>(std::ceil(command.clip.bottom()));
            glEnable(GL_SCISSOR_TEST);
            glScissor(x0, offscreen ? y0 : command.targetHeight - y1, std::max(x1 - x0, 0),
                      std::max(y1 - y0, 0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // Takes the smallest variant that suffices: 3 textures use the one for 4, and a command
        // without textures uses the first. The loop has no other bound than the cap given to list_
        // in the constructor.
        std::size_t variant = 0;
        while (programs_[variant].slots < command.textureCount) {
            ++variant;
        }
        // Uniform values belong to a program, so scale and offset are sent again at every switch
        // of program or target.
        if (program != &programs_[variant]) {
            program = &programs_[variant];
            glUseProgram(program->name);
            glUniform2f(program->scale, scale[0], scale[1]);
            glUniform2f(program->offset, offset[0], offset[1]);
        }
        for (int i = 0; i < command.textureCount; ++i) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
            // A texture destroyed since the quad was recorded is bound as 0 rather than under a
            // stale name.
            auto it = textures_.find(command.textures[static_cast<std::size_t>(i)].value);
            glBindTexture(GL_TEXTURE_2D, it != textures_.end() ? it->second.name : 0);
        }
        // With an index buffer bound, the pointer argument is a byte offset: firstIndex = 6 means
        // byte 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(command.firstIndex * sizeof(std::uint32_t)));
        ++drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    // Texture uploads bind to the active unit, so unit 0 is made active again after the loop.
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    // The window presents the frame's own framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    stats_.drawCalls = drawCalls;
}

void GlesRenderer::EndFrame() {
    Submit();
    stats_.quads = list_.quadCount();
    stats_.targets = list_.TargetCount();
    stats_.glyphs = frameGlyphs_;
}

// Copies a rectangle of the frame, with y counted from the top. An empty size returns an empty
// image without touching GL.
PixelImage GlesRenderer::ReadFramePixels(int x, int y, int width, int height) const {
    PixelImage image;
    if (width <= 0 || height <= 0) {
        return image;
    }
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> rows(image.rgba.size());
    // GL counts rows from the bottom: in a frame 600 high, y = 10 with height 20 starts at row
    // 570.
    glReadPixels(x, frameHeight_ - y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                 rows.data());
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // The rows arrive bottom first, so output row 0 takes the last row read.
    for (int r = 0; r < height; ++r) {
        std::memcpy(&image.rgba[static_cast<std::size_t>(r) * stride],
                    &rows[static_cast<std::size_t>(height - 1 - r) * stride], stride);
    }
    return image;
}

// [SECTION] 2D drawing

void GlesRenderer::SetClip(std::optional<Rect> clip) {
    // The clip is given in view coordinates and converted with the current view, so a later
    // SetView does not move it.
    clip_ = clip;
    if (!clip) {
        list_.SetClip(false, {});
        return;
    }
    // Two opposite corners are enough while the view keeps rectangles axis-aligned. The min and
    // abs cover mirrored views: with x' = 100 - x, a clip from 10 to 30 gives 90 and 70, hence x =
    // 70 and width 20.
    const engine::Vector2 a = view_.Apply({clip->x, clip->y});
    const engine::Vector2 b = view_.Apply({clip->right(), clip->bottom()});
    list_.SetClip(
        true, {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)});
}

void GlesRenderer::DrawQuad(const Quad& quad) {
    Quad paged = quad;
    ToPage(paged.texture, paged.uv);
    // The quad's own transform applies first, then the view.
    list_.AddQuad(paged, view_ * quad.transform);
}

void GlesRenderer::DrawText(const TextRun& run) {
    if (!layout_) {
        return;
    }
    const Transform2D t = view_ * run.transform;
    // The square root of the area factor gives one glyph scale for the whole run: 1 for a pure
    // rotation, 4 for a stretch of 2 by 8. The abs keeps mirrored text from producing a NaN.
    const float scale = std::sqrt(std::abs(t.a * t.d - t.b * t.c));
    // glyphs_ is a buffer shared with MeasureText; a layout by either one replaces its contents.
    layout_->Layout(run, scale, glyphs_);
    Quad quad;
    quad.color = run.color;
    // Rotated, skewed or mirrored text takes the other branch, where rounding to whole pixels
    // would distort the glyph positions.
    const bool upright = t.IsAxisAligned() && t.a > 0.0f && t.d > 0.0f;
    for (const text::PlacedGlyph& g : glyphs_) {
        const text::GlyphAtlas::Entry* entry = atlas_->Find(g.face, g.codepoint, g.pixelSize);
        if (entry == nullptr) {
            continue;
        }
        quad.texture = entry->texture;
        quad.uv = entry->uv;
        // The atlas's texture may itself sit on a page, so its coordinates need the same
        // translation as a picture's.
        ToPage(quad.texture, quad.uv);
        if (upright) {
            // Whole pixels, at the size the glyph was drawn, so text stays sharp.
            const engine::Vector2 p = t.Apply({g.x, g.y});
            // A glyph at x = 10.4 under a scale of 1.5 lands at 15.6 and is drawn at 16. The
            // transform is already worked in here, so the quad is added with the identity.
            quad.rect = {std::round(p.x), std::round(p.y), std::round(g.width * t.a),
                         std::round(g.height * t.d)};
            quad.transform = {};
            list_.AddQuad(quad, quad.transform);
        } else {
            quad.rect = {g.x, g.y, g.width, g.height};
            list_.AddQuad(quad, t);
        }
        ++frameGlyphs_;
    }
}

TextExtent GlesRenderer::MeasureText(const TextRun& run) {
    if (!layout_) {
        return {};
    }
    // Measured at scale 1 whatever the view is, and the placed glyphs left in glyphs_ are not
    // used.
    return layout_->Layout(run, 1.0f, glyphs_);
}

}  // namespace platform::render::gles
