#include "platform/render/gles/GlesSceneRenderer.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <GLES3/gl3.h>
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "battle/GameController.h"
#include "tests/battle/BattleTestSupport.h"

#include "platform/engine/BoxCollider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Process.h"
#include "platform/fpskit/EnemyAI.h"
#include "platform/fpskit/EnemyPool.h"
#include "platform/fpskit/FpsWorld.h"
#include "platform/render/RenderError.h"
#include "platform/render/gles/GlesRenderer.h"
#include "platform/render/scene/BattleScenePass.h"
#include "platform/render/scene/MeshBuilder.h"
#include "platform/render/scene/SceneLook.h"

namespace gles_scene_renderer_test {

namespace {

using namespace platform::render;
using platform::engine::Color;
using platform::engine::GameObject;
using platform::engine::Vector3;

constexpr int kWidth = 320;
constexpr int kHeight = 200;

struct Rgba {
    int r, g, b, a;
};

// A hidden window whose frame has alpha and depth, as the game's window asks for (CI: xvfb-run
// with Mesa's software rasterizer). No display is a failure: these tests exist to run there.
class GlesSceneRendererTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << "no display: " << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow("scene test", 0, 0, kWidth, kHeight,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        context_ = SDL_GL_CreateContext(window_);
        ASSERT_NE(context_, nullptr) << SDL_GetError();
    }
    static void TearDownTestSuite() {
        if (context_ != nullptr) {
            SDL_GL_DeleteContext(context_);
        }
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
        }
    }
    void SetUp() override {
        ASSERT_NE(context_, nullptr);
        ui_ = std::make_unique<gles::GlesRenderer>(nullptr);
        scene_ = std::make_unique<gles::GlesSceneRenderer>();
        // Pixels are checked where the camera projects them, one scene pixel to one frame
        // pixel unless a test says otherwise.
        scene_->SetResolutionScale(1.0f);
    }
    void TearDown() override {
        scene_.reset();
        ui_.reset();
    }
    Rgba Pixel(int x, int y) const {
        const PixelImage p = ui_->ReadFramePixels(x, y, 1, 1);
        return {p.rgba[0], p.rgba[1], p.rgba[2], p.rgba[3]};
    }
    // Where the camera at the eye (origin, 1.6 m up, looking along +Z with a vertical field
    // of view of 60 degrees) shows a world point: pixels from the top left.
    static std::pair<int, int> Project(const Vector3& p) {
        const float eyeY = 1.6f;
        const float f = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f);
        const float aspect = static_cast<float>(kWidth) / kHeight;
        const float ndcX = p.x / p.z * f / aspect;
        const float ndcY = (p.y - eyeY) / p.z * f;
        return {static_cast<int>((ndcX + 1.0f) * 0.5f * kWidth),
                static_cast<int>((1.0f - ndcY) * 0.5f * kHeight)};
    }

    // The frame as a PNG in the build folder, for a person to look at.
    void SaveFrame(const char* name) const {
        const PixelImage p = ui_->ReadFramePixels(0, 0, kWidth, kHeight);
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(p.rgba.data()), p.width,
                                               p.height, 32, p.width * 4, SDL_PIXELFORMAT_RGBA32);
        const std::string file = std::string(WAVESHOT_BINARY_DIR "/scene-") + name + ".png";
        IMG_SavePNG(s, file.c_str());
        SDL_FreeSurface(s);
    }
    // A camera at the eye (origin, 1.6 m up) looking along +Z.
    static scene::SceneView EyeView() {
        scene::SceneView view;
        view.eyePosition = {0, 1.6f, 0};
        view.view =
            scene::Matrix4::View(view.eyePosition, platform::engine::Quaternion::identity());
        view.projection =
            scene::Matrix4::Perspective(60.0f, static_cast<float>(kWidth) / kHeight, 0.3f, 200.0f);
        return view;
    }
    scene::MeshId UnitBox() {
        scene::MeshBuilder builder;
        builder.AddBox(scene::Matrix4::Identity(), Color::white());
        return scene_->CreateMesh(builder.Take(), "box");
    }
    void DrawSceneAlone(const std::function<void()>& draws, const scene::SceneView& view) {
        ui_->BeginFrame(kWidth, kHeight, Color::clear());
        ui_->EndFrame();
        scene_->BeginScene(kWidth, kHeight, view);
        draws();
        scene_->EndScene();
    }

    static inline SDL_Window* window_ = nullptr;
    static inline SDL_GLContext context_ = nullptr;
    std::unique_ptr<gles::GlesRenderer> ui_;
    std::unique_ptr<gles::GlesSceneRenderer> scene_;
};

// At the frame's own resolution and at half of it (filtered up), as a software rasterizer draws.
TEST_F(GlesSceneRendererTest, AnEnemyAheadIsDrawnWhereTheCameraProjectsItAndTheHudStaysOnTop) {
    for (const float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        platform::engine::Process::Reset();
        scene_->SetResolutionScale(scale);
        auto* world = GameObject::Create("FpsWorld")->AddComponent<platform::fpskit::FpsWorld>();
        platform::fpskit::FpsWorld::CreatePlayer({0, 0, 0});
        GameObject* floor = GameObject::Create("Floor");
        floor->transform().SetPosition({0, -0.1f, 0});
        floor->AddComponent<platform::engine::BoxCollider>(Vector3{80, 0.2f, 80});
        platform::fpskit::EnemyTemplate soldier;
        const Vector3 feet{1.5f, 0.0f, 8.0f};
        world->enemies->Spawn(soldier, feet);
        platform::engine::FrameLoop::Step(1);
        scene::BattleScenePass pass(*scene_);

        // The HUD: a magenta panel over the enemy's left leg only.
        const auto [legX, legY] = Project(feet + Vector3{-0.13f, 0.4f, 0.0f});
        ui_->BeginFrame(kWidth, kHeight, Color::clear());
        Quad panel;
        panel.rect = Rect{static_cast<float>(legX - 2), static_cast<float>(legY - 2), 5, 5};
        panel.color = Color{1.0f, 0.0f, 1.0f, 1.0f};
        ui_->DrawQuad(panel);
        ui_->EndFrame();
        ASSERT_TRUE(pass.Draw(kWidth, kHeight));

        const auto [headX, headY] = Project(feet + Vector3{0.0f, 1.65f, 0.0f});
        const auto [chestX, chestY] = Project(feet + Vector3{0.0f, 1.1f, 0.0f});
        const Rgba head = Pixel(headX, headY);
        const Rgba chest = Pixel(chestX, chestY);
        const Rgba leg = Pixel(legX, legY);
        const Rgba sky = Pixel(kWidth / 2, 2);
        const Rgba beside = Pixel(headX - 25, headY);  // sky behind, beside the head
        std::printf("head %d %d %d, chest %d %d %d, sky %d %d %d\n", head.r, head.g, head.b,
                    chest.r, chest.g, chest.b, sky.r, sky.g, sky.b);
        // Skin on the head, the green uniform on the chest, the fog's sky elsewhere.
        EXPECT_GT(head.r, head.g);
        EXPECT_GT(head.g, head.b);
        EXPECT_GT(chest.g, chest.r);
        EXPECT_GT(chest.g, chest.b);
        EXPECT_LT(chest.g, sky.g - 40);
        EXPECT_GT(sky.b, sky.r);
        EXPECT_NEAR(beside.r, sky.r, 8);
        EXPECT_NEAR(beside.b, sky.b, 8);
        // The HUD covers the scene where it is drawn.
        EXPECT_GE(leg.r, 250);
        EXPECT_LE(leg.g, 5);
        EXPECT_GE(leg.b, 250);
        EXPECT_EQ(head.a, 255) << "the frame ends opaque";
        EXPECT_EQ(scene_->lastSceneStats().culled, 0);
        // The floor's batch and the figure's parts (placed boxes of one mesh), each one
        // instanced call from the light and one from the eye, then the composition.
        EXPECT_GE(scene_->lastSceneStats().submitted, 6);
        EXPECT_EQ(scene_->lastSceneStats().drawCalls, 5);
    }
}

// A battle of the game's own content, seen by its player turned towards the first enemy placed:
// the level batch, the enemy and the weapon in hand are drawn together in one scene.
TEST_F(GlesSceneRendererTest, ABattleOfTheGameIsDrawnWithItsLevelEnemiesAndWeapon) {
    battletest::PrepareBattles();
    BattleRun::Setup setup;
    setup.map = "ChooseMapBtn1";
    setup.level = 3;
    ASSERT_TRUE(BattleRun::Enter(setup));
    platform::engine::FrameLoop::RunFor(4.0);
    scene::BattleScenePass pass(*scene_);
    const auto& enemies = GameController::instance->placedEnemies();
    ASSERT_FALSE(enemies.empty());
    platform::engine::Camera* camera = platform::engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    const Vector3 eye = camera->transform().position();
    const Vector3 chest = enemies.front()->transform().position() + Vector3{0, 1.1f, 0};
    camera->transform().SetRotation(platform::engine::Quaternion::LookRotation(chest - eye));

    ui_->BeginFrame(kWidth, kHeight, Color::clear());
    ui_->EndFrame();
    ASSERT_TRUE(pass.Draw(kWidth, kHeight));
    const scene::SceneStats& stats = scene_->lastSceneStats();
    SaveFrame("battle");
    EXPECT_TRUE(pass.levelMesh(scene::LevelSurface::Ground).valid());
    EXPECT_TRUE(pass.levelMesh(scene::LevelSurface::Wall).valid());
    EXPECT_GT(stats.drawCalls, 8) << "the level, the figure's parts and the weapon";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const Rgba centre = Pixel(kWidth / 2, kHeight / 2);
    const Rgba sky = Pixel(kWidth / 2, 1);
    const Rgba weapon = Pixel(kWidth * 3 / 4, kHeight * 9 / 10);
    // The sky is the map's fog colour (its own look's, or the default one).
    const auto* look = platform::engine::Object::FindObjectOfType<scene::SceneLook>();
    const Color fog = look != nullptr ? look->fogColor : scene::SceneView{}.fogColor;
    EXPECT_NEAR(sky.r, fog.r * 255.0f, 3);
    EXPECT_NEAR(sky.g, fog.g * 255.0f, 3);
    EXPECT_NEAR(sky.b, fog.b * 255.0f, 3);
    EXPECT_GT(std::abs(centre.r - sky.r) + std::abs(centre.g - sky.g) + std::abs(centre.b - sky.b),
              40)
        << "the enemy, not the sky, is in the middle";
    EXPECT_LT(weapon.r + weapon.g + weapon.b, 150) << "the dark weapon at the lower right";
}

// A box held up in a light from straight above shades the floor under it, and only there;
// without shadows the floor is lit the same everywhere.
TEST_F(GlesSceneRendererTest, ABoxShadesTheFloorBelowItFromTheLight) {
    const scene::MeshId box = UnitBox();
    scene::SceneView view = EyeView();
    view.lightDirection = {0.0f, -1.0f, 0.0f};
    const auto draws = [&] {
        scene_->DrawMesh(box, scene::Matrix4::TRS({0, -0.1f, 10}, {}, {40, 0.2f, 40}),
                         {Color{0.8f, 0.8f, 0.8f, 1.0f}});
        // The eye sees the floor under it: its line of sight passes below the box.
        scene_->DrawMesh(box, scene::Matrix4::TRS({0, 1.2f, 10}, {}, {1.2f, 0.6f, 1.2f}),
                         {Color{0.2f, 0.2f, 0.8f, 1.0f}});
    };
    const auto [underX, underY] = Project({0, 0, 10});
    const auto [besideX, besideY] = Project({2.5f, 0, 10});
    DrawSceneAlone(draws, view);
    SaveFrame("shadow");
    const Rgba under = Pixel(underX, underY);
    const Rgba beside = Pixel(besideX, besideY);
    EXPECT_LT(under.r, beside.r - 60) << "in the box's shadow";
    EXPECT_LT(under.b, under.r + 25) << "the grey floor, not the blue box";
    // Floor and box are one mesh placed twice: one instanced call from the light, one from the
    // eye, then the composition.
    EXPECT_EQ(scene_->lastSceneStats().drawCalls, 3);

    view.shadowReach = 0.0f;
    DrawSceneAlone(draws, view);
    EXPECT_NEAR(Pixel(underX, underY).r, Pixel(besideX, besideY).r, 4);
    EXPECT_EQ(scene_->lastSceneStats().drawCalls, 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// PNG bytes of a picture whose left half is red and right half blue.
std::vector<std::uint8_t> TwoColourPng(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    SDL_Rect right{w / 2, 0, w - w / 2, h};
    SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(w) * h * 8 + 1024);
    SDL_RWops* out = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
    IMG_SavePNG_RW(s, out, 0);
    bytes.resize(static_cast<std::size_t>(SDL_RWtell(out)));
    SDL_RWclose(out);
    SDL_FreeSurface(s);
    return bytes;
}

TEST_F(GlesSceneRendererTest, APngTextureCoversAFaceAndBadBytesAreRefusedWithTheirName) {
    const std::vector<std::uint8_t> png = TwoColourPng(32, 32);
    const TextureId texture = scene_->CreateTextureFromPng(png, "halves");
    const scene::MeshId box = UnitBox();
    scene::SceneView view = EyeView();
    view.shadowReach = 0.0f;
    view.ambientColor = {1, 1, 1, 1};
    view.lightColor = {0, 0, 0, 1};
    // A wall 2 m wide at eye height, 5 m ahead: its near face shows the picture once.
    DrawSceneAlone(
        [&] {
            scene_->DrawMesh(box, scene::Matrix4::TRS({0, 1.6f, 5}, {}, {2, 2, 0.2f}),
                             {Color::white(), texture});
        },
        view);
    const auto [leftX, leftY] = Project({-0.5f, 1.6f, 4.9f});
    const auto [rightX, rightY] = Project({0.5f, 1.6f, 4.9f});
    const Rgba left = Pixel(leftX, leftY);
    const Rgba right = Pixel(rightX, rightY);
    // The world's +X is the picture's left or right depending on the face; the halves differ.
    EXPECT_GT(std::abs(left.r - right.r), 200);
    EXPECT_GT(std::abs(left.b - right.b), 200);
    EXPECT_LT(left.g + right.g, 20);

    const std::vector<std::uint8_t> broken(png.begin(), png.begin() + 40);
    try {
        scene_->CreateTextureFromPng(broken, "Assets/Art/Textures/bad.png");
        ADD_FAILURE() << "a cut PNG was taken";
    } catch (const RenderError& e) {
        EXPECT_NE(std::string(e.what()).find("bad.png"), std::string::npos) << e.what();
    }
}

}  // namespace

}  // namespace gles_scene_renderer_test
