#include "platform/render/RecordingRenderer.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "tests/render/FakeGlyphSource.h"

#include "platform/render/RenderError.h"

namespace recording_renderer_test {

namespace {

using namespace platform::render;
using platform::engine::Color;

PixelImage Solid(int w, int h) {
    PixelImage image;
    image.width = w;
    image.height = h;
    image.rgba.assign(static_cast<std::size_t>(w) * h * 4, 255);
    return image;
}

Quad QuadOf(TextureId texture, Rect rect) {
    Quad q;
    q.texture = texture;
    q.rect = rect;
    return q;
}

// One draw call per run of quads sharing clip and target, with up to eight textures in a run:
// pictures of several atlases and the glyph atlas interleave without breaking the batch.
TEST(DrawListBatching, DrawCallsBreakOnlyOnClipTargetOrANinthTexture) {
    RecordingRenderer renderer;
    std::vector<TextureId> textures;
    for (int i = 0; i < 9; ++i) {
        textures.push_back(renderer.CreateTexture(Solid(4, 4), "t"));
    }
    const RenderTargetId target = renderer.CreateRenderTarget(64, 64);
    struct Case {
        const char* name;
        void (*draw)(RecordingRenderer&, const std::vector<TextureId>&, RenderTargetId);
        int drawCalls;
    };
    const Case cases[] = {
        {"eight textures interleaved, plain colours between",
         [](RecordingRenderer& r, const std::vector<TextureId>& t, RenderTargetId) {
             for (int round = 0; round < 3; ++round) {
                 for (int i = 0; i < 8; ++i) {
                     r.DrawQuad(QuadOf(t[static_cast<std::size_t>(i)], {0, 0, 10, 10}));
                     r.DrawQuad(QuadOf({}, {0, 0, 10, 10}));
                 }
             }
         },
         1},
        {"a ninth texture",
         [](RecordingRenderer& r, const std::vector<TextureId>& t, RenderTargetId) {
             for (int i = 0; i < 9; ++i) {
                 r.DrawQuad(QuadOf(t[static_cast<std::size_t>(i)], {0, 0, 10, 10}));
             }
         },
         2},
        {"a clip and back",
         [](RecordingRenderer& r, const std::vector<TextureId>& t, RenderTargetId) {
             r.DrawQuad(QuadOf(t[0], {0, 0, 10, 10}));
             r.SetClip(Rect{0, 0, 50, 50});
             r.DrawQuad(QuadOf(t[0], {0, 0, 10, 10}));
             r.SetClip(Rect{0, 0, 50, 50});  // the same clip again changes nothing
             r.DrawQuad(QuadOf(t[0], {0, 0, 10, 10}));
             r.SetClip(std::nullopt);
             r.DrawQuad(QuadOf(t[0], {0, 0, 10, 10}));
         },
         3},
        {"into a target and back to the frame",
         [](RecordingRenderer& r, const std::vector<TextureId>& t, RenderTargetId target) {
             r.SetRenderTarget(target, Color::clear());
             r.DrawQuad(QuadOf(t[0], {0, 0, 10, 10}));
             r.SetRenderTarget({}, std::nullopt);
             r.DrawQuad(QuadOf(r.TargetTexture(target), {0, 0, 64, 64}));
         },
         2},
        {"outside the frame, outside the clip, transparent: nothing",
         [](RecordingRenderer& r, const std::vector<TextureId>& t, RenderTargetId) {
             r.DrawQuad(QuadOf(t[0], {-50, -50, 10, 10}));
             r.SetClip(Rect{100, 100, 10, 10});
             r.DrawQuad(QuadOf(t[0], {0, 0, 10, 10}));
             r.SetClip(std::nullopt);
             Quad q = QuadOf(t[0], {0, 0, 10, 10});
             q.color.a = 0.0f;
             r.DrawQuad(q);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer.BeginFrame(320, 200, Color::black());
        c.draw(renderer, textures, target);
        renderer.EndFrame();
        EXPECT_EQ(renderer.lastFrameStats().drawCalls, c.drawCalls);
    }
}

TEST(DrawListBatching, WithOneTextureSlotEachTextureChangeIsACall) {
    DrawList list;
    list.SetTextureSlots(1);
    list.BeginTarget({}, 100, 100, true, Color::black());
    for (std::uint32_t texture : {1u, 1u, 2u, 0u, 2u, 1u}) {
        list.AddQuad(QuadOf({texture}, {0, 0, 10, 10}), {});
    }
    // 1 1 | 2 (plain) 2 | 1: plain colours need no texture and stay in the run.
    EXPECT_EQ(list.DrawCallCount(), 3);
    EXPECT_EQ(list.quadCount(), 6);
}

TEST(RecordingRenderer, ViewMapsQuadsAndClipsToTargetPixels) {
    RecordingRenderer renderer;
    renderer.BeginFrame(2560, 1600, Color::black());
    renderer.SetView(Transform2D::Translation(0, 80) * Transform2D::Scale(2, 2));
    renderer.SetClip(Rect{10, 20, 100, 50});
    Quad q = QuadOf({}, {0, 0, 30, 40});
    q.transform = Transform2D::Translation(100, 10);
    renderer.DrawQuad(q);
    renderer.EndFrame();
    ASSERT_EQ(renderer.quads().size(), 1u);
    EXPECT_EQ(renderer.quads()[0].Bounds(), (Rect{200, 100, 60, 80}));
    ASSERT_TRUE(renderer.quads()[0].clip);
    EXPECT_EQ(*renderer.quads()[0].clip, (Rect{20, 120, 200, 100}));
    // The draw list holds the clip the GPU scissors with.
    const auto& commands = renderer.drawList().commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_TRUE(commands.back().clipped);
    EXPECT_EQ(commands.back().clip, (Rect{20, 120, 200, 100}));
}

TEST(RecordingRenderer, RefusesBadPicturesAndKeepsWhatItHad) {
    RecordingRenderer renderer;
    const TextureId kept = renderer.CreateTexture(Solid(2, 2), "kept");
    const std::vector<std::uint8_t> notPng = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
    std::vector<std::uint8_t> hugePng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13,
                                         'I',  'H', 'D', 'R', 0,    1,    0,    0,    0, 0, 0, 1};
    EXPECT_THROW(renderer.CreateTextureFromPng(notPng, "notpng"), RenderError);
    EXPECT_THROW(renderer.CreateTextureFromPng(hugePng, "huge"), RenderError);
    PixelImage wrongSize = Solid(4, 4);
    wrongSize.rgba.pop_back();
    EXPECT_THROW(renderer.CreateTexture(wrongSize, "short"), RenderError);
    EXPECT_THROW(renderer.UpdateTexture(kept, 1, 1, Solid(2, 2)), RenderError);
    EXPECT_THROW(renderer.CreateRenderTarget(0, 10), RenderError);
    EXPECT_EQ(renderer.textureCount(), 1);
    EXPECT_EQ(renderer.GetTextureSize(kept).width, 2);
    hugePng[17] = 0;  // 1 x 1
    hugePng[19] = 1;
    EXPECT_EQ(renderer.GetTextureSize(renderer.CreateTextureFromPng(hugePng, "ok")).width, 1);
}

TEST(RecordingRenderer, TextsRecordTheirGlyphsAndTheFaceOfEach) {
    rendertest::FakeGlyphSource fonts;
    RecordingRenderer renderer(&fonts);
    renderer.BeginFrame(1280, 720, Color::black());
    renderer.SetView(Transform2D::Scale(2, 2));
    TextRun run;
    run.text = "A\xe5\x9b\xbe";  // "A图"
    run.fontSize = 10.0f;
    run.width = 100.0f;
    run.height = 20.0f;
    run.transform = Transform2D::Translation(5, 5);
    renderer.DrawText(run);
    renderer.EndFrame();
    ASSERT_EQ(renderer.texts().size(), 1u);
    const auto& text = renderer.texts()[0];
    EXPECT_EQ(text.box, (Rect{10, 10, 200, 40}));
    ASSERT_EQ(text.glyphs.size(), 2u);
    EXPECT_EQ(text.glyphs[0].faceName, "Latin");
    EXPECT_EQ(text.glyphs[1].faceName, "CJK");
    // 20-pixel glyphs: 'A' advances 10 pixels, then the CJK glyph is 20 pixels wide.
    EXPECT_EQ(text.glyphs[1].box, (Rect{20, 10, 20, 20}));
}

}  // namespace

}  // namespace recording_renderer_test
