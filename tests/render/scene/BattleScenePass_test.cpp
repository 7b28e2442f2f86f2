#include "platform/render/scene/BattleScenePass.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include <gtest/gtest.h>

#include "platform/engine/BoxCollider.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LayerMask.h"
#include "platform/fpskit/CharacterDamage.h"
#include "platform/fpskit/EnemyAI.h"
#include "platform/fpskit/EnemyPool.h"
#include "platform/fpskit/Explosive.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/fpskit/FpsWorld.h"
#include "platform/fpskit/Weapon.h"
#include "platform/fpskit/WeaponList.h"
#include "platform/render/RenderError.h"
#include "platform/render/scene/MeshBuilder.h"
#include "platform/render/scene/RecordingSceneRenderer.h"

namespace {

using namespace platform::render::scene;
using platform::engine::BoxCollider;
using platform::engine::FrameLoop;
using platform::engine::GameObject;
using platform::engine::Vector3;
using platform::fpskit::EnemyAI;
using platform::fpskit::EnemyTemplate;
using platform::fpskit::FpsWorld;

// The kit's world: the player at the origin looking along +Z, a floor, a wall ahead and a crate
// behind the player.
struct BattleFixture {
    FpsWorld* world = GameObject::Create("FpsWorld")->AddComponent<FpsWorld>();
    platform::fpskit::FPSPlayer* player = FpsWorld::CreatePlayer({0, 0, 0});
    BoxCollider* floor = Box("Floor", {0, -0.1f, 0}, {60, 0.2f, 60});
    BoxCollider* wall = Box("Wall", {0, 1.5f, 25}, {20, 3, 0.5f});
    BoxCollider* crate = Box("Crate", {0, 0.5f, -6}, {1, 1, 1});

    BattleFixture() {
        floor->gameObject().SetLayer(platform::engine::LayerMask::kGround);
        FrameLoop::Step(1);
    }

    static BoxCollider* Box(const char* name, const Vector3& at, const Vector3& size) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition(at);
        return o->AddComponent<BoxCollider>(size);
    }
    EnemyAI* Enemy(const Vector3& at, bool boss = false) {
        EnemyTemplate t;
        t.boss = boss;
        return world->enemies->Spawn(t, at);
    }
};

// Draws whose placement puts their centre within `radius` of `point`.
int DrawsNear(const RecordingSceneRenderer& r, const Vector3& point, float radius) {
    int n = 0;
    for (const SceneDraw& d : r.lastDraws()) {
        if (Vector3::Distance(d.model.TransformPoint({0, 0, 0}), point) < radius) {
            ++n;
        }
    }
    return n;
}

TEST(BattleScenePassTest, EnemiesOutsideTheViewAreCulledAndThoseInsideSubmittedWithAHead) {
    struct Case {
        const char* what;
        Vector3 at;
        bool seen;
    };
    const Case cases[] = {
        {"ahead", {1, 0, 10}, true},
        {"behind the player", {0, 0, -10}, false},
        {"far to the left, outside the field of view", {-40, 0, 5}, false},
        {"beyond the far plane", {0, 0, 420}, false},
        {"ahead, partly outside the left edge", {-9.5f, 0, 10}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BattleFixture battle;
        EnemyAI* enemy = battle.Enemy(c.at);
        FrameLoop::Step(1);
        RecordingSceneRenderer renderer;
        BattleScenePass pass(renderer);
        ASSERT_TRUE(pass.Draw(1280, 720));
        const SceneStats& stats = renderer.lastSceneStats();
        const Vector3 head = enemy->transform().position() + Vector3{0, 1.65f, 0};
        const Vector3 body = enemy->transform().position() + Vector3{0, 1.1f, 0};
        if (c.seen) {
            EXPECT_EQ(DrawsNear(renderer, head, 0.05f), 1) << "the head is a part of its own";
            EXPECT_EQ(DrawsNear(renderer, body, 0.05f), 1);
        } else {
            EXPECT_EQ(DrawsNear(renderer, head, 1.5f), 0);
            EXPECT_GE(stats.culled, 5) << "every part of the figure is culled";
        }
        EXPECT_EQ(stats.submitted - stats.culled, static_cast<int>(renderer.lastDraws().size()));
    }
}

TEST(BattleScenePassTest, LevelBoxesAreOneBatchRebuiltOnlyWhenABoxMoves) {
    BattleFixture battle;
    battle.Enemy({0, 0, 8});
    FrameLoop::Step(1);
    RecordingSceneRenderer renderer;
    BattleScenePass pass(renderer);
    ASSERT_TRUE(pass.Draw(640, 360));
    const MeshId level = pass.levelMesh();
    const RecordingSceneRenderer::RecordedMesh* mesh = renderer.FindMesh(level);
    ASSERT_NE(mesh, nullptr);
    // Floor, wall and crate: six faces of two triangles each; the enemy's and the player's
    // colliders are not level.
    EXPECT_EQ(mesh->data.indices.size(), 3u * 36u);
    EXPECT_LE(mesh->data.boundsMin.x, -30.0f);
    EXPECT_GE(mesh->data.boundsMax.z, 30.0f);

    ASSERT_TRUE(pass.Draw(640, 360));
    EXPECT_EQ(pass.levelMesh(), level) << "an unchanged level keeps its batch";

    battle.crate->transform().SetPosition({3, 0.5f, 4});
    FrameLoop::Step(1);
    ASSERT_TRUE(pass.Draw(640, 360));
    EXPECT_NE(pass.levelMesh(), level);
    EXPECT_EQ(renderer.FindMesh(level), nullptr) << "the old batch is released";
    EXPECT_EQ(renderer.meshCount(), 3);  // box, diamond, level
}

TEST(BattleScenePassTest, TheBossIsMarkedAndZoomNarrowsTheFieldOfView) {
    BattleFixture battle;
    EnemyAI* soldier = battle.Enemy({-2, 0, 10});
    EnemyAI* boss = battle.Enemy({2, 0, 10}, true);
    FrameLoop::Step(1);
    RecordingSceneRenderer renderer;
    BattleScenePass pass(renderer);
    ASSERT_TRUE(pass.Draw(1280, 720));
    const auto marked = [&](const EnemyAI* e) {
        int emissive = 0;
        for (const SceneDraw& d : renderer.lastDraws()) {
            const Vector3 c = d.model.TransformPoint({0, 0, 0});
            if (d.material.emissive > 0.5f &&
                Vector3::Distance(c, e->transform().position()) < 3.0f && c.y > 1.9f) {
                ++emissive;
            }
        }
        return emissive;
    };
    EXPECT_EQ(marked(soldier), 0);
    EXPECT_EQ(marked(boss), 1);
    const float unzoomed = renderer.lastView().projection.at(1, 1);
    EXPECT_NEAR(unzoomed, 1.0f / std::tan(30.0f * 3.14159265f / 180.0f), 1e-3f);

    auto* weapon = GameObject::Create("Sniper", &battle.player->weapons->gameObject())
                       ->AddComponent<platform::fpskit::Weapon>();
    weapon->weaponNumber = 3;
    weapon->zoomFieldOfView = 20.0f;
    battle.player->weapons->weaponOrder.resize(4, nullptr);
    battle.player->weapons->weaponOrder[3] = weapon;
    battle.player->weapons->currentWeapon = 3;
    battle.player->zoomed = true;
    ASSERT_TRUE(pass.Draw(1280, 720));
    EXPECT_NEAR(renderer.lastView().projection.at(1, 1),
                1.0f / std::tan(10.0f * 3.14159265f / 180.0f), 1e-3f);
}

TEST(BattleScenePassTest, AHitEnemyFlashesBriefly) {
    BattleFixture battle;
    EnemyAI* enemy = battle.Enemy({0, 0, 10});
    FrameLoop::Step(1);
    RecordingSceneRenderer renderer;
    BattleScenePass pass(renderer);
    const Vector3 chest = enemy->transform().position() + Vector3{0, 1.1f, 0};
    const auto chestGlows = [&] {
        for (const SceneDraw& d : renderer.lastDraws()) {
            if (Vector3::Distance(d.model.TransformPoint({0, 0, 0}), chest) < 0.05f) {
                return d.material.emissive > 0.0f;
            }
        }
        ADD_FAILURE() << "no chest drawn";
        return false;
    };
    ASSERT_TRUE(pass.Draw(640, 360));
    EXPECT_FALSE(chestGlows());
    enemy->damage->ApplyDamage(10.0f, {0, 0, 1}, {0, 1.6f, 0});
    ASSERT_TRUE(pass.Draw(640, 360));
    EXPECT_TRUE(chestGlows());
    FrameLoop::RunFor(0.3);
    ASSERT_TRUE(pass.Draw(640, 360));
    EXPECT_FALSE(chestGlows());
}

TEST(BattleScenePassTest, AGrenadeFliesThenBlowsUpAsAFireballThatFades) {
    BattleFixture battle;
    battle.world->ThrowGrenade({0, 1.5f, 3}, {0, 0, 0});
    FrameLoop::Step(1);
    RecordingSceneRenderer renderer;
    BattleScenePass pass(renderer);
    // The largest emissive draw (the fireball) and whether a small draw sits where the grenade is.
    const auto look = [&](const Vector3& grenadeAt) {
        float fireball = 0.0f;
        bool grenade = false;
        for (const SceneDraw& d : renderer.lastDraws()) {
            const float size = Vector3::Distance(d.model.TransformPoint({1, 0, 0}),
                                                 d.model.TransformPoint({0, 0, 0}));
            if (d.material.emissive > 0.5f) {
                fireball = std::max(fireball, std::fabs(size));
            }
            grenade =
                grenade || (std::fabs(size) < 0.2f &&
                            Vector3::Distance(d.model.TransformPoint({0, 0, 0}), grenadeAt) < 0.3f);
        }
        return std::pair{fireball, grenade};
    };
    GameObject* thrown = GameObject::Find("Frag Grenade Thrown");
    ASSERT_NE(thrown, nullptr);
    ASSERT_TRUE(pass.Draw(640, 360));
    const auto [noFire, flying] = look(thrown->transform().position());
    EXPECT_EQ(noFire, 0.0f);
    EXPECT_TRUE(flying);

    // Frame by frame past the fuse: the fireball shows for a moment, growing, then goes.
    float largest = 0.0f;
    int framesAlight = 0;
    for (int frame = 0; frame < 240; ++frame) {
        FrameLoop::Step(1);
        ASSERT_TRUE(pass.Draw(640, 360));
        const float fireball = look(thrown->transform().position()).first;
        EXPECT_GE(fireball, framesAlight > 0 && fireball > 0.0f ? largest : 0.0f);
        largest = std::max(largest, fireball);
        framesAlight += fireball > 0.0f ? 1 : 0;
    }
    EXPECT_EQ(battle.world->liveGrenades(), 0);
    EXPECT_TRUE(thrown->GetComponent<platform::fpskit::Explosive>()->exploded);
    EXPECT_GT(largest, 1.0f);
    EXPECT_GT(framesAlight, 10);
    EXPECT_LT(framesAlight, 40);
    EXPECT_EQ(look(thrown->transform().position()).first, 0.0f);
}

TEST(BattleScenePassTest, AShotShowsAMuzzleFlashAndATracerThenTheyGo) {
    BattleFixture battle;
    auto* rifle = GameObject::Create("Rifle", &battle.player->weapons->gameObject())
                      ->AddComponent<platform::fpskit::Weapon>();
    rifle->weaponNumber = 8;
    rifle->fireRate = 0.5f;
    battle.player->weapons->weaponOrder.resize(9, nullptr);
    battle.player->weapons->weaponOrder[8] = rifle;
    battle.player->weapons->SetHave(8, true);
    battle.player->weapons->SelectWeapon(8);
    FrameLoop::RunFor(0.6);
    RecordingSceneRenderer renderer;
    BattleScenePass pass(renderer);
    // Glowing draws: near the eye (the flash) and long ones (tracers).
    const auto glowing = [&] {
        int flashes = 0;
        int tracers = 0;
        const Vector3 eye = battle.player->EyePosition();
        for (const SceneDraw& d : renderer.lastDraws()) {
            if (d.material.emissive < 0.5f) {
                continue;
            }
            const float length = Vector3::Distance(d.model.TransformPoint({0, 0, 0.5f}),
                                                   d.model.TransformPoint({0, 0, -0.5f}));
            tracers += length > 10.0f ? 1 : 0;
            flashes +=
                length < 1.0f && Vector3::Distance(d.model.TransformPoint({0, 0, 0}), eye) < 1.5f;
        }
        return std::pair{flashes, tracers};
    };
    ASSERT_TRUE(pass.Draw(640, 360));
    EXPECT_EQ(glowing(), std::pair(0, 0));
    battle.player->input.fireHold = true;
    FrameLoop::Step(1);
    ASSERT_TRUE(pass.Draw(640, 360));
    EXPECT_EQ(rifle->ammo, 29);
    EXPECT_EQ(glowing(), std::pair(1, 1));
    battle.player->input.fireHold = false;
    FrameLoop::RunFor(0.2);
    ASSERT_TRUE(pass.Draw(640, 360));
    EXPECT_EQ(glowing(), std::pair(0, 0));
}

TEST(SceneRendererTest, MalformedMeshesAreRefusedWithTheirName) {
    RecordingSceneRenderer renderer;
    MeshBuilder builder;
    builder.AddBox(Matrix4::Identity(), platform::engine::Color::white());
    MeshData outside = builder.Take();
    outside.indices[4] = 99;
    MeshData partial = outside;
    partial.indices[4] = 0;
    partial.indices.pop_back();
    const struct {
        MeshData data;
        const char* message;
    } cases[] = {
        {outside, "mesh \"bad\": index 99 is outside its 24 vertices"},
        {partial, "mesh \"bad\": 35 indices are not whole triangles"},
        {MeshData{}, "mesh \"bad\" has no triangles"},
    };
    for (const auto& c : cases) {
        try {
            renderer.CreateMesh(c.data, "bad");
            ADD_FAILURE() << c.message;
        } catch (const platform::render::RenderError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_EQ(renderer.meshCount(), 0);
}

}  // namespace
