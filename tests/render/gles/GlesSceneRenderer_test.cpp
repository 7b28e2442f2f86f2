#include "platform/render/gles/GlesSceneRenderer.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include <GLES3/gl3.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include "battle/GameController.h"
#include "tests/battle/BattleTestSupport.h"

#include "platform/engine/BoxCollider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/fpskit/EnemyAI.h"
#include "platform/fpskit/EnemyPool.h"
#include "platform/fpskit/FpsWorld.h"
#include "platform/render/gles/GlesRenderer.h"
#include "platform/render/scene/BattleScenePass.h"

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

    static inline SDL_Window* window_ = nullptr;
    static inline SDL_GLContext context_ = nullptr;
    std::unique_ptr<gles::GlesRenderer> ui_;
    std::unique_ptr<gles::GlesSceneRenderer> scene_;
};

TEST_F(GlesSceneRendererTest, AnEnemyAheadIsDrawnWhereTheCameraProjectsItAndTheHudStaysOnTop) {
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
    std::printf("head %d %d %d, chest %d %d %d, sky %d %d %d\n", head.r, head.g, head.b, chest.r,
                chest.g, chest.b, sky.r, sky.g, sky.b);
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
    EXPECT_EQ(scene_->lastSceneStats().drawCalls, scene_->lastSceneStats().submitted + 1);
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
    EXPECT_TRUE(pass.levelMesh().valid());
    EXPECT_GT(stats.drawCalls, 8) << "the level, the figure's parts and the weapon";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const Rgba centre = Pixel(kWidth / 2, kHeight / 2);
    const Rgba sky = Pixel(kWidth / 2, 1);
    const Rgba weapon = Pixel(kWidth * 3 / 4, kHeight * 9 / 10);
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(std::abs(centre.b - sky.b), 30) << "the enemy, not the sky, is in the middle";
    EXPECT_LT(weapon.r + weapon.g + weapon.b, 150) << "the dark weapon at the lower right";
}

}  // namespace
