#include "platform/render/ui/UIDrawPass.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/render/FakeGlyphSource.h"

#include "platform/assets/AssetStore.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/render/RecordingRenderer.h"
#include "platform/tween/TweenManager.h"
#include "platform/uikit/Component.h"
#include "platform/uikit/Graph.h"
#include "platform/uikit/Group.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/ImageLoader.h"
#include "platform/uikit/List.h"
#include "platform/uikit/Package.h"
#include "platform/uikit/Root.h"
#include "platform/uikit/Text.h"
#include "platform/uikit/TextInput.h"
#include "platform/uikit/Transition.h"

namespace ui_draw_pass_test {

namespace {

using namespace platform::render;
using namespace platform::uikit;
using platform::engine::Color;
namespace fs = std::filesystem;

constexpr const char* kAtlasAddress = "Assets/FGUI/Res/RenderTest_atlas0.png";

// The start of a PNG file: signature and header (the recording renderer reads no further).
std::string PngHeader(int width, int height) {
    std::string bytes = "\x89PNG\r\n\x1a\n";
    bytes += std::string("\0\0\0\x0dIHDR", 8);
    for (int v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes += static_cast<char>((v >> shift) & 0xFF);
        }
    }
    bytes += std::string("\x08\x06\0\0\0", 5);
    return bytes;
}

// A package "RenderTest" with a 256 x 256 atlas on disk: "Tile" (32 x 32 at 64,32) and
// "Panel" (48 x 48 at 0,0, nine-slice borders of 12).
class UIDrawPassTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("ui_draw_pass_" + std::to_string(getpid()));
        fs::create_directories(folder_ / "Assets/FGUI/Res");
        platform::assets::AssetStore::SetRoot(folder_.string());
        Write(kAtlasAddress, PngHeader(256, 256));

        PackageData data;
        data.id = "rtest001";
        data.name = "RenderTest";
        ItemData atlas;
        atlas.id = "atlas0";
        atlas.name = "atlas0";
        atlas.type = ItemType::Atlas;
        atlas.file = "atlas0.png";
        atlas.width = 256;
        atlas.height = 256;
        ItemData tile;
        tile.id = "tile";
        tile.name = "Tile";
        tile.type = ItemType::Image;
        tile.atlas = "atlas0";
        tile.regionX = 64;
        tile.regionY = 32;
        tile.width = 32;
        tile.height = 32;
        ItemData panel = tile;
        panel.id = "panel";
        panel.name = "Panel";
        panel.regionX = 0;
        panel.regionY = 0;
        panel.width = 48;
        panel.height = 48;
        panel.scale9 = {12, 12, 12, 12};
        // A button whose "title" part is laid out in the middle of its box.
        ItemData button;
        button.id = "okbutton";
        button.name = "OkButton";
        button.type = ItemType::Component;
        button.extension = ElementKind::Button;
        button.width = 200;
        button.height = 60;
        PartData title;
        title.id = "n0";
        title.name = "title";
        title.kind = ElementKind::Text;
        title.width = 200;
        title.height = 60;
        title.text = "OK";
        title.fontSize = 20;
        title.align = AlignType::Center;
        title.verticalAlign = VertAlignType::Middle;
        // A note the package puts at the bottom right of the button.
        PartData note = title;
        note.id = "n1";
        note.name = "note";
        note.text = "x2";
        note.align = AlignType::Right;
        note.verticalAlign = VertAlignType::Bottom;
        button.parts = {title, note};
        // Four frames of 32 x 32 side by side from (0, 64), and a component that shows them.
        ItemData clip = tile;
        clip.id = "spark";
        clip.name = "Spark";
        clip.type = ItemType::MovieClip;
        clip.regionX = 0;
        clip.regionY = 64;
        clip.frameCount = 4;
        clip.interval = 0.1f;
        ItemData sparkle;
        sparkle.id = "sparkle";
        sparkle.name = "Sparkle";
        sparkle.type = ItemType::Component;
        sparkle.width = 64;
        sparkle.height = 64;
        PartData frames;
        frames.id = "n0";
        frames.name = "frames";
        frames.kind = ElementKind::MovieClip;
        frames.width = 64;
        frames.height = 64;
        frames.url = "ui://rtest001spark";
        frames.playing = false;
        frames.frame = 2;
        sparkle.parts = {frames};
        data.items = {atlas, tile, panel, button, clip, sparkle};
        Package::AddTexture(kAtlasAddress, Texture::Make(kAtlasAddress, 256, 256));
        package_ = &Package::AddPackage("Assets/FGUI/Res/RenderTest", data);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    void Write(const std::string& relative, const std::string& bytes) {
        std::ofstream(folder_ / relative, std::ios::binary) << bytes;
    }
    std::shared_ptr<Image> PackageImage(const char* item, float x, float y, float w, float h) {
        auto image = std::make_shared<Image>();
        image->SetTexture(package_->ImageTexture(*package_->FindItem(item)));
        image->SetXY(x, y);
        image->SetSize(w, h);
        return image;
    }
    // Draws the root into a 1280 x 720 frame (or `viewport` of a larger one).
    void DrawFrame(Rect viewport = {0, 0, 1280, 720}) {
        renderer_.BeginFrame(static_cast<int>(viewport.right()),
                             static_cast<int>(viewport.bottom()), Color::black());
        pass_.Draw(Root::inst(), viewport);
        renderer_.EndFrame();
    }
    std::vector<RecordingRenderer::DrawnQuad> QuadsOf(TextureId texture) const {
        std::vector<RecordingRenderer::DrawnQuad> out;
        for (const auto& q : renderer_.quads()) {
            if (q.texture == texture) {
                out.push_back(q);
            }
        }
        return out;
    }
    TextureId AtlasTexture() const {
        for (const auto& q : renderer_.quads()) {
            const auto* info = renderer_.FindTexture(q.texture);
            if (info != nullptr && info->name == kAtlasAddress) {
                return q.texture;
            }
        }
        return {};
    }

    fs::path folder_;
    const Package* package_ = nullptr;
    rendertest::FakeGlyphSource fonts_;
    RecordingRenderer renderer_{&fonts_};
    ui::UIDrawPass pass_{renderer_};
};

void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
    EXPECT_NEAR(actual.width, expected.width, 0.01f);
    EXPECT_NEAR(actual.height, expected.height, 0.01f);
}

// What the toolkit says is visible is drawn at the rectangle hit testing uses (position and
// scale of every ancestor), with the package region of the atlas; what it hides is not drawn.
TEST_F(UIDrawPassTest, VisibleElementsAreDrawnAtTheirRectanglesAndHiddenOnesNot) {
    auto screen = std::make_shared<Component>();
    screen->SetXY(100, 50);
    screen->SetScale(2, 2);
    screen->SetAlpha(0.5f);
    Root::inst().AddChild(screen);
    auto shown = PackageImage("Tile", 10, 10, 40, 20);
    screen->AddChild(shown);
    auto hidden = PackageImage("Tile", 0, 0, 10, 10);
    hidden->SetVisible(false);
    screen->AddChild(hidden);
    auto group = std::make_shared<Group>();
    group->SetVisible(false);
    screen->AddChild(group);
    auto grouped = PackageImage("Tile", 0, 0, 10, 10);
    screen->AddChild(grouped);
    grouped->SetGroup(group.get());
    Controller* pages = screen->AddController("c1", {"a", "b"});
    auto geared = PackageImage("Tile", 0, 0, 10, 10);
    screen->AddChild(geared);
    geared->SetDisplayGear(pages, {1});

    DrawFrame();
    const TextureId atlas = AtlasTexture();
    ASSERT_TRUE(atlas.valid());
    const auto quads = QuadsOf(atlas);
    ASSERT_EQ(quads.size(), 1u);
    const platform::engine::Vector2 topLeft = shown->LocalToGlobal({0, 0});
    ExpectRect(quads[0].Bounds(), {topLeft.x, topLeft.y, 80, 40});
    ExpectRect(quads[0].uv, {64.0f / 256, 32.0f / 256, 32.0f / 256, 32.0f / 256});
    EXPECT_FLOAT_EQ(quads[0].color.a, 0.5f);

    // The gear's page shows it.
    pages->SetSelectedIndex(1);
    DrawFrame();
    EXPECT_EQ(QuadsOf(atlas).size(), 2u);
    // The atlas went up once for both frames.
    EXPECT_EQ(pass_.stats().texturesUploaded, 1);
}

// A window of another shape gets the stage letterboxed, scaled for its pixels; nothing spills
// onto the bars.
TEST_F(UIDrawPassTest, TheStageFitsTheViewportKeepingItsShape) {
    Root::inst().AddChild(PackageImage("Tile", 0, 0, 1280, 720));
    DrawFrame({0, 0, 2560, 1600});
    const auto quads = QuadsOf(AtlasTexture());
    ASSERT_EQ(quads.size(), 1u);
    ExpectRect(quads[0].Bounds(), {0, 80, 2560, 1440});
    ASSERT_TRUE(quads[0].clip);
    ExpectRect(*quads[0].clip, {0, 80, 2560, 1440});

    // Pixels map back to the stage through the same fit; the bars are off the stage.
    const Rect viewport{0, 0, 2560, 1600};
    const auto centre = ui::UIDrawPass::PixelToStage(1280, 720, viewport, 1280, 800);
    ASSERT_TRUE(centre);
    EXPECT_FLOAT_EQ(centre->x, 640);
    EXPECT_FLOAT_EQ(centre->y, 360);
    EXPECT_FALSE(ui::UIDrawPass::PixelToStage(1280, 720, viewport, 1280, 40));
    EXPECT_FALSE(ui::UIDrawPass::PixelToStage(1280, 720, viewport, 1280, 1590));
}

TEST_F(UIDrawPassTest, NineSliceKeepsCornersAndStretchesTheMiddle) {
    Root::inst().AddChild(PackageImage("Panel", 100, 100, 200, 80));
    // Smaller than both borders: the corners shrink alike and nothing is inverted.
    Root::inst().AddChild(PackageImage("Panel", 400, 100, 16, 80));
    DrawFrame();
    const auto quads = QuadsOf(AtlasTexture());
    ASSERT_EQ(quads.size(), 18u);
    ExpectRect(quads[0].Bounds(), {100, 100, 12, 12});
    ExpectRect(quads[0].uv, {0, 0, 12.0f / 256, 12.0f / 256});
    ExpectRect(quads[4].Bounds(), {112, 112, 176, 56});
    ExpectRect(quads[4].uv, {12.0f / 256, 12.0f / 256, 24.0f / 256, 24.0f / 256});
    ExpectRect(quads[8].Bounds(), {288, 168, 12, 12});
    ExpectRect(quads[9].Bounds(), {400, 100, 8, 12});
    EXPECT_NEAR(quads[10].Bounds().width, 0.0f, 0.01f);
}

// A list shows its items moved by its scroll and cut off at its frame, and a touch reaches
// the item drawn under it, not the one laid out there before scrolling.
TEST_F(UIDrawPassTest, ListsAreClippedToTheirFrameAndScrolled) {
    auto list = std::make_shared<List>();
    list->SetXY(200, 100);
    list->SetSize(300, 200);
    Root::inst().AddChild(list);
    std::vector<std::shared_ptr<Image>> items;
    for (int i = 0; i < 5; ++i) {
        items.push_back(PackageImage("Tile", 0, 0, 300, 100));
        list->AddChild(items.back());
    }
    list->SetScrollPosition(150);
    ASSERT_FLOAT_EQ(list->scrollPosition(), 150);

    DrawFrame();
    const auto quads = QuadsOf(AtlasTexture());
    ASSERT_EQ(quads.size(), 5u);
    for (std::size_t i = 0; i < quads.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectRect(quads[i].Bounds(), {200, 100 + 100.0f * i - 150, 300, 100});
        ASSERT_TRUE(quads[i].clip);
        ExpectRect(*quads[i].clip, {200, 100, 300, 200});
    }
    // Only what overlaps the frame reaches the GPU: items 1, 2 and 3.
    EXPECT_EQ(renderer_.lastFrameStats().quads, 3);

    EXPECT_EQ(Root::inst().HitTest(250, 160), items[2].get());
    EXPECT_EQ(Root::inst().HitTest(250, 110), items[1].get());
    // Item 4 lies at 350..450 on screen, below the frame: not reachable there.
    EXPECT_EQ(Root::inst().HitTest(250, 360), nullptr);
}

// Tweens and transitions set what the pass draws: a turning picture turns on screen about its
// centre, a scale transition grows it from its corner.
TEST_F(UIDrawPassTest, RotationAndScaleFromTweensReachTheDraw) {
    auto wheel = PackageImage("Tile", 100, 100, 200, 100);
    Root::inst().AddChild(wheel);
    platform::tween::TweenManager::To(0.0f, 90.0f, 1.0f,
                                      [w = wheel.get()](float angle) { w->SetRotation(angle); });
    platform::engine::FrameLoop::RunFor(1.0);
    ASSERT_NEAR(wheel->rotation(), 90.0f, 0.01f);
    DrawFrame();
    auto quads = QuadsOf(AtlasTexture());
    ASSERT_EQ(quads.size(), 1u);
    // A quarter turn clockwise about (200, 150): the top-left corner goes to the top-right.
    EXPECT_NEAR(quads[0].corners[0].x, 250.0f, 0.01f);
    EXPECT_NEAR(quads[0].corners[0].y, 50.0f, 0.01f);
    ExpectRect(quads[0].Bounds(), {150, 50, 100, 200});

    auto box = std::make_shared<Component>();
    Root::inst().AddChild(box);
    auto part = PackageImage("Tile", 20, 20, 50, 50);
    box->AddChild(part);
    Transition* grow = box->AddTransition("grow", 0.5f);
    TransitionItemData scale;
    scale.target = 0;
    scale.property = TransitionProperty::Scale;
    scale.duration = 0.5f;
    scale.startA = scale.startB = 1.0f;
    scale.endA = scale.endB = 2.0f;
    grow->AddItem(scale, part);
    grow->Play();
    platform::engine::FrameLoop::RunFor(1.0);
    DrawFrame();
    quads = QuadsOf(AtlasTexture());
    ASSERT_EQ(quads.size(), 2u);
    ExpectRect(quads[1].Bounds(), {20, 20, 100, 100});
}

// A picture that does not decode is reported once and drawn as nothing; the rest of the
// screen is drawn, frame after frame.
TEST_F(UIDrawPassTest, ABrokenPictureIsReportedOnceAndTheRestStillDraws) {
    Write("broken.png", "this is not a picture");
    auto loader = std::make_shared<ImageLoader>();
    loader->SetSize(64, 64);
    loader->SetTexture(Texture::Make("file:///" + (folder_ / "broken.png").string(), 64, 64));
    Root::inst().AddChild(loader);
    Root::inst().AddChild(PackageImage("Tile", 0, 0, 32, 32));
    platform::engine::LogCapture log;
    DrawFrame();
    DrawFrame();
    EXPECT_EQ(pass_.stats().texturesFailed, 1);
    EXPECT_EQ(log.Messages(platform::engine::LogLevel::Error).size(), 1u);
    EXPECT_TRUE(log.Contains(platform::engine::LogLevel::Error, "broken.png"));
    EXPECT_EQ(QuadsOf(AtlasTexture()).size(), 1u);
    EXPECT_EQ(renderer_.quads().size(), 1u);
}

TEST_F(UIDrawPassTest, MovieClipsShowTheirCurrentFrame) {
    auto sparkle = Package::CreateObject("RenderTest", "Sparkle");
    ASSERT_TRUE(sparkle);
    Root::inst().AddChild(sparkle);
    DrawFrame();
    auto quads = QuadsOf(AtlasTexture());
    ASSERT_EQ(quads.size(), 1u);
    ExpectRect(quads[0].Bounds(), {0, 0, 64, 64});
    ExpectRect(quads[0].uv, {64.0f / 256, 64.0f / 256, 32.0f / 256, 32.0f / 256});
}

TEST_F(UIDrawPassTest, LoadedPicturesFillTheLoader) {
    Write("icon.png", PngHeader(50, 50));
    auto loader = std::make_shared<ImageLoader>();
    loader->SetXY(10, 20);
    loader->SetSize(100, 80);
    loader->SetTexture(Texture::Make("file:///" + (folder_ / "icon.png").string(), 50, 50));
    Root::inst().AddChild(loader);
    DrawFrame();
    ASSERT_EQ(renderer_.quads().size(), 1u);
    ExpectRect(renderer_.quads()[0].Bounds(), {10, 20, 100, 80});
    ExpectRect(renderer_.quads()[0].uv, {0, 0, 1, 1});
}

TEST_F(UIDrawPassTest, TextsAndGraphsDrawInTheirBoxes) {
    auto title = std::make_shared<Text>();
    title->SetXY(100, 40);
    title->SetSize(300, 50);
    title->SetFontSize(20);
    title->SetColor(Color::red());
    title->SetAlign(AlignType::Center);
    title->SetText("\xe6\x8e\x92\xe8\xa1\x8c Top");  // "排行 Top"
    Root::inst().AddChild(title);
    auto input = std::make_shared<TextInput>();
    input->SetSize(200, 40);
    input->SetPromptText("name");
    Root::inst().AddChild(input);
    auto frame = std::make_shared<Graph>();
    frame->SetXY(500, 500);
    frame->SetSize(100, 60);
    frame->DrawRect(4, Color::white(), Color::blue());
    Root::inst().AddChild(frame);
    auto dot = std::make_shared<Graph>();
    dot->SetSize(30, 30);
    dot->DrawEllipse(Color::green());
    Root::inst().AddChild(dot);

    auto button = Package::CreateObject("RenderTest", "OkButton");
    ASSERT_TRUE(button);
    button->SetXY(600, 300);
    Root::inst().AddChild(button);

    DrawFrame();
    ASSERT_EQ(renderer_.texts().size(), 4u);
    const auto& drawn = renderer_.texts()[0];
    ExpectRect(drawn.box, {100, 40, 300, 50});
    EXPECT_EQ(drawn.align, TextAlign::Center);
    EXPECT_EQ(drawn.color, Color::red());
    ASSERT_EQ(drawn.glyphs.size(), 5u);
    EXPECT_EQ(drawn.glyphs[0].faceName, "CJK");
    EXPECT_EQ(drawn.glyphs[1].faceName, "CJK");
    EXPECT_EQ(drawn.glyphs[2].faceName, "Latin");
    // Two CJK characters of 20, a space and three Latin ones of 10: 80 wide, centred in 300.
    EXPECT_NEAR(drawn.glyphs[0].box.x, 100 + (300 - 80) / 2.0f, 0.01f);
    // The empty input shows its prompt, dimmed.
    EXPECT_EQ(renderer_.texts()[1].text, "name");
    EXPECT_FLOAT_EQ(renderer_.texts()[1].color.a, 0.5f);

    // Texts align as their package says: "OK" is 20 wide and 25 high, centred both ways in
    // 200 x 60; "x2" at the bottom right.
    const auto& ok = renderer_.texts()[2];
    EXPECT_EQ(ok.text, "OK");
    EXPECT_EQ(ok.align, TextAlign::Center);
    ASSERT_EQ(ok.glyphs.size(), 2u);
    EXPECT_NEAR(ok.glyphs[0].box.x, 600 + 90, 0.01f);
    EXPECT_NEAR(ok.glyphs[0].box.y, 300 + 17.5f, 0.01f);
    const auto& note = renderer_.texts()[3];
    EXPECT_EQ(note.text, "x2");
    EXPECT_EQ(note.align, TextAlign::Right);
    ASSERT_EQ(note.glyphs.size(), 2u);
    EXPECT_NEAR(note.glyphs[0].box.x, 600 + 200 - 20, 0.01f);
    EXPECT_NEAR(note.glyphs[0].box.y, 300 + 35.0f, 0.01f);

    // The rectangle: its fill inside the outline, then four edges.
    std::vector<Rect> plain;
    for (const auto& q : renderer_.quads()) {
        if (!q.texture.valid()) {
            plain.push_back(q.Bounds());
        }
    }
    ASSERT_EQ(plain.size(), 5u);
    ExpectRect(plain[0], {504, 504, 92, 52});
    ExpectRect(plain[1], {500, 500, 100, 4});
    // The ellipse is a generated disc texture stretched over the box.
    const auto& last = renderer_.quads().back();
    ASSERT_TRUE(last.texture.valid());
    EXPECT_EQ(renderer_.FindTexture(last.texture)->name, "ellipse");
    ExpectRect(last.Bounds(), {0, 0, 30, 30});
}

}  // namespace

}  // namespace ui_draw_pass_test
