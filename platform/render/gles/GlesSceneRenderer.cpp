/*
 * Draws a 3D scene under a UI that is already in the default framebuffer. Meshes and textures are
 * uploaded once and looked up by id. For a frame, Render groups the draws into instanced batches,
 * fills one shared instance buffer, draws the shadow casters into a depth map, draws the batches
 * into an off-screen target and finally blends that target beneath the UI by the frame's alpha.
 * The instance layout is shared by the shaders, UploadMesh, AppendInstance and DrawBatch, so they
 * must change together. The off-screen targets are created on demand and the scene target is
 * rebuilt when its size changes.
 */
#include "platform/render/gles/GlesSceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <tuple>

#include <GLES3/gl3.h>
#include <SDL.h>
#include <SDL_image.h>

#include "platform/render/RenderError.h"
#include "platform/render/gles/ShaderCompile.h"
#include "platform/render/scene/ShadowProjection.h"

namespace platform::render::gles {

namespace {

// A mat4 attribute takes four locations and a mat3 three, so aModel fills 4 to 7 and aNormalMatrix
// 8 to 10; UploadMesh and DrawBatch use these same numbers. vShadow maps clip space from -1..1 to
// 0..1 (-0.5 becomes 0.25) without dividing by w, so the light's matrix has to leave w at 1.
constexpr const char* kSceneVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
// Per instance: the placement, its normal matrix, the tint and how much shines unlit.
layout(location = 4) in mat4 aModel;
layout(location = 8) in mat3 aNormalMatrix;
layout(location = 11) in vec4 aTint;
layout(location = 12) in float aEmissive;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorld;
out vec3 vShadow;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
flat out float vEmissive;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = aNormalMatrix * aNormal;
    vUV = aUV;
    vColor = aColor * aTint;
    vEmissive = aEmissive;
    vShadow = (uLightViewProjection * world).xyz * 0.5 + 0.5;
    gl_Position = uViewProjection * world;
}
)";

// The shadow scales only the diffuse part, so shaded surfaces keep their ambient light.
// uLightDirection points from the light into the scene, hence the minus in the dot product. Fog is
// linear over uFogRange: with a range of 20 to 60, a point 30 away gets 0.25. An emissive of 1
// shows the base colour with neither light nor fog. The output alpha is 1, which Compose passes on
// to the frame.
constexpr const char* kSceneFragmentShader = R"(#version 300 es
precision mediump float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in highp vec3 vShadow;
flat in float vEmissive;
uniform highp vec3 uEye;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform sampler2D uTexture;
uniform highp sampler2DShadow uShadowMap;
uniform float uShadows;
out vec4 fragColor;
void main() {
    vec4 base = texture(uTexture, vUV) * vColor;
    // Cut-out textures (a ladder's rungs) leave holes.
    if (base.a < 0.5) {
        discard;
    }
    vec3 n = normalize(vNormal);
    float facing = dot(n, -uLightDirection);
    float diffuse = max(facing, 0.0);
    // Outside the shadow map everything is lit; faces turned from the light are in their
    // own shade already.
    bool inMap = all(greaterThan(vShadow, vec3(0.0))) && all(lessThan(vShadow, vec3(1.0)));
    if (uShadows > 0.5 && inMap && facing > 0.0) {
        diffuse *= texture(uShadowMap, vShadow);
    }
    vec3 lit = base.rgb * (uAmbient + uLightColor * diffuse);
    lit = mix(lit, base.rgb, vEmissive);
    float fog = clamp((distance(vWorld, uEye) - uFogRange.x) / (uFogRange.y - uFogRange.x),
                      0.0, 1.0) * (1.0 - vEmissive);
    fragColor = vec4(mix(lit, uFogColor, fog), 1.0);
}
)";

// Depth alone, as the light sees it.
constexpr const char* kShadowVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * (aModel * vec4(aPosition, 1.0));
}
)";

// The body is empty because the shadow framebuffer has no colour attachment and depth is written
// without the shader's help. The shader must still exist, as an ES program does not link without a
// fragment stage.
constexpr const char* kShadowFragmentShader = R"(#version 300 es
void main() {}
)";

// One triangle over the frame, from the vertex number alone.
constexpr const char* kComposeVertexShader = R"(#version 300 es
out vec2 vUV;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The scene texture may be smaller than the frame; its linear filter does the enlarging here.
constexpr const char* kComposeFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 vUV;
uniform sampler2D uScene;
out vec4 fragColor;
void main() {
    fragColor = texture(uScene, vUV);
}
)";

GLuint Compile(GLenum type, const char* source, const char* what) {
    return CompileShader(type, source, "scene renderer", what);
}

// Builds a program the caller owns. Each way out by exception first deletes the GL objects made so
// far, so a caller has nothing to free when this throws.
GLuint Link(const char* vertex, const char* fragment, const char* what) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, what);
    GLuint fs = 0;
    try {
        fs = Compile(GL_FRAGMENT_SHADER, fragment, what);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked for deletion and lives until its program goes, so the
    // handles can be given up here whether or not the link succeeded.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw RenderError(std::string("scene renderer: the ") + what +
                          " shader does not link: " + log);
    }
    return program;
}

}  // namespace

// The context checks come before the first GL object is created, so their exceptions have nothing
// to clean up.
GlesSceneRenderer::GlesSceneRenderer() {
    // glGetString gives null when no context is current. A desktop context's version string starts
    // with a number instead of "OpenGL ES" and is turned away here, before the "300 es" shaders
    // are compiled.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version == nullptr || std::strncmp(version, "OpenGL ES", 9) != 0) {
        throw RenderError(std::string("scene renderer: OpenGL ES 3 is needed, the context is ") +
                          (version != nullptr ? version : "missing"));
    }
    // The alpha size is asked of GL_BACK, which names a buffer of the default framebuffer only, so
    // that one has to be bound for the query.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint alphaBits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK,
                                          GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alphaBits);
    if (alphaBits <= 0) {
        throw RenderError(
            "scene renderer: the frame has no alpha channel, which tells the scene where the UI "
            "covers it (ask for SDL_GL_ALPHA_SIZE 8)");
    }
    // A software rasterizer pays for every pixel on the CPU: the scene is drawn at half the
    // frame's size there and filtered up, the UI over it stays sharp.
    const auto* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (rendererName != nullptr && (std::strstr(rendererName, "llvmpipe") != nullptr ||
                                    std::strstr(rendererName, "softpipe") != nullptr)) {
        // Just a starting value: SetResolutionScale can replace it later.
        resolutionScale_ = 0.5f;
    }
    program_ = Link(kSceneVertexShader, kSceneFragmentShader, "scene");
    // A constructor that throws never reaches its destructor, so the programs already linked are
    // deleted here. If the compose program is the one that failed, its handle is still 0, which
    // glDeleteProgram ignores.
    try {
        composeProgram_ = Link(kComposeVertexShader, kComposeFragmentShader, "compose");
        shadowProgram_ = Link(kShadowVertexShader, kShadowFragmentShader, "shadow");
    } catch (...) {
        glDeleteProgram(program_);
        glDeleteProgram(composeProgram_);
        throw;
    }
    // A uniform the driver has dropped as unused yields -1, and setting location -1 is silently
    // ignored, so the results need no check.
    const auto at = [this](const char* name) { return glGetUniformLocation(program_, name); };
    uniforms_.viewProjection = at("uViewProjection");
    uniforms_.eye = at("uEye");
    uniforms_.lightDirection = at("uLightDirection");
    uniforms_.lightColor = at("uLightColor");
    uniforms_.ambient = at("uAmbient");
    uniforms_.fogColor = at("uFogColor");
    uniforms_.fogRange = at("uFogRange");
    uniforms_.texture = at("uTexture");
    uniforms_.lightViewProjection = at("uLightViewProjection");
    uniforms_.shadowMap = at("uShadowMap");
    uniforms_.shadows = at("uShadows");
    shadowUniforms_.lightViewProjection =
        glGetUniformLocation(shadowProgram_, "uLightViewProjection");
    // A sampler's unit is stored in the program, so setting it once is enough; Compose only has to
    // bind the scene texture to unit 0.
    glUseProgram(composeProgram_);
    glUniform1i(glGetUniformLocation(composeProgram_, "uScene"), 0);
    glUseProgram(0);

    glGenVertexArrays(1, &emptyVertexArray_);
    glGenBuffers(1, &instanceBuffer_);
    // Stands in for a missing texture: sampling it gives 1 in all channels, so the surface shows
    // its vertex colour times the tint and the shader needs no untextured branch.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
}

GlesSceneRenderer::~GlesSceneRenderer() {
    for (auto& [id, mesh] : meshes_) {
        glDeleteVertexArrays(1, &mesh.vertexArray);
        glDeleteBuffers(1, &mesh.vertexBuffer);
        glDeleteBuffers(1, &mesh.indexBuffer);
    }
    for (auto& [id, name] : textures_) {
        glDeleteTextures(1, &name);
    }
    ReleaseTarget();
    // The shadow target is first made by Render, so a renderer that never drew has none to delete.
    if (shadowFramebuffer_ != 0) {
        glDeleteFramebuffers(1, &shadowFramebuffer_);
        glDeleteTextures(1, &shadowTexture_);
    }
    glDeleteTextures(1, &whiteTexture_);
    glDeleteVertexArrays(1, &emptyVertexArray_);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteProgram(program_);
    glDeleteProgram(composeProgram_);
    glDeleteProgram(shadowProgram_);
}

// Returns an id counted up from 1, separate from the GL name, which stays private in textures_.
// Ids are not reused, and a texture lives until the renderer is destroyed.
TextureId GlesSceneRenderer::CreateTexture(const PixelImage& image, std::string_view name) {
    if (!image.IsWellFormed()) {
        throw RenderError("scene texture \"" + std::string(name) +
                          "\": " + std::to_string(image.width) + " x " +
                          std::to_string(image.height) + " pixels is not an RGBA image");
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The rows are tightly packed, and another user of the context may have left a wider
    // alignment. With 8, a 3 pixel row of 12 bytes would be read as 16 and the image would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image.rgba.data());
    // Has to follow the upload of level 0, from which the smaller levels are computed; the
    // minifying filter below reads them.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (glGetError() == GL_OUT_OF_MEMORY) {
        // The name is not in textures_ yet, so the destructor would not find it.
        glDeleteTextures(1, &texture);
        throw RenderError("scene texture \"" + std::string(name) + "\": out of video memory");
    }
    const TextureId id{nextTexture_++};
    textures_.emplace(id.value, texture);
    return id;
}

// Decodes with SDL_image, repacks the pixels into a tight RGBA image and hands that to
// CreateTexture, which does the checking and the upload.
TextureId GlesSceneRenderer::CreateTextureFromPng(std::span<const std::uint8_t> png,
                                                  std::string_view name) {
    const std::string label = "scene texture \"" + std::string(name) + "\"";
    SDL_RWops* stream = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    // The 1 makes SDL_image close the stream, on failure too, so it is not freed here.
    SDL_Surface* decoded = stream != nullptr ? IMG_LoadTyped_RW(stream, 1, "PNG") : nullptr;
    if (decoded == nullptr) {
        throw RenderError(label + ": not a readable PNG image (" + IMG_GetError() + ")");
    }
    // RGBA32 means the bytes R, G, B, A in memory order on either endianness, which is what
    // GL_RGBA with GL_UNSIGNED_BYTE reads. Palette and RGB images are brought to the same form.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (rgba == nullptr) {
        throw RenderError(label + ": cannot convert to RGBA (" + SDL_GetError() + ")");
    }
    PixelImage image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.rgba.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface may pad its rows. With a width of 3 and a pitch of 16,
    // row 2 is read from byte 32 but written to byte 24.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(
            &image.rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->w) * 4],
            static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
            static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return CreateTexture(image, name);
}

// Copies the vertices and indices into GL buffers, so the caller's data is not needed afterwards.
// The vertex array records the whole vertex layout once, and DrawBatch then only redirects the
// instance attributes.
void GlesSceneRenderer::UploadMesh(scene::MeshId id, const scene::MeshData& data,
                                   std::string_view name) {
    Mesh mesh;
    glGenVertexArrays(1, &mesh.vertexArray);
    glGenBuffers(1, &mesh.vertexBuffer);
    glGenBuffers(1, &mesh.indexBuffer);
    glBindVertexArray(mesh.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(scene::SceneVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    // The index buffer binding is part of the vertex array's state, so it must be made while that
    // array is bound. DrawBatch relies on this and never binds an index buffer itself.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    using V = scene::SceneVertex;
    // The pointer argument is a byte offset into the buffer bound to GL_ARRAY_BUFFER at the time
    // of the call, which is why the vertex buffer is bound first.
    const auto attribute = [](GLuint index, GLint size, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(V),
                              reinterpret_cast<const void*>(offset));
    };
    attribute(0, 3, offsetof(V, position));
    attribute(1, 3, offsetof(V, normal));
    attribute(2, 2, offsetof(V, uv));
    attribute(3, 4, offsetof(V, color));
    // The instance attributes advance once per instance; where they point is set per draw.
    for (GLuint index = kFirstInstanceAttribute; index <= kLastInstanceAttribute; ++index) {
        // The divisor stays in the vertex array. Without it these attributes would advance per
        // vertex, and the corners of one box would each take a different placement.
        glEnableVertexAttribArray(index);
        glVertexAttribDivisor(index, 1);
    }
    // Unbound so that a later index buffer binding cannot change this mesh's array.
    glBindVertexArray(0);
    mesh.indexCount = static_cast<int>(data.indices.size());
    // The mesh enters meshes_ only after this check, so a failed upload leaves no entry and its
    // objects are deleted here.
    if (glGetError() == GL_OUT_OF_MEMORY) {
        glDeleteVertexArrays(1, &mesh.vertexArray);
        glDeleteBuffers(1, &mesh.vertexBuffer);
        glDeleteBuffers(1, &mesh.indexBuffer);
        throw RenderError("mesh \"" + std::string(name) + "\": out of video memory");
    }
    meshes_.emplace(id.value, mesh);
}

// An unknown id is ignored, so releasing twice does no harm. Draws that still name the mesh are
// left out by BuildBatches, which also rebuilds the batches holding its vertex array before they
// are next used.
void GlesSceneRenderer::ReleaseMesh(scene::MeshId id) {
    auto it = meshes_.find(id.value);
    if (it == meshes_.end()) {
        return;
    }
    glDeleteVertexArrays(1, &it->second.vertexArray);
    glDeleteBuffers(1, &it->second.vertexBuffer);
    glDeleteBuffers(1, &it->second.indexBuffer);
    meshes_.erase(it);
}

// The framebuffer handle stands for all three objects, as EnsureTarget makes them together.
// Zeroing the handles and the size makes the next EnsureTarget build afresh and lets this be
// called repeatedly.
void GlesSceneRenderer::ReleaseTarget() {
    if (framebuffer_ != 0) {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteTextures(1, &colorTexture_);
        glDeleteRenderbuffers(1, &depthBuffer_);
    }
    framebuffer_ = colorTexture_ = depthBuffer_ = 0;
    targetWidth_ = targetHeight_ = 0;
}

// Makes the off-screen colour and depth buffers fit the given size, keeping them when it has not
// changed. When it builds or throws, the default framebuffer is left bound, so Render binds the
// target itself.
void GlesSceneRenderer::EnsureTarget(int width, int height) {
    if (framebuffer_ != 0 && width == targetWidth_ && height == targetHeight_) {
        return;
    }
    ReleaseTarget();
    glGenTextures(1, &colorTexture_);
    glBindTexture(GL_TEXTURE_2D, colorTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamped because linear filtering at the border would otherwise blend in pixels from the
    // opposite edge when the scene is enlarged.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &depthBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        ReleaseTarget();
        throw RenderError("scene renderer: the " + std::to_string(width) + " x " +
                          std::to_string(height) + " scene buffer is not complete (status " +
                          std::to_string(status) + ")");
    }
    // Recorded only on success, so a failed size is not mistaken for a usable target on the next
    // call.
    targetWidth_ = width;
    targetHeight_ = height;
}

// Values outside the range are pulled in: 0.1 becomes 0.25 and 2 becomes 1. The change takes
// effect at the next Render, whose EnsureTarget call sees the new size and rebuilds.
void GlesSceneRenderer::SetResolutionScale(float scale) {
    resolutionScale_ = std::clamp(scale, 0.25f, 1.0f);
}

// Built once and kept, since the map's size is a constant. Render needs it even for a view without
// shadows, because the scene shader's shadow sampler must have a texture bound.
void GlesSceneRenderer::EnsureShadowTarget() {
    if (shadowFramebuffer_ != 0) {
        return;
    }
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Compared as it is sampled; linear filtering blends the four nearest comparisons, which
    // softens the edges for free where the driver does it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // sampler2DShadow needs the compare mode. A comparison gives 1, lit, when the fragment is no
    // farther from the light than the stored depth: against a stored 0.40, a fragment at 0.40 is
    // lit and one at 0.55 is shaded.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &shadowFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // There is no colour attachment, so drawing and reading colour are both switched off for this
    // framebuffer. The setting belongs to the framebuffer and does not touch the others.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &shadowFramebuffer_);
        glDeleteTextures(1, &shadowTexture_);
        // Zeroed so that the destructor skips the deleted names and the next Render tries again.
        shadowFramebuffer_ = shadowTexture_ = 0;
        throw RenderError("scene renderer: the shadow map is not complete (status " +
                          std::to_string(status) + ")");
    }
}

// Leaves batches_ and the instance buffer ready for both the shadow and the scene pass. If draws 0
// and 2 use mesh 5 and draw 1 uses mesh 2, all else alike, order_ becomes 1, 0, 2, with one batch
// at first 0 of count 1 and one at first 1 of count 2.
void GlesSceneRenderer::BuildBatches(std::span<const scene::SceneDraw> draws) {
    // Draws of one mesh with one texture (and alike in casting shadows) become one instanced
    // draw call: a battle's figures are many placed boxes. The order among opaque,
    // depth-tested draws does not change the picture.
    order_.clear();
    for (std::uint32_t i = 0; i < draws.size(); ++i) {
        // Draws of unknown meshes are dropped here, which is why the mesh lookup further down can
        // use its result unchecked.
        if (meshes_.count(draws[i].mesh.value) != 0) {
            order_.push_back(i);
        }
    }
    const auto key = [&draws](std::uint32_t i) {
        const scene::SceneDraw& d = draws[i];
        // castsShadow is negated because false sorts before true: casters come first, then meshes,
        // then textures within a mesh.
        return std::tuple(!d.material.castsShadow, d.mesh.value, d.material.texture.value);
    };
    // The draw's own place breaks ties, so the order is the same every frame (and a stable
    // sort's buffer is not needed).
    std::sort(order_.begin(), order_.end(), [&key](std::uint32_t a, std::uint32_t b) {
        const auto ka = key(a);
        const auto kb = key(b);
        return ka != kb ? ka < kb : a < b;
    });
    instances_.clear();
    batches_.clear();
    for (std::size_t at = 0; at < order_.size(); ++at) {
        const scene::SceneDraw& draw = draws[order_[at]];
        // A new batch opens where the key differs from the previous draw's. As one instance is
        // appended for each entry of order_, the position here is also the instance's place in the
        // buffer, and so the batch's first.
        if (at == 0 || key(order_[at]) != key(order_[at - 1])) {
            GLuint texture = whiteTexture_;
            if (draw.material.texture.valid()) {
                auto it = textures_.find(draw.material.texture.value);
                // An id that is not in textures_ is drawn white instead of failing the frame.
                texture = it != textures_.end() ? it->second : whiteTexture_;
            }
            const Mesh& mesh = meshes_.find(draw.mesh.value)->second;
            batches_.push_back({mesh.vertexArray, mesh.indexCount, texture,
                                draw.material.castsShadow, static_cast<int>(at), 0});
        }
        ++batches_.back().count;
        AppendInstance(draw);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const auto bytes = static_cast<GLsizeiptr>(instances_.size() * sizeof(float));
    // Fresh storage each frame, so this frame never waits for the last one's draws.
    glBufferData(GL_ARRAY_BUFFER, std::max<GLsizeiptr>(bytes, 4), nullptr, GL_STREAM_DRAW);
    // With nothing to draw, the buffer keeps its minimum of 4 bytes and is not written.
    if (bytes > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances_.data());
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Appends exactly kInstanceFloats floats in the order DrawBatch expects: 16 of the model, 9 of the
// normal matrix, 4 of the tint and 1 emissive. A value added or moved here shifts the offsets
// there and the locations in the shaders.
void GlesSceneRenderer::AppendInstance(const scene::SceneDraw& draw) {
    const auto& a = draw.model;
    instances_.insert(instances_.end(), a.m.begin(), a.m.end());
    // Normals go through the inverse transpose of the model's upper 3 x 3 (its cofactors;
    // the scale of the result does not matter as the shader normalises).
    const float c00 = a.at(1, 1) * a.at(2, 2) - a.at(1, 2) * a.at(2, 1);
    const float c01 = a.at(1, 2) * a.at(2, 0) - a.at(1, 0) * a.at(2, 2);
    const float c02 = a.at(1, 0) * a.at(2, 1) - a.at(1, 1) * a.at(2, 0);
    const float c10 = a.at(0, 2) * a.at(2, 1) - a.at(0, 1) * a.at(2, 2);
    const float c11 = a.at(0, 0) * a.at(2, 2) - a.at(0, 2) * a.at(2, 0);
    const float c12 = a.at(0, 1) * a.at(2, 0) - a.at(0, 0) * a.at(2, 1);
    const float c20 = a.at(0, 1) * a.at(1, 2) - a.at(0, 2) * a.at(1, 1);
    const float c21 = a.at(0, 2) * a.at(1, 0) - a.at(0, 0) * a.at(1, 2);
    const float c22 = a.at(0, 0) * a.at(1, 1) - a.at(0, 1) * a.at(1, 0);
    // Column-major: column j holds row entries (cofactor row i, column j) of the matrix.
    // Scaled to at most 1: a large box's cofactors (a 40 m floor's are 1600) overflow the
    // half floats a driver may use for mediump, and its normals would come out zero.
    float normal[9] = {c00, c10, c20, c01, c11, c21, c02, c12, c22};
    // A box scaled by 40, 1, 40 has the diagonal cofactors 40, 1600 and 40, which become 0.025, 1
    // and 0.025. Dividing all nine by the same number keeps the direction of the resulting
    // normals.
    float largest = 0.0f;
    for (float c : normal) {
        largest = std::max(largest, std::abs(c));
    }
    for (float c : normal) {
        // The cofactors are all zero when the model squashes the mesh to a line or a point; they
        // are then passed on as they are to avoid dividing by zero.
        instances_.push_back(largest > 0.0f ? c / largest : c);
    }
    const engine::Color& tint = draw.material.tint;
    instances_.insert(instances_.end(), {tint.r, tint.g, tint.b, tint.a, draw.material.emissive});
}

// Draws one batch with whatever program is in use, so both passes share it. ES 3.0 has no base
// instance parameter, so the batch's start goes into the attribute pointers, which are set again
// for each call.
void GlesSceneRenderer::DrawBatch(const Batch& batch) {
    glBindVertexArray(batch.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Gives the byte offset of a float within the batch's first instance. For a batch with first
    // 2, the model starts at 2 * 30 * 4 = 240 and the tint, 25 floats in, at 340.
    const auto at = [&batch](int floats) {
        return reinterpret_cast<const void*>(
            static_cast<std::uintptr_t>((batch.first * kInstanceFloats + floats) * sizeof(float)));
    };
    constexpr GLsizei stride = kInstanceFloats * sizeof(float);
    for (GLuint column = 0; column < 4; ++column) {
        glVertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, stride,
                              at(static_cast<int>(column) * 4));
    }
    for (GLuint column = 0; column < 3; ++column) {
        glVertexAttribPointer(8 + column, 3, GL_FLOAT, GL_FALSE, stride,
                              at(16 + static_cast<int>(column) * 3));
    }
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, at(25));
    glVertexAttribPointer(12, 1, GL_FLOAT, GL_FALSE, stride, at(29));
    // The attribute pointers have already captured the instance buffer, so unbinding it here does
    // not affect the draw.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The null pointer is offset 0 in the index buffer held by the vertex array.
    glDrawElementsInstanced(GL_TRIANGLES, batch.indexCount, GL_UNSIGNED_INT, nullptr, batch.count);
}

// Needs the batches and the filled instance buffer from BuildBatches. Leaves the shadow
// framebuffer and its viewport in place, so the caller has to set its own before drawing on.
int GlesSceneRenderer::RenderShadows(const scene::Matrix4& lightViewProjection) {
    EnsureShadowTarget();
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // glClear obeys the depth mask, so with writes left off by earlier drawing the old depths
    // would survive the clear.
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Pushed back a little, so a lit face does not shade itself.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(shadowProgram_);
    glUniformMatrix4fv(shadowUniforms_.lightViewProjection, 1, GL_FALSE,
                       lightViewProjection.m.data());
    int drawCalls = 0;
    for (const Batch& batch : batches_) {
        if (batch.castsShadow) {
            DrawBatch(batch);
            ++drawCalls;
        }
    }
    glBindVertexArray(0);
    // Left on, the offset would also shift the depths of the scene pass that follows.
    glDisable(GL_POLYGON_OFFSET_FILL);
    return drawCalls;
}

// Expects the UI to be in the default framebuffer already, as its alpha decides where the scene
// shows. Returns the number of draw calls, counting the shadow pass and the final composition, or
// 0 without drawing for an empty frame.
int GlesSceneRenderer::Render(int width, int height, const scene::SceneView& view,
                              std::span<const scene::SceneDraw> draws) {
    if (width <= 0 || height <= 0) {
        return 0;
    }
    // Rounded to the nearest pixel and kept at 1 or more, since a buffer cannot have a zero side.
    // At scale 0.5, a width of 1281 gives 641; at 0.25, a width of 1 rounds to 0 and is raised to
    // 1.
    const int sceneWidth = std::max(1, static_cast<int>(std::lround(width * resolutionScale_)));
    const int sceneHeight = std::max(1, static_cast<int>(std::lround(height * resolutionScale_)));
    EnsureTarget(sceneWidth, sceneHeight);
    EnsureShadowTarget();
    // A scissor rectangle left by earlier drawing would clip the clears as well as the draws of
    // both passes.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    // A reach of zero or less turns shadows off: no depth pass runs, and uShadows tells the shader
    // not to sample the map, so the default matrix has no effect on the picture.
    const bool shadows = view.shadowReach > 0.0f;
    const scene::Matrix4 lightViewProjection =
        shadows ? scene::ShadowViewProjection(view, kShadowMapSize) : scene::Matrix4{};
    BuildBatches(draws);
    int drawCalls = shadows ? RenderShadows(lightViewProjection) : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, sceneWidth, sceneHeight);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    // Faces are drawn from both sides: the world is mirrored into GL's eye space, and level
    // boxes may be entered by the camera near a wall.
    glDisable(GL_CULL_FACE);
    // Clearing to the fog colour lets distant geometry fade into the background without a visible
    // edge.
    glClearColor(view.fogColor.r, view.fogColor.g, view.fogColor.b, 1.0f);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glUseProgram(program_);
    const scene::Matrix4 viewProjection = view.projection * view.view;
    glUniformMatrix4fv(uniforms_.viewProjection, 1, GL_FALSE, viewProjection.m.data());
    glUniform3f(uniforms_.eye, view.eyePosition.x, view.eyePosition.y, view.eyePosition.z);
    // The shader uses the direction in a plain dot product, so its length would otherwise scale
    // the brightness.
    const engine::Vector3 light = view.lightDirection.normalized();
    glUniform3f(uniforms_.lightDirection, light.x, light.y, light.z);
    glUniform3f(uniforms_.lightColor, view.lightColor.r, view.lightColor.g, view.lightColor.b);
    glUniform3f(uniforms_.ambient, view.ambientColor.r, view.ambientColor.g, view.ambientColor.b);
    glUniform3f(uniforms_.fogColor, view.fogColor.r, view.fogColor.g, view.fogColor.b);
    // Keeps the range's length above zero, as the shader divides by it. With start and end both
    // 50, the end becomes 50.01 and the fog sets in almost at once.
    glUniform2f(uniforms_.fogRange, view.fogStart, std::max(view.fogEnd, view.fogStart + 0.01f));
    glUniform1i(uniforms_.texture, 0);
    glUniformMatrix4fv(uniforms_.lightViewProjection, 1, GL_FALSE, lightViewProjection.m.data());
    glUniform1i(uniforms_.shadowMap, 1);
    glUniform1f(uniforms_.shadows, shadows ? 1.0f : 0.0f);
    // Unit 1 holds the shadow map even without shadows: a shadow sampler must see a depth
    // texture that compares.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glActiveTexture(GL_TEXTURE0);

    // A value that matches no real texture name, so the first batch binds its own. Later binds are
    // skipped only when neighbouring batches share a texture.
    GLuint boundTexture = ~0u;
    for (const Batch& batch : batches_) {
        if (batch.texture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, batch.texture);
            boundTexture = batch.texture;
        }
        DrawBatch(batch);
        ++drawCalls;
    }
    glBindVertexArray(0);
    // The composing triangle has to reach the whole frame, whatever the default framebuffer's
    // depth buffer contains.
    glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Compose binds the scene texture to the active unit, and its sampler reads unit 0.
    glActiveTexture(GL_TEXTURE0);
    Compose(width, height);
    return drawCalls + 1;
}

// Works at the full frame size, though the scene texture may be smaller. On return the default
// framebuffer is bound and blending is still on with the function set here.
void GlesSceneRenderer::Compose(int width, int height) {
    // Under the UI: result = scene * (1 - frame alpha) + frame (the UI's colour is already
    // weighted by its alpha, as it was blended onto a transparent frame). The frame ends
    // opaque, so a compositing desktop does not show through the window.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glEnable(GL_BLEND);
    // A UI pixel of colour 0.2 and alpha 0.25 over a scene value of 0.4 gives 0.4 * 0.75 + 0.2 =
    // 0.5. The alpha channel has factors of its own: the scene's 1 replaces the frame's value.
    glBlendFuncSeparate(GL_ONE_MINUS_DST_ALPHA, GL_ONE, GL_ONE, GL_ZERO);
    glUseProgram(composeProgram_);
    glBindTexture(GL_TEXTURE_2D, colorTexture_);
    glBindVertexArray(emptyVertexArray_);
    // Vertices 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3), a triangle that contains the
    // whole viewport, with vUV running from 0 to 1 across the visible part. No attributes are
    // read, hence the empty vertex array.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

}  // namespace platform::render::gles
