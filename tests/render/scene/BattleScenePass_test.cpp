/*
 * Checks the draws, view and textures that a battle pass hands to a renderer, by reading them back
 * from a recording renderer instead of looking at pixels. Most tests build a small world, step the
 * frame loop so that spawned or moved objects settle, call Draw, and then search the recorded
 * draws by position, glow or size. World state is often changed directly between two Draw calls,
 * so a test sees how the pass reacts to that change alone. The surface classifier and the
 * renderer's mesh validation are tested directly, without a pass.
 */
#include "platform/render/scene/BattleScenePass.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/assets/AssetStore.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/Time.h"
#include "platform/fpskit/CharacterDamage.h"
#include "platform/fpskit/EnemyAI.h"
#include "platform/fpskit/EnemyPool.h"
#include "platform/fpskit/Explosive.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/fpskit/FpsWorld.h"
#include "platform/fpskit/Weapon.h"
#include "platform/fpskit/WeaponList.h"
#include "platform/render/RenderError.h"
#include "platform/render/scene/LevelSurface.h"
#include "platform/render/scene/MeshBuilder.h"
#include "platform/render/scene/RecordingSceneRenderer.h"
#include "platform/render/scene/SceneLook.h"

namespace battle_scene_pass_test {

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
    // Members are initialised in the order they are declared, so the world exists before the
    // player, and both exist before the boxes. Keep that order when adding members.
    FpsWorld* world = GameObject::Create("FpsWorld")->AddComponent<FpsWorld>();
    platform::fpskit::FPSPlayer* player = FpsWorld::CreatePlayer({0, 0, 0});
    // Positions are box centres. The floor is 0.2 thick and centred at -0.1, so its top lies at y
    // = 0 under the player's feet, and it spans -30 to 30 in x and z. The wall reaches from y = 0
    // to 3, with its near face at z = 24.75.
    BoxCollider* floor = Box("Floor", {0, -0.1f, 0}, {60, 0.2f, 60});
    BoxCollider* wall = Box("Wall", {0, 1.5f, 25}, {20, 3, 0.5f});
    BoxCollider* crate = Box("Crate", {0, 0.5f, -6}, {1, 1, 1});

    // The layer is set before the first frame and before a pass can look at the boxes. It matters
    // to the batching test, which expects this box under Ground and no Floor batch, although the
    // object is called Floor.
    BattleFixture() {
        floor->gameObject().SetLayer(platform::engine::LayerMask::kGround);
        FrameLoop::Step(1);
    }

    static BoxCollider* Box(const char* name, const Vector3& at, const Vector3& size) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition(at);
        return o->AddComponent<BoxCollider>(size);
    }
    // Spawns from a default template in which only the boss flag varies. Tests step a frame after
    // this call before they draw.
    EnemyAI* Enemy(const Vector3& at, bool boss = false) {
        EnemyTemplate t;
        t.boss = boss;
        return world->enemies->Spawn(t, at);
    }
};

// Draws whose placement puts their centre within `radius` of `point`.
int DrawsNear(const RecordingSceneRenderer& r, const Vector3& point, float radius) {
    // The draws searched are those left after culling, so a count of 0 means that nothing near the
    // point was drawn in the last frame. The distance test is strict: a centre exactly at the
    // radius does not count.
    int n = 0;
    for (const SceneDraw& d : r.lastDraws()) {
        if (Vector3::Distance(d.model.TransformPoint({0, 0, 0}), point) < radius) {
            ++n;
        }
    }
    return n;
}

// Places one enemy per case and looks for its parts by position. At 1280 by 720 and a vertical
// field of view of 60 degrees, the half width of the view at depth z is z * tan(30) * 16/9: about
// 10.26 at z = 10, so x = -9.5 is just inside, and about 5.13 at z = 5, so x = -40 is far outside.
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
        // Heights above the enemy's feet at which the head and the chest are centred. They must
        // follow the figure's proportions, or the tight 0.05 search below finds nothing.
        const Vector3 head = enemy->transform().position() + Vector3{0, 1.65f, 0};
        const Vector3 body = enemy->transform().position() + Vector3{0, 1.1f, 0};
        if (c.seen) {
            EXPECT_EQ(DrawsNear(renderer, head, 0.05f), 1) << "the head is a part of its own";
            EXPECT_EQ(DrawsNear(renderer, body, 0.05f), 1);
        } else {
            // The wide radius makes the absence meaningful: 1.5 round a head at 1.65 reaches down
            // to 0.15 above the feet, so a stray body part would be found too.
            EXPECT_EQ(DrawsNear(renderer, head, 1.5f), 0);
            // A lower bound, because parts of the level that are out of view may be counted as
            // culled as well.
            EXPECT_GE(stats.culled, 5) << "every part of the figure is culled";
        }
        // Ties the statistics to the recording: each submitted draw is either culled or recorded.
        // With 12 submitted and 5 culled, 7 draws must be in the list.
        EXPECT_EQ(stats.submitted - stats.culled, static_cast<int>(renderer.lastDraws().size()));
    }
}

// Follows the mesh ids over several draws: they stay the same while the level stands still, change
// when a box first moves, and settle again although that box keeps moving.
TEST(BattleScenePassTest, LevelBoxesAreBatchedBySurfaceAndAMovingBoxIsDrawnOnItsOwn) {
    BattleFixture battle;
    battle.Enemy({0, 0, 8});
    FrameLoop::Step(1);
    RecordingSceneRenderer renderer;
    BattleScenePass pass(renderer);
    ASSERT_TRUE(pass.Draw(640, 360));
    // Floor, wall and crate: one box of six faces in each batch; the enemy's and the player's
    // colliders are not level.
    for (const LevelSurface surface :
         {LevelSurface::Ground, LevelSurface::Wall, LevelSurface::Crate}) {
        const RecordingSceneRenderer::RecordedMesh* mesh =
            renderer.FindMesh(pass.levelMesh(surface));
        ASSERT_NE(mesh, nullptr) << static_cast<int>(surface);
        // Six faces of two triangles with three indices each make 36. A second box wrongly taken
        // into the batch, such as a character's collider, would raise it to 72.
        EXPECT_EQ(mesh->data.indices.size(), 36u);
    }
    EXPECT_FALSE(pass.levelMesh(LevelSurface::Floor).valid());
    // The floor is 60 wide and centred on x = 0, so its left edge is at -30. Finding that in the
    // mesh bounds shows that the batch holds vertices at their world positions, not a unit box.
    EXPECT_LE(renderer.FindMesh(pass.levelMesh(LevelSurface::Ground))->data.boundsMin.x, -30.0f);
    // Kept so that the same id can be compared after the next draw and looked up again once the
    // crate has left its batch.
    const MeshId crate = pass.levelMesh(LevelSurface::Crate);

    ASSERT_TRUE(pass.Draw(640, 360));
    EXPECT_EQ(pass.levelMesh(LevelSurface::Crate), crate) << "an unchanged level keeps its batch";

    // A box that moves leaves the batch and is drawn on its own, wherever it goes, without
    // rebuilding the level again.
    battle.crate->transform().SetPosition({3, 0.5f, 4});
    FrameLoop::Step(1);
    ASSERT_TRUE(pass.Draw(640, 360));
    // The crate was the only box of its surface, so when it leaves, the batch is empty and has no
    // mesh at all.
    EXPECT_FALSE(pass.levelMesh(LevelSurface::Crate).valid());
    EXPECT_EQ(renderer.FindMesh(crate), nullptr) << "the old batch is released";
    EXPECT_EQ(DrawsNear(renderer, {3, 0.5f, 4}, 0.01f), 1);
    // Taken after the rebuild that the first move caused. The second move must leave this id
    // unchanged, which shows that a box already outside the batch costs no further rebuild.
    const MeshId ground = pass.levelMesh(LevelSurface::Ground);
    battle.crate->transform().SetPosition({2, 0.5f, 5});
    FrameLoop::Step(1);
    ASSERT_TRUE(pass.Draw(640, 360));
    EXPECT_EQ(pass.levelMesh(LevelSurface::Ground), ground);
    EXPECT_EQ(DrawsNear(renderer, {2, 0.5f, 5}, 0.01f), 1);
    EXPECT_EQ(renderer.meshCount(), 4);  // box, diamond, ground, wall
}

// Calls the two classifying functions on bare colliders. Ladder_1 and Zone_Yard are both triggers,
// yet only the ladder is drawn, so being a trigger does not by itself hide a box.
TEST(BattleScenePassTest, LevelBoxesAreToldApartByTheirPartsThenNameThenShape) {
    struct Case {
        const char* name;
        int layer;
        bool trigger;
        Vector3 size;
        int component;  // 0 none, 1 explosive, 2 breakable
        bool drawn;
        // Compared only when the box is drawn, so the value in the Zone_Yard row is a filler.
        LevelSurface surface;
    };
    using platform::engine::LayerMask;
    const Case cases[] = {
        {"Ground", LayerMask::kGround, false, {60, 1, 60}, 0, true, LevelSurface::Ground},
        {"Upper", LayerMask::kProps, false, {8, 0.2f, 8}, 0, true, LevelSurface::Floor},
        {"Warehouse", LayerMask::kProps, false, {10, 6, 0.5f}, 0, true, LevelSurface::Wall},
        {"Box_7", LayerMask::kProps, false, {1, 1, 1}, 2, true, LevelSurface::Crate},
        {"Drum", LayerMask::kProps, false, {1, 1.2f, 1}, 1, true, LevelSurface::Barrel},
        {"Ladder_1", LayerMask::kLadder, true, {1, 4, 0.3f}, 0, true, LevelSurface::Ladder},
        {"LiftCage", LayerMask::kProps, false, {3, 0.3f, 3}, 0, true, LevelSurface::Lift},
        {"Door_Switch",
         LayerMask::kProps,
         false,
         {0.3f, 0.4f, 0.1f},
         0,
         true,
         LevelSurface::Switch},
        {"CeilingLamp", LayerMask::kProps, false, {0.6f, 0.2f, 0.6f}, 0, true, LevelSurface::Light},
        {"Zone_Yard", LayerMask::kIgnoreRaycast, true, {10, 3, 10}, 0, false, LevelSurface::Wall},
    };
    for (const Case& c : cases) {
        GameObject* o = GameObject::Create(c.name);
        o->SetLayer(c.layer);
        auto* box = o->AddComponent<BoxCollider>(c.size, Vector3{}, c.trigger);
        // The component has to be on the object before the box is classified, since it takes part
        // in the choice: the explosive Drum is expected to be a Barrel and the breakable Box_7 a
        // Crate.
        if (c.component == 1) {
            o->AddComponent<platform::fpskit::Explosive>();
        } else if (c.component == 2) {
            o->AddComponent<platform::fpskit::Breakable>();
        }
        EXPECT_EQ(IsDrawnLevelBox(*box), c.drawn) << c.name;
        if (c.drawn) {
            EXPECT_EQ(ClassifyLevelSurface(*box), c.surface) << c.name;
        }
    }
}

// Draws the same world with two passes on one renderer, first with the real assets and then with a
// broken set. The inner scope ends the first pass before the asset root changes.
TEST(BattleScenePassTest, EachSurfaceIsDrawnWithItsArtTextureOrAGridWhenItIsMissing) {
    BattleFixture battle;
    RecordingSceneRenderer renderer;
    {
        platform::assets::AssetStore::SetRoot(WAVESHOT_ASSET_DIR);
        BattleScenePass pass(renderer);
        ASSERT_TRUE(pass.Draw(640, 360));
        for (int i = 0; i < kLevelSurfaceCount; ++i) {
            const auto surface = static_cast<LevelSurface>(i);
            EXPECT_EQ(renderer.TextureName(pass.levelTexture(surface)),
                      LookOf(surface).textureAddress);
        }
        // The right texture name on the pass does not prove that it is used, so this looks for a
        // draw that has both the wall's mesh and the wall's texture.
        bool wallTextured = false;
        for (const SceneDraw& d : renderer.lastDraws()) {
            wallTextured =
                wallTextured || (d.mesh == pass.levelMesh(LevelSurface::Wall) &&
                                 d.material.texture == pass.levelTexture(LevelSurface::Wall));
        }
        EXPECT_TRUE(wallTextured);
    }
    // Assets where the crate's picture is not a PNG and the rest are missing: logged, and
    // drawn all the same.
    const std::string root = WAVESHOT_BINARY_DIR "/scene-pass-bad-assets";
    std::filesystem::create_directories(root + "/Assets/Art/Textures");
    // The temporary stream is destroyed at the end of this statement, which closes the file, so
    // the text is on disk before the pass reads it.
    std::ofstream(root + "/Assets/Art/Textures/crate.png") << "not a picture";
    platform::assets::AssetStore::SetRoot(root);
    // Must exist before the pass draws, because the errors checked below are logged while it falls
    // back to the grid.
    platform::engine::LogCapture log;
    BattleScenePass pass(renderer);
    ASSERT_TRUE(pass.Draw(640, 360));
    EXPECT_EQ(renderer.TextureName(pass.levelTexture(LevelSurface::Crate)), "level grid");
    // One grid texture serves both kinds of failure: the crate's unreadable picture and the wall's
    // absent one get the same id.
    EXPECT_EQ(pass.levelTexture(LevelSurface::Crate), pass.levelTexture(LevelSurface::Wall));
    EXPECT_TRUE(log.Contains(platform::engine::LogLevel::Error, "crate.png\" is not a PNG"));
    EXPECT_TRUE(log.Contains(platform::engine::LogLevel::Error, "wall_concrete.png is drawn"));
    // The root is shared state that outlives this pass, so the real asset folder is put back for
    // whatever runs next.
    platform::assets::AssetStore::SetRoot(WAVESHOT_ASSET_DIR);
}

// Draws once without a look to pin down the defaults, then adds one to the running world. The same
// pass must pick it up at the next Draw, without being told and without a frame step in between.
TEST(BattleScenePassTest, AMapsLookSetsItsLightFogAndTextures) {
    platform::assets::AssetStore::SetRoot(WAVESHOT_ASSET_DIR);
    BattleFixture battle;
    RecordingSceneRenderer renderer;
    BattleScenePass pass(renderer);
    ASSERT_TRUE(pass.Draw(640, 360));
    EXPECT_EQ(renderer.lastView().fogStart, SceneView{}.fogStart);
    EXPECT_EQ(renderer.TextureName(pass.levelTexture(LevelSurface::Wall)),
              LookOf(LevelSurface::Wall).textureAddress);

    auto* look = GameObject::Create("Look")->AddComponent<SceneLook>();
    look->fogColor = {0.8f, 0.3f, 0.2f, 1.0f};
    look->fogStart = 12.0f;
    look->lightDirection = {0.0f, -1.0f, 0.0f};
    look->SetTexture(LevelSurface::Wall, "Assets/Art/Textures/wall_brick.png");
    ASSERT_TRUE(pass.Draw(640, 360));
    // Exact comparison works because the values should arrive unchanged. The light direction given
    // above already has length 1, so normalising it would also leave y at -1.
    EXPECT_EQ(renderer.lastView().fogColor.r, 0.8f);
    EXPECT_EQ(renderer.lastView().fogStart, 12.0f);
    EXPECT_EQ(renderer.lastView().lightDirection.y, -1.0f);
    EXPECT_EQ(renderer.TextureName(pass.levelTexture(LevelSurface::Wall)),
              "Assets/Art/Textures/wall_brick.png");
    EXPECT_EQ(renderer.TextureName(pass.levelTexture(LevelSurface::Crate)),
              LookOf(LevelSurface::Crate).textureAddress)
        << "a surface the look leaves alone keeps its own";

    look->fogStart = 20.0f;  // read every frame
    ASSERT_TRUE(pass.Draw(640, 360));
    EXPECT_EQ(renderer.lastView().fogStart, 20.0f);
}

TEST(BattleScenePassTest, TheBossIsMarkedAndZoomNarrowsTheFieldOfView) {
    BattleFixture battle;
    EnemyAI* soldier = battle.Enemy({-2, 0, 10});
    EnemyAI* boss = battle.Enemy({2, 0, 10}, true);
    FrameLoop::Step(1);
    RecordingSceneRenderer renderer;
    BattleScenePass pass(renderer);
    ASSERT_TRUE(pass.Draw(1280, 720));
    // Counts glowing draws centred above 1.9, which is higher than a standing head at 1.65, so
    // only a mark over the figure qualifies. The enemies stand 4 apart, so a mark above one of
    // them is more than 3 from the other's feet and cannot be counted for both.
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
    // This element of a perspective matrix is 1 / tan(half the vertical field of view). For 60
    // degrees it is 1 / tan(30), about 1.732; for the weapon's 20 degrees it is 1 / tan(10), about
    // 5.671.
    const float unzoomed = renderer.lastView().projection.at(1, 1);
    EXPECT_NEAR(unzoomed, 1.0f / std::tan(30.0f * 3.14159265f / 180.0f), 1e-3f);

    auto* weapon = GameObject::Create("Sniper", &battle.player->weapons->gameObject())
                       ->AddComponent<platform::fpskit::Weapon>();
    weapon->weaponNumber = 3;
    weapon->zoomFieldOfView = 20.0f;
    // The list is indexed by weapon number, so number 3 needs four entries, the others staying
    // null.
    battle.player->weapons->weaponOrder.resize(4, nullptr);
    battle.player->weapons->weaponOrder[3] = weapon;
    battle.player->weapons->currentWeapon = 3;
    // Set directly and drawn without a frame step, so the player's own update cannot change the
    // zoom before the pass reads it.
    battle.player->zoomed = true;
    ASSERT_TRUE(pass.Draw(1280, 720));
    EXPECT_NEAR(renderer.lastView().projection.at(1, 1),
                1.0f / std::tan(10.0f * 3.14159265f / 180.0f), 1e-3f);
}

TEST(BattleScenePassTest, AHitEnemyFlashesAndFlinchesBriefly) {
    BattleFixture battle;
    EnemyAI* enemy = battle.Enemy({0, 0, 10});
    FrameLoop::Step(1);
    RecordingSceneRenderer renderer;
    BattleScenePass pass(renderer);
    // Remembered before the hit, so that later movement is measured from the standing pose.
    const Vector3 chest = enemy->transform().position() + Vector3{0, 1.1f, 0};
    // The chest's draw: whether it glows and how far it has moved from standing.
    const auto chestDrawn = [&] {
        for (const SceneDraw& d : renderer.lastDraws()) {
            const float moved = Vector3::Distance(d.model.TransformPoint({0, 0, 0}), chest);
            // Accepts a draw only near the standing chest, within 0.15 in all and 0.1 in height.
            // This also bounds the flinch: a chest thrown further is reported as not drawn.
            if (moved < 0.15f && std::fabs(d.model.TransformPoint({0, 0, 0}).y - 1.1f) < 0.1f) {
                return std::pair{d.material.emissive > 0.0f, moved};
            }
        }
        ADD_FAILURE() << "no chest drawn";
        return std::pair{false, 0.0f};
    };
    ASSERT_TRUE(pass.Draw(640, 360));
    EXPECT_EQ(chestDrawn(), std::pair(false, 0.0f));
    enemy->damage->ApplyDamage(10.0f, {0, 0, 1}, {0, 1.6f, 0});
    // No frame runs between the damage and this draw, so the flash has to show at once.
    ASSERT_TRUE(pass.Draw(640, 360));
    const auto [glows, moved] = chestDrawn();
    EXPECT_TRUE(glows);
    EXPECT_GT(moved, 0.03f) << "thrown back from the waist";
    FrameLoop::RunFor(0.3);
    ASSERT_TRUE(pass.Draw(640, 360));
    EXPECT_EQ(chestDrawn(), std::pair(false, 0.0f));
}

// Measures the explosion from the draws themselves, frame by frame, so it checks both the size and
// the duration of the fireball.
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
            // The distance between the placed origin and the placed unit x point is the
            // placement's scale along x, whichever way it is turned.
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
    // The thrown object is used after it has exploded, so this loop relies on it staying alive,
    // with its Explosive component, to the end of the test.
    for (int frame = 0; frame < 240; ++frame) {
        FrameLoop::Step(1);
        ASSERT_TRUE(pass.Draw(640, 360));
        const float fireball = look(thrown->transform().position()).first;
        // While alight, each size must be at least the largest so far; before the blast and after
        // it the bound is 0. For sizes 0, 0.5, 0.8, 0 the bounds are 0, 0, 0.5, 0. Both counters
        // are updated after this check, so a frame is compared with earlier ones only.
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
    // Slot 8 needs a list of nine entries, as the weapon number is the index.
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
            // The ends of a unit box along its own z axis, so this is the drawn length. Over 10 is
            // a tracer, under 1 and close to the eye is a flash, and a glow between those lengths
            // counts as neither.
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
    // Released before time runs on, so no further shot can renew the flash and the tracer while
    // they expire.
    battle.player->input.fireHold = false;
    FrameLoop::RunFor(0.2);
    ASSERT_TRUE(pass.Draw(640, 360));
    EXPECT_EQ(glowing(), std::pair(0, 0));
}

// Glowing draws just before the eye, in the view's own space (x right, y up, z ahead).
struct Marker {
    Vector3 at;
    platform::engine::Color color;
};
std::vector<Marker> MarkersBeforeTheEye(const RecordingSceneRenderer& r,
                                        const platform::fpskit::FPSPlayer& player) {
    std::vector<Marker> markers;
    const platform::engine::Transform& eye = *player.cameraTransform;
    for (const SceneDraw& d : r.lastDraws()) {
        // Subtracting the eye's position and undoing its rotation gives coordinates relative to
        // the view, so the result holds whichever way the player looks. A glow centred 0.1 right
        // and 0.4 ahead becomes (0.1, 0, 0.4) and is kept; one at depth 0.42 misses the 0.01
        // tolerance and is dropped.
        const Vector3 local = platform::engine::Quaternion::Inverse(eye.rotation()) *
                              (d.model.TransformPoint({0, 0, 0}) - eye.position());
        if (d.material.emissive > 0.5f && std::fabs(local.z - 0.4f) < 0.01f) {
            markers.push_back({local, d.material.tint});
        }
    }
    return markers;
}

TEST(BattleScenePassTest, ALandedShotShowsAHitMarkerThatGoes) {
    BattleFixture battle;
    RecordingSceneRenderer renderer;
    BattleScenePass pass(renderer);
    ASSERT_TRUE(pass.Draw(640, 360));
    EXPECT_TRUE(MarkersBeforeTheEye(renderer, *battle.player).empty());
    // Triggers the marker directly instead of firing, so the test does not depend on aim or on
    // hitting an enemy.
    battle.player->RefreshHitMarker();
    ASSERT_TRUE(pass.Draw(640, 360));
    const std::vector<Marker> marker = MarkersBeforeTheEye(renderer, *battle.player);
    ASSERT_EQ(marker.size(), 4u);
    Vector3 middle;
    for (const Marker& m : marker) {
        middle = middle + m.at;
        EXPECT_GT(std::fabs(m.at.x), 0.005f) << "on the diagonals, off the middle";
        EXPECT_GT(std::fabs(m.at.y), 0.005f);
    }
    // The four offsets are summed, not averaged: points at (a, a), (-a, a), (a, -a) and (-a, -a)
    // cancel to zero. The checks in the loop keep four marks piled up on the middle from passing
    // as well.
    EXPECT_LT(std::hypot(middle.x, middle.y), 1e-3f) << "round the middle of the view";
    FrameLoop::RunFor(0.3);
    ASSERT_TRUE(pass.Draw(640, 360));
    EXPECT_TRUE(MarkersBeforeTheEye(renderer, *battle.player).empty());
}

TEST(BattleScenePassTest, BeingShotMarksTheRingTowardsTheShooter) {
    BattleFixture battle;
    EnemyAI* enemy = battle.Enemy({0, 0, 8});
    FrameLoop::Step(1);
    RecordingSceneRenderer renderer;
    BattleScenePass pass(renderer);
    // Drawn once unhurt, so that each later loss of hit points falls between two draws of the same
    // pass.
    ASSERT_TRUE(pass.Draw(640, 360));
    const auto red = [&] {
        std::vector<Vector3> marks;
        for (const Marker& m : MarkersBeforeTheEye(renderer, *battle.player)) {
            // Selects by tint: red 0.9 with green 0.2 passes, since 0.9 > 0.6, while white fails,
            // since 1 is not above 3.
            if (m.color.r > 3.0f * m.color.g) {
                marks.push_back(m.at);
            }
        }
        return marks;
    };
    // Hurt while nobody fired (a blast): no direction to show.
    enemy->state = EnemyAI::State::Patrol;
    battle.player->hitPoints -= 5.0f;
    ASSERT_TRUE(pass.Draw(640, 360));
    EXPECT_TRUE(red().empty());

    struct Case {
        const char* where;
        Vector3 at;
        float x;  // the mark's side: -1 left, 0 middle, 1 right
        float y;  // -1 below the middle, 1 above
    };
    // The player looks along +Z, so the ground plan maps onto the ring: +Z is up, +X is right, -Z
    // is down and -X is left.
    const Case cases[] = {
        {"ahead", {0, 0, 8}, 0, 1},
        {"right", {8, 0, 0}, 1, 0},
        {"behind", {0, 0, -8}, 0, -1},
        {"left", {-8, 0, 0}, -1, 0},
    };
    const float eyeY = battle.player->EyePosition().y;
    for (const Case& c : cases) {
        enemy->transform().SetPosition(c.at + Vector3{0, eyeY, 0});
        enemy->state = EnemyAI::State::Attack;
        // Together with the Attack state, this makes the enemy look as if it had fired at this
        // very moment, with its next shot one full interval away.
        enemy->nextShotTime = platform::engine::Time::time() + enemy->def.fireRate;
        battle.player->hitPoints -= 5.0f;
        ASSERT_TRUE(pass.Draw(640, 360));
        const std::vector<Vector3> marks = red();
        // Exactly one mark in each case, so the mark of the previous direction must not remain
        // beside the new one.
        ASSERT_EQ(marks.size(), 1u) << c.where;
        const Vector3 mark = marks.front();
        // Dividing by the distance from the middle leaves only the direction, so the ring's radius
        // can change without breaking the test.
        const float ring = std::hypot(mark.x, mark.y);
        EXPECT_NEAR(mark.x / ring, c.x, 0.05f) << c.where;
        EXPECT_NEAR(mark.y / ring, c.y, 0.05f) << c.where;
    }
    FrameLoop::RunFor(1.2);
    enemy->state = EnemyAI::State::Patrol;
    ASSERT_TRUE(pass.Draw(640, 360));
    EXPECT_TRUE(red().empty()) << "the mark fades";
}

// Each mesh is broken in one way, and the whole message is compared, including the mesh name and
// the numbers in it.
TEST(SceneRendererTest, MalformedMeshesAreRefusedWithTheirName) {
    RecordingSceneRenderer renderer;
    MeshBuilder builder;
    builder.AddBox(Matrix4::Identity(), platform::engine::Color::white());
    MeshData outside = builder.Take();
    outside.indices[4] = 99;
    // Copied from the mesh with the bad index, so that index is first set back to a valid 0.
    // Dropping one of the 36 indices then leaves 35, which is not a multiple of 3, as the only
    // thing wrong.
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
    // A refused mesh must leave nothing behind in the renderer.
    EXPECT_EQ(renderer.meshCount(), 0);
}

}  // namespace

}  // namespace battle_scene_pass_test
