/*
 * Draws small scenes through the GLES renderer in a real OpenGL ES context and reads the frame
 * back to check colours, draw-call counts and texture bookkeeping. The window, context and fonts
 * are made once and shared, while each test gets a fresh renderer, so textures and pages do not
 * carry over. A test creates its textures, draws between BeginFrame and EndFrame, and then samples
 * pixels, with y counted downwards from the top. The last test goes one layer up and lets the UI
 * pass drive the same renderer.
 */
#include "platform/render/gles/GlesRenderer.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <GLES3/gl3.h>
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/assets/AssetStore.h"
#include "platform/render/RenderError.h"
#include "platform/render/ttf/FontSet.h"
#include "platform/render/ui/UIDrawPass.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Package.h"
#include "platform/uikit/Root.h"

namespace gles_renderer_test {

namespace {

using namespace platform::render;
using platform::engine::Color;
namespace fs = std::filesystem;

// The tests pass this size to BeginFrame as well, so without a view transform one unit is one
// pixel and sample points can be read straight off the rectangles.
constexpr int kWidth = 320;
constexpr int kHeight = 200;

struct Rgba {
    int r, g, b, a;
};

// A hidden window with an OpenGL ES 3 context under the display (CI: xvfb-run). No display is
// a failure, not a skip: these tests exist to run there.
class GlesRendererTest : public testing::Test {
protected:
    // A failed ASSERT returns from this function only and leaves context_ null, which is why SetUp
    // checks it again before a renderer is built.
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << "no display: " << SDL_GetError();
        // The attributes affect windows and contexts created after them, so they have to come
        // before SDL_CreateWindow.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        window_ = SDL_CreateWindow("render test", 0, 0, kWidth, kHeight,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        context_ = SDL_GL_CreateContext(window_);
        ASSERT_NE(context_, nullptr) << SDL_GetError();
        // glGetString needs a current context; SDL_GL_CreateContext has just made this one
        // current.
        std::printf("render tests: SDL video driver %s, %s\n", SDL_GetCurrentVideoDriver(),
                    reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        fonts_ = ttf::FontSet::FromSystem().release();
    }
    // Also runs when setup stopped early: delete accepts null, and the other two are checked. The
    // context goes before the window it was made for.
    static void TearDownTestSuite() {
        delete fonts_;
        if (context_ != nullptr) {
            SDL_GL_DeleteContext(context_);
        }
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
        }
        // SDL stays initialised: quitting unloads the GL driver, whose allocations would then
        // show as leaks of an unknown library.
    }
    void SetUp() override {
        ASSERT_NE(context_, nullptr);
        renderer_ = std::make_unique<gles::GlesRenderer>(fonts_);
    }
    // The renderer is destroyed per test, while the context and the fonts it was given still
    // exist.
    void TearDown() override { renderer_.reset(); }

    Rgba Pixel(int x, int y) const {
        const PixelImage p = renderer_->ReadFramePixels(x, y, 1, 1);
        return {p.rgba[0], p.rgba[1], p.rgba[2], p.rgba[3]};
    }
    // Allows a difference of 2 out of 255 per channel. Alpha is not compared, so the fourth number
    // of an expected colour has no effect.
    static void ExpectColor(Rgba actual, Rgba expected, const char* where) {
        SCOPED_TRACE(where);
        EXPECT_NEAR(actual.r, expected.r, 2);
        EXPECT_NEAR(actual.g, expected.g, 2);
        EXPECT_NEAR(actual.b, expected.b, 2);
    }

    // PNG bytes of a picture whose left half is red and right half blue.
    static std::vector<std::uint8_t> TwoColourPng(int w, int h) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
        // An odd column goes to the blue half: a width of 5 would give 2 red and 3 blue.
        SDL_Rect right{w / 2, 0, w - w / 2, h};
        SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 255, 255));
        // The memory stream cannot grow, so the buffer is made larger than the raw pixels: 64 x 32
        // gives 16384 + 1024 bytes for 8192 bytes of pixels.
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(w) * h * 8 + 1024);
        SDL_RWops* out = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
        // The 0 keeps the stream open after saving, because SDL_RWtell must still report how many
        // bytes were written; the vector is then cut to that length.
        IMG_SavePNG_RW(s, out, 0);
        bytes.resize(static_cast<std::size_t>(SDL_RWtell(out)));
        SDL_RWclose(out);
        SDL_FreeSurface(s);
        return bytes;
    }

    static SDL_Window* window_;
    static SDL_GLContext context_;
    static ttf::FontSet* fonts_;
    std::unique_ptr<gles::GlesRenderer> renderer_;
};
SDL_Window* GlesRendererTest::window_ = nullptr;
SDL_GLContext GlesRendererTest::context_ = nullptr;
ttf::FontSet* GlesRendererTest::fonts_ = nullptr;

TEST_F(GlesRendererTest, APngPictureIsDrawnAtItsRectangleAndClipped) {
    const auto png = TwoColourPng(64, 32);
    const TextureId texture = renderer_->CreateTextureFromPng(png, "two colours");
    EXPECT_EQ(renderer_->GetTextureSize(texture).width, 64);
    renderer_->BeginFrame(kWidth, kHeight, Color::white());
    // Drawn at twice the size in a view of scale 2: 40..200 x 20..100 on screen.
    renderer_->SetView(Transform2D::Scale(2, 2));
    Quad quad;
    quad.texture = texture;
    quad.rect = {20, 10, 80, 40};
    renderer_->DrawQuad(quad);
    // The same picture again, clipped to its left 10 units.
    renderer_->SetClip(Rect{20, 60, 10, 40});
    quad.rect = {20, 60, 80, 20};
    renderer_->DrawQuad(quad);
    renderer_->EndFrame();
    // The clip cuts the upright quad itself: no scissor, one call.
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 1);

    // The picture is 160 pixels wide on screen, so red turns to blue at x = 120. The sample at y =
    // 105 falls between the first quad's end at 100 and the second's start at 120.
    ExpectColor(Pixel(60, 60), {255, 0, 0, 255}, "left half");
    ExpectColor(Pixel(180, 60), {0, 0, 255, 255}, "right half");
    ExpectColor(Pixel(30, 60), {255, 255, 255, 255}, "left of the picture");
    ExpectColor(Pixel(60, 105), {255, 255, 255, 255}, "below the picture");
    ExpectColor(Pixel(50, 130), {255, 0, 0, 255}, "inside the clip");
    ExpectColor(Pixel(70, 130), {255, 255, 255, 255}, "cut off by the clip");
}

// Quads of several pictures in one draw call each sample their own picture: small pictures
// share a page, so they draw in one call on any device.
TEST_F(GlesRendererTest, EachQuadOfABatchSamplesItsOwnTexture) {
    const Rgba colours[] = {{255, 0, 0, 255},     {0, 255, 0, 255},   {0, 0, 255, 255},
                            {255, 255, 0, 255},   {0, 255, 255, 255}, {255, 0, 255, 255},
                            {128, 128, 128, 255}, {255, 128, 0, 255}};
    std::vector<TextureId> textures;
    for (const Rgba& c : colours) {
        PixelImage image;
        image.width = 2;
        image.height = 2;
        image.rgba.resize(16);
        for (std::size_t p = 0; p < image.rgba.size(); p += 4) {
            image.rgba[p] = static_cast<std::uint8_t>(c.r);
            image.rgba[p + 1] = static_cast<std::uint8_t>(c.g);
            image.rgba[p + 2] = static_cast<std::uint8_t>(c.b);
            image.rgba[p + 3] = 255;
        }
        textures.push_back(renderer_->CreateTexture(image, "solid"));
    }
    // Each textured quad is followed by a plain one, so a count of 8 puts 16 quads with
    // alternating sources into a single call.
    for (int count : {1, 2, 3, 5, 8}) {
        SCOPED_TRACE(count);
        renderer_->BeginFrame(kWidth, kHeight, Color::black());
        for (int i = 0; i < count; ++i) {
            Quad quad;
            quad.texture = textures[static_cast<std::size_t>(i)];
            quad.rect = {static_cast<float>(i * 30), 0, 30, 30};
            renderer_->DrawQuad(quad);
            // An empty texture id makes the quad a plain fill in its colour.
            quad.texture = {};
            quad.color = Color::white();
            quad.rect = {static_cast<float>(i * 30), 40, 30, 30};
            renderer_->DrawQuad(quad);
        }
        renderer_->EndFrame();
        EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 1);
        for (int i = 0; i < count; ++i) {
            // Samples the middle of each 30-unit cell; the eighth lies at x = 7 * 30 + 15 = 225.
            ExpectColor(Pixel(i * 30 + 15, 15), colours[i], "textured");
            ExpectColor(Pixel(i * 30 + 15, 55), {255, 255, 255, 255}, "plain colour");
        }
    }
}

// Pictures on one page: magnified far, a picture's edge still shows its own colour, not its
// neighbour's; an update (how the glyph atlas grows) lands in its picture, and a freed
// picture's place serves the next one.
TEST_F(GlesRendererTest, PicturesSharingAPageKeepTheirOwnEdgesAndUpdates) {
    const auto solid = [](int w, int h, Rgba c) {
        PixelImage image;
        image.width = w;
        image.height = h;
        image.rgba.resize(static_cast<std::size_t>(w) * h * 4);
        for (std::size_t p = 0; p < image.rgba.size(); p += 4) {
            image.rgba[p] = static_cast<std::uint8_t>(c.r);
            image.rgba[p + 1] = static_cast<std::uint8_t>(c.g);
            image.rgba[p + 2] = static_cast<std::uint8_t>(c.b);
            image.rgba[p + 3] = 255;
        }
        return image;
    };
    const TextureId red = renderer_->CreateTexture(solid(2, 2, {255, 0, 0, 255}), "red");
    const TextureId green = renderer_->CreateTexture(solid(2, 2, {0, 255, 0, 255}), "green");
    // Has the same size as blue, which is created right after this one is freed, so the vacated
    // place fits exactly. Black left behind would show up in the blue samples.
    const TextureId gone = renderer_->CreateTexture(solid(8, 8, {0, 0, 0, 255}), "gone");
    renderer_->DestroyTexture(gone);
    const TextureId blue = renderer_->CreateTexture(solid(8, 8, {0, 0, 255, 255}), "blue");
    // Replaces columns 4 to 7 over the full height. Drawn 80 wide at x = 200 they cover 240..280,
    // so 205 stays blue and 279 is the last yellow column.
    renderer_->UpdateTexture(blue, 4, 0, solid(4, 8, {255, 255, 0, 255}));
    EXPECT_EQ(renderer_->GetTextureSize(blue).width, 8);

    renderer_->BeginFrame(kWidth, kHeight, Color::black());
    Quad quad;
    // The std::pair in the first element fixes the list's type, which lets the second be plain
    // braces.
    for (const auto& [texture, x] : {std::pair{red, 0.0f}, {green, 100.0f}}) {
        quad.texture = texture;
        quad.rect = {x, 0, 80, 80};
        renderer_->DrawQuad(quad);
    }
    quad.texture = blue;
    quad.rect = {200, 0, 80, 80};
    renderer_->DrawQuad(quad);
    renderer_->EndFrame();
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 1);
    // 0 and 79 are the outermost pixels of an 80-pixel quad. The 2 x 2 pictures are magnified 40
    // times, so filtering across their border would show there.
    for (const auto& [x, y] : {std::pair{0, 0}, {79, 0}, {0, 79}, {79, 79}, {40, 40}}) {
        ExpectColor(Pixel(x, y), {255, 0, 0, 255}, "red, edge and middle");
        ExpectColor(Pixel(100 + x, y), {0, 255, 0, 255}, "green, edge and middle");
    }
    ExpectColor(Pixel(205, 40), {0, 0, 255, 255}, "blue, left of the update");
    ExpectColor(Pixel(279, 40), {255, 255, 0, 255}, "the update, at the picture's right edge");

    // A picture as large as a page takes one of its own; a call samples it and the first page,
    // with the two-texture variant a software rasterizer draws with.
    const TextureId large =
        renderer_->CreateTexture(solid(4090, 4090, {0, 255, 255, 255}), "large");
    const TextureId onSecondPage = renderer_->CreateTexture(solid(64, 64, {255, 0, 255, 255}), "m");
    renderer_->BeginFrame(kWidth, kHeight, Color::black());
    // The order large, small, large returns to the first texture: a batch that ended at each page
    // change would need three calls.
    for (const auto& [texture, x] :
         {std::pair{large, 0.0f}, {onSecondPage, 100.0f}, {large, 200.0f}}) {
        quad.texture = texture;
        quad.rect = {x, 100, 80, 80};
        renderer_->DrawQuad(quad);
    }
    renderer_->EndFrame();
    // The count of two also shows that the 64 x 64 picture did not open a third page.
    EXPECT_EQ(renderer_->pageCount(), 2);
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 1);
    ExpectColor(Pixel(40, 140), {0, 255, 255, 255}, "the large picture");
    ExpectColor(Pixel(140, 140), {255, 0, 255, 255}, "the picture on the second page");
    ExpectColor(Pixel(240, 140), {0, 255, 255, 255}, "the large picture again");
    renderer_->DestroyTexture(large);

    // What the pass needs to know to skip what an opaque picture hides.
    PixelImage holed = solid(4, 4, {255, 255, 255, 255});
    // Byte (1 * 4 + 3) * 4 + 3 = 31 is the alpha of that pixel.
    holed.rgba[(1 * 4 + 3) * 4 + 3] = 0;  // pixel (3, 1) is see-through
    const TextureId part = renderer_->CreateTexture(holed, "holed");
    // Regions are fractions of the picture: x, y, width, height. On 4 x 4 pixels the first covers
    // columns 0 to 2 and misses the hole, the second takes column 3 but rows 2 and 3, and the
    // fourth, columns 2 and 3 of row 1, hits it.
    EXPECT_TRUE(renderer_->IsOpaque(part, {0, 0, 0.75f, 1}));
    EXPECT_TRUE(renderer_->IsOpaque(part, {0.75f, 0.5f, 0.25f, 0.5f}));
    EXPECT_FALSE(renderer_->IsOpaque(part, {0, 0, 1, 1}));
    EXPECT_FALSE(renderer_->IsOpaque(part, {0.5f, 0.25f, 0.5f, 0.25f}));
    EXPECT_TRUE(renderer_->IsOpaque(red, {0, 0, 1, 1}));
    // The patch is itself opaque, yet the answer turns false. False therefore means "not known to
    // be opaque": a caller may skip hidden drawing on true, but cannot conclude from false that
    // something shows through.
    renderer_->UpdateTexture(red, 0, 0, solid(1, 1, {0, 0, 0, 255}));
    EXPECT_FALSE(renderer_->IsOpaque(red, {0, 0, 1, 1})) << "not known after an update";
}

TEST_F(GlesRendererTest, BrokenPngBytesAreRefusedAndNothingIsLost) {
    const TextureId kept = renderer_->CreateTextureFromPng(TwoColourPng(8, 8), "kept");
    // Begins like a PNG signature and then departs from it. The throw must leave earlier textures
    // usable, which the size query on kept checks afterwards.
    const std::vector<std::uint8_t> broken = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_THROW(renderer_->CreateTextureFromPng(broken, "broken"), RenderError);
    EXPECT_EQ(renderer_->GetTextureSize(kept).width, 8);
}

// A render target reads back upright when drawn into the frame.
TEST_F(GlesRendererTest, RenderTargetsDrawUpright) {
    const RenderTargetId target = renderer_->CreateRenderTarget(40, 40);
    renderer_->BeginFrame(kWidth, kHeight, Color::white());
    // From here quads land in the target, in its own 0..40 coordinates, until SetRenderTarget is
    // called with an empty id.
    renderer_->SetRenderTarget(target, Color::black());
    Quad top;
    top.rect = {0, 0, 40, 20};
    top.color = Color::red();
    renderer_->DrawQuad(top);
    top.rect = {0, 20, 40, 20};
    top.color = Color::green();
    renderer_->DrawQuad(top);
    // The switch back to the frame has to precede drawing with the target's texture: OpenGL leaves
    // sampling a texture that is being drawn into undefined.
    renderer_->SetRenderTarget({}, std::nullopt);
    Quad shown;
    shown.texture = renderer_->TargetTexture(target);
    shown.rect = {100, 100, 40, 40};
    renderer_->DrawQuad(shown);
    renderer_->EndFrame();
    // Shown at y 100..140, the halves meet at 120; a vertical flip would swap the two colours.
    ExpectColor(Pixel(120, 105), {255, 0, 0, 255}, "top half");
    ExpectColor(Pixel(120, 135), {0, 255, 0, 255}, "bottom half");
}

// Chinese and Japanese texts come out as real glyphs: ink inside the text box, a different
// shape for different characters, nothing outside.
TEST_F(GlesRendererTest, CjkTextDrawsRealGlyphs) {
    // Draws the text in a frame of its own and returns one flag per pixel, row by row. The text is
    // black on white, so the red channel alone tells ink from paper, with 128 as the dividing
    // value.
    const auto inkOf = [&](const char* text) {
        renderer_->BeginFrame(kWidth, kHeight, Color::white());
        TextRun run;
        run.text = text;
        run.fontSize = 64.0f;
        run.color = Color::black();
        run.width = 300.0f;
        run.height = 80.0f;
        run.transform = Transform2D::Translation(10, 10);
        renderer_->DrawText(run);
        renderer_->EndFrame();
        const PixelImage frame = renderer_->ReadFramePixels(0, 0, kWidth, kHeight);
        std::vector<bool> ink(static_cast<std::size_t>(kWidth) * kHeight);
        for (std::size_t i = 0; i < ink.size(); ++i) {
            ink[i] = frame.rgba[i * 4] < 128;
        }
        return ink;
    };
    // Counts ink in a rectangle whose right and bottom bounds are excluded, so kWidth and kHeight
    // cover the whole frame.
    const auto count = [](const std::vector<bool>& ink, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                n += ink[static_cast<std::size_t>(y) * kWidth + x] ? 1 : 0;
            }
        }
        return n;
    };
    const auto picture = inkOf("\xe5\x9b\xbe");  // 图
    const auto one = inkOf("\xe4\xb8\x80");      // 一
    const auto kana = inkOf("\xe3\x82\xa2");     // ア
    // The stats belong to the latest frame, the one with the kana.
    EXPECT_GT(renderer_->lastFrameStats().glyphs, 0);
    const int inked = count(picture, 0, 0, kWidth, kHeight);
    EXPECT_GT(inked, 300);
    // The run is placed at (10, 10), and the 80 x 90 box leaves slack around a 64-unit glyph. If
    // the whole frame holds no more ink than the box, none lies outside it.
    EXPECT_EQ(inked, count(picture, 10, 10, 10 + 80, 10 + 90)) << "ink outside the glyph's box";
    EXPECT_GT(inked, 2 * count(one, 0, 0, kWidth, kHeight));
    EXPECT_GT(count(kana, 0, 0, kWidth, kHeight), 100);
    EXPECT_NE(picture, kana);
}

// The UI draw pass through the GLES renderer: an image of a package shows its atlas region at
// the element's rectangle.
TEST_F(GlesRendererTest, UIImagesShowTheirAtlasRegionAtTheirRectangle) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const fs::path folder = fs::temp_directory_path() / ("gles_ui_" + std::to_string(getpid()));
    fs::create_directories(folder / "Assets/FGUI/Res");
    const auto png = TwoColourPng(64, 32);
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the renderer side asks for it.
    std::ofstream(folder / "Assets/FGUI/Res/GlTest_atlas0.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    platform::assets::AssetStore::SetRoot(folder.string());
    using namespace platform::uikit;
    PackageData data;
    data.id = "gltest01";
    data.name = "GlTest";
    ItemData atlas;
    atlas.id = "atlas0";
    atlas.name = "atlas0";
    atlas.type = ItemType::Atlas;
    atlas.file = "atlas0.png";
    atlas.width = 64;
    atlas.height = 32;
    ItemData blue;
    blue.id = "blue";
    blue.name = "Blue";
    blue.type = ItemType::Image;
    blue.atlas = "atlas0";
    // Columns 32..63 of the atlas are its blue half. If the region were ignored, the whole atlas
    // would be stretched over the element and the top-left sample would be red.
    blue.regionX = 32;
    blue.width = 32;
    blue.height = 32;
    data.items = {atlas, blue};
    // The same string names the file under the asset root and the registered texture; it is the
    // package path, an underscore and the atlas item's file, so these have to change together.
    const std::string address = "Assets/FGUI/Res/GlTest_atlas0.png";
    Package::AddTexture(address, Texture::Make(address, 64, 32));
    const Package& package = Package::AddPackage("Assets/FGUI/Res/GlTest", data);
    auto image = std::make_shared<Image>();
    // The lookup uses the item's name "Blue", not its id "blue".
    image->SetTexture(package.ImageTexture(*package.FindItem("Blue")));
    image->SetXY(320, 180);
    image->SetSize(640, 360);
    Root::inst().AddChild(image);

    ui::UIDrawPass pass(*renderer_);
    renderer_->BeginFrame(kWidth, kHeight, Color::white());
    // The 1280 x 720 stage into 320 x 200: scale 0.25, bars of 10 above and below.
    pass.Draw(Root::inst(), {0, 0, kWidth, kHeight});
    renderer_->EndFrame();
    // The image covers 320..960 x 180..540 on the stage, which becomes 80..240 x 55..145 on screen
    // once the bar of 10 is added to y. The next two samples lie 2 pixels inside the corner and 2
    // pixels outside the left edge.
    ExpectColor(Pixel(160, 100), {0, 0, 255, 255}, "the image's centre");
    ExpectColor(Pixel(82, 57), {0, 0, 255, 255}, "inside its top-left corner");
    ExpectColor(Pixel(78, 100), {255, 255, 255, 255}, "left of it");
    EXPECT_EQ(pass.stats().texturesFailed, 0);
    std::error_code ignored;
    // The error_code overload reports a failed cleanup without throwing, so leftover files do not
    // fail the test.
    fs::remove_all(folder, ignored);
}

}  // namespace

}  // namespace gles_renderer_test
