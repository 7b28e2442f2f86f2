/*
 * Checks what the recording renderer and its draw list make of quads and texts. Some tests go
 * through the renderer, setting view and clip inside a frame and reading the results after
 * EndFrame; others feed a DrawList directly, opening a target with BeginTarget before adding
 * quads. The renderer's recorded quads keep their full bounds, while cutting, batching and the
 * dropping of hidden quads show in the draw list's vertices, commands and counts.
 */
#include "platform/render/RecordingRenderer.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "tests/render/FakeGlyphSource.h"

#include "platform/render/RenderError.h"

namespace recording_renderer_test {

namespace {

using namespace platform::render;
using platform::engine::Color;

// The buffer holds exactly w x h x 4 bytes, as CreateTexture requires; the cast makes the whole
// product a size_t.
PixelImage Solid(int w, int h) {
    PixelImage image;
    image.width = w;
    image.height = h;
    image.rgba.assign(static_cast<std::size_t>(w) * h * 4, 255);
    return image;
}

// Transform, uv, colour and the opaque flag keep their defaults; an empty texture id makes a
// plain-colour quad.
Quad QuadOf(TextureId texture, Rect rect) {
    Quad q;
    q.texture = texture;
    q.rect = rect;
    return q;
}

// One draw call per run of quads sharing scissor and target, with up to eight textures in a
// run: pictures of several atlases and the glyph atlas interleave without breaking the batch,
// and clips cut upright quads without a scissor.
TEST(DrawListBatching, DrawCallsBreakOnlyOnAScissorTargetOrANinthTexture) {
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
             // 48 quads over eight textures. The plain ones must take no slot: with all eight in
             // use, one more would force a second call.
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
             // The 10 x 10 quad lies wholly inside this clip, so there is nothing to cut and no
             // reason for a scissor.
             r.SetClip(Rect{0, 0, 50, 50});
             r.DrawQuad(QuadOf(t[0], {0, 0, 10, 10}));
             r.SetClip(Rect{0, 0, 50, 50});  // the same clip again changes nothing
             r.DrawQuad(QuadOf(t[0], {0, 0, 10, 10}));
             r.SetClip(std::nullopt);
             r.DrawQuad(QuadOf(t[0], {0, 0, 10, 10}));
         },
         1},
        {"a turned quad across a clip needs a scissor, one inside it does not",
         [](RecordingRenderer& r, const std::vector<TextureId>& t, RenderTargetId) {
             r.DrawQuad(QuadOf(t[0], {0, 0, 10, 10}));
             r.SetClip(Rect{0, 0, 50, 50});
             // The 60-long edge starts at (20, 20), and the clip's farthest corner is only about
             // 42 away, so the quad crosses the clip at whatever angle. An upright cut cannot
             // follow that, so the scissor opens the second call.
             Quad turned = QuadOf(t[0], {0, 0, 60, 10});
             turned.transform = Transform2D::Translation(20, 20) * Transform2D::Rotation(30);
             r.DrawQuad(turned);
             r.DrawQuad(turned);  // the same scissor: the same call
             // At 5 x 5 it stays within about 7 of (20, 20), inside the clip, and shares the third
             // call with the upright quad below.
             turned.rect = {0, 0, 5, 5};
             r.DrawQuad(turned);
             r.SetClip(std::nullopt);
             r.DrawQuad(QuadOf(t[0], {0, 0, 10, 10}));
         },
         3},
        {"into a target and back to the frame",
         [](RecordingRenderer& r, const std::vector<TextureId>& t, RenderTargetId target) {
             r.SetRenderTarget(target, Color::clear());
             r.DrawQuad(QuadOf(t[0], {0, 0, 10, 10}));
             // The empty id selects the frame again and nullopt passes no clear colour. Each of
             // the two targets gets one call.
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
        // One renderer serves all the cases; a frame for each keeps the count read after EndFrame
        // to that case alone.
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
    // The quads lie on top of each other, but none covers the 100 x 100 target, so none is
    // dropped.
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
    // The quad's own transform puts it at (100, 10); the view doubles that to (200, 20), then
    // moves it down 80 to (200, 100). The record holds the uncut rectangle, with the clip beside
    // it.
    EXPECT_EQ(renderer.quads()[0].Bounds(), (Rect{200, 100, 60, 80}));
    ASSERT_TRUE(renderer.quads()[0].clip);
    EXPECT_EQ(*renderer.quads()[0].clip, (Rect{20, 120, 200, 100}));
    // The draw list cuts the quad at the clip itself (its top quarter goes, and that part of
    // the picture with it), so no scissor is needed.
    const auto& commands = renderer.drawList().commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_FALSE(commands.back().clipped);
    // The quad starts at y 100 and the clip at 120, so 20 of 80 pixels go and v starts at 20 / 80
    // = 0.25. The bottom at 180 is within the clip and keeps v = 1.
    const auto& v = renderer.drawList().vertices();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0].y, 120.0f);
    EXPECT_FLOAT_EQ(v[2].y, 180.0f);
    EXPECT_FLOAT_EQ(v[0].v, 0.25f);
    EXPECT_FLOAT_EQ(v[2].v, 1.0f);
}

// Cut quads show the part of the picture under what is left of them, flipped pictures too.
TEST(DrawListBatching, ClipsCutUprightQuadsAndTheirPictureAlike) {
    struct Case {
        const char* name;
        Transform2D transform;
        Rect uv;
        Rect expectedBox;  // target pixels
        float u0, u1;      // u at the left and right edge left
    };
    // Keeps x 10 to 30. The unscaled 40-wide quad loses a quarter at each side, so u runs from 10
    // / 40 to 30 / 40, and backwards when mirrored. With uv starting at 0.5 and a width of -0.5,
    // the left edge has u = 0.5 - 0.5 x 0.25 = 0.375. Halved in width, the quad spans 0 to 20 and
    // keeps its right half.
    const Rect clip{10, 0, 20, 100};
    const Case cases[] = {
        {"cut on both sides",
         Transform2D::Translation(0, 0),
         {0, 0, 1, 1},
         {10, 0, 20, 10},
         0.25f,
         0.75f},
        {"mirrored by the transform",
         Transform2D::Translation(40, 0) * Transform2D::Scale(-1, 1),
         {0, 0, 1, 1},
         {10, 0, 20, 10},
         0.75f,
         0.25f},
        {"a flipped part of an atlas",
         Transform2D::Translation(0, 0),
         {0.5f, 0, -0.5f, 1},
         {10, 0, 20, 10},
         0.375f,
         0.125f},
        {"scaled", Transform2D::Scale(0.5f, 1), {0, 0, 1, 1}, {10, 0, 10, 10}, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list;
        list.BeginTarget({}, 100, 100, false, Color::black());
        list.SetClip(true, clip);
        Quad q = QuadOf({1}, {0, 0, 40, 10});
        q.uv = c.uv;
        list.AddQuad(q, c.transform);
        ASSERT_EQ(list.vertices().size(), 4u);
        const auto& v = list.vertices();
        // Vertices 0 and 1 are the ends of one horizontal edge. Mirroring swaps which is on the
        // left, so they are told apart by x, not by index.
        const float left = std::min(v[0].x, v[1].x);
        const float right = std::max(v[0].x, v[1].x);
        EXPECT_FLOAT_EQ(left, c.expectedBox.x);
        EXPECT_FLOAT_EQ(right, c.expectedBox.right());
        const auto& atLeft = v[0].x < v[1].x ? v[0] : v[1];
        const auto& atRight = v[0].x < v[1].x ? v[1] : v[0];
        EXPECT_FLOAT_EQ(atLeft.u, c.u0);
        EXPECT_FLOAT_EQ(atRight.u, c.u1);
        EXPECT_FALSE(list.commands().back().clipped);
    }
}

// The texture made first is the witness: after all the refusals the count is still 1 and its width
// still 2.
TEST(RecordingRenderer, RefusesBadPicturesAndKeepsWhatItHad) {
    RecordingRenderer renderer;
    const TextureId kept = renderer.CreateTexture(Solid(2, 2), "kept");
    const std::vector<std::uint8_t> notPng = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
    std::vector<std::uint8_t> hugePng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13,
                                         'I',  'H', 'D', 'R', 0,    1,    0,    0,    0, 0, 0, 1};
    EXPECT_THROW(renderer.CreateTextureFromPng(notPng, "notpng"), RenderError);
    EXPECT_THROW(renderer.CreateTextureFromPng(hugePng, "huge"), RenderError);
    // A 4 x 4 picture needs 64 bytes; this one is left with 63.
    PixelImage wrongSize = Solid(4, 4);
    wrongSize.rgba.pop_back();
    EXPECT_THROW(renderer.CreateTexture(wrongSize, "short"), RenderError);
    // A 2 x 2 patch at (1, 1) would reach to 3 in a texture 2 wide and high.
    EXPECT_THROW(renderer.UpdateTexture(kept, 1, 1, Solid(2, 2)), RenderError);
    EXPECT_THROW(renderer.CreateRenderTarget(0, 10), RenderError);
    EXPECT_EQ(renderer.textureCount(), 1);
    EXPECT_EQ(renderer.GetTextureSize(kept).width, 2);
    // The same header passes once its width is small, so the refusal above was about size, not
    // form.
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
    // The run's (5, 5) and 100 x 20 are doubled by the view; the font size doubles too, from 10 to
    // 20 pixels.
    EXPECT_EQ(text.box, (Rect{10, 10, 200, 40}));
    ASSERT_EQ(text.glyphs.size(), 2u);
    EXPECT_EQ(text.glyphs[0].faceName, "Latin");
    EXPECT_EQ(text.glyphs[1].faceName, "CJK");
    // 20-pixel glyphs: 'A' advances 10 pixels, then the CJK glyph is 20 pixels wide.
    EXPECT_EQ(text.glyphs[1].box, (Rect{20, 10, 20, 20}));
}

// An opaque quad over the whole target hides what was drawn into it before: that is not
// drawn. Anything less (a part of the target, a see-through quad, a clip) keeps it.
TEST(DrawListBatching, AnOpaqueQuadOverTheWholeTargetDropsWhatItHides) {
    struct Case {
        const char* name;
        Rect cover;
        bool opaque;
        float alpha;
        bool clipped;
        // Counts the cover itself: 1 when both quads beneath are dropped, 3 when they stay.
        int quadsLeft;
    };
    const Case cases[] = {
        {"opaque over all of it", {0, 0, 100, 100}, true, 1.0f, false, 1},
        {"larger than the target", {-10, -10, 120, 120}, true, 1.0f, false, 1},
        {"opaque over a part", {0, 0, 100, 99}, true, 1.0f, false, 3},
        {"a picture with transparent pixels", {0, 0, 100, 100}, false, 1.0f, false, 3},
        {"in a clip", {0, 0, 100, 100}, true, 1.0f, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list;
        list.BeginTarget({}, 100, 100, true, Color::black());
        list.AddQuad(QuadOf({1}, {0, 0, 50, 50}), {});
        list.AddQuad(QuadOf({2}, {50, 50, 50, 50}), {});
        // Set after the two quads, so it cuts the cover alone: the target's outer 10 pixels stay
        // uncovered and what was drawn there still shows.
        if (c.clipped) {
            list.SetClip(true, {10, 10, 80, 80});
        }
        Quad cover = QuadOf({3}, c.cover);
        cover.opaque = c.opaque;
        cover.color.a = c.alpha;
        list.AddQuad(cover, {});
        EXPECT_EQ(list.quadCount(), c.quadsLeft);
        // Dropping hidden quads must not take the command that carries the target's clear with
        // them.
        EXPECT_TRUE(list.commands().front().clear) << "the clear stays";
    }
    // Into a target: only what that target had goes; the frame keeps its own.
    DrawList list;
    list.BeginTarget({}, 100, 100, true, Color::black());
    list.AddQuad(QuadOf({1}, {0, 0, 50, 50}), {});
    list.BeginTarget({7}, 20, 20, true, Color::clear());
    list.AddQuad(QuadOf({2}, {0, 0, 5, 5}), {});
    Quad cover = QuadOf({3}, {0, 0, 20, 20});
    cover.opaque = true;
    list.AddQuad(cover, {});
    // The frame's quad and the cover are left; the 5 x 5 quad hidden in target 7 is gone.
    EXPECT_EQ(list.quadCount(), 2);
    EXPECT_EQ(list.TargetCount(), 2);
}

}  // namespace

}  // namespace recording_renderer_test
