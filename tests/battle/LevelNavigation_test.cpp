// The battle scenes' geometry against the kit: from every spawn point an enemy finds its way to
// a player standing at any start point and gets a clear shot, so no corner, wall or corridor of
// a level keeps an enemy out of the fight; and the player walks up every flight of steps onto
// its platform; and every map has a look of its own whose textures are in the assets, and every
// sound it plays is in a clip list.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/BattleRun.h"
#include "battle/GameController.h"
#include "tests/battle/BattleTestSupport.h"

#include "platform/engine/BoxCollider.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Process.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Transform.h"
#include "platform/fpskit/EnemyAI.h"
#include "platform/fpskit/EnemyPool.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/fpskit/FpsWorld.h"
#include "platform/fpskit/PlayerMovement.h"
#include "platform/fpskit/WaypointGroup.h"
#include "platform/render/scene/SceneLook.h"

namespace level_navigation_test {

namespace {

using platform::engine::FrameLoop;
using platform::engine::Vector3;
using platform::fpskit::EnemyAI;

std::string Where(const Vector3& v) {
    return "(" + std::to_string(static_cast<int>(v.x)) + ", " +
           std::to_string(static_cast<int>(v.z)) + ")";
}

TEST(LevelNavigationTest, AnEnemyFromEverySpawnPointReachesAShotAtEveryPlayerStart) {
    constexpr double kFrame = 1.0 / 30.0;
    for (const char* map : {"ChooseMapBtn1", "ChooseMapBtn2", "ChooseMapBtn3", "ChooseMapBtn4",
                            "ChooseMapBtn5", "Training"}) {
        platform::engine::Process::Reset();
        battletest::PrepareBattles();
        FrameLoop::SetFrameDelta(kFrame);
        BattleRun::Setup setup;
        setup.map = map;
        ASSERT_TRUE(BattleRun::Enter(setup)) << map;
        GameController* controller = GameController::instance;
        platform::fpskit::FPSPlayer* player = controller->m_Player;
        const auto starts = controller->playerSpawnPosition;
        const auto spawns = controller->enemiesSpwanPosition;
        // The slowest walker of the scene, harmless, so the player stays to be found.
        platform::fpskit::EnemyTemplate walker = controller->enemiesObjects.front();
        for (const auto& t : controller->enemiesObjects) {
            walker.runSpeed = std::min(walker.runSpeed, t.runSpeed);
            walker.walkSpeed = std::min(walker.walkSpeed, t.walkSpeed);
            walker.attackRange = std::min(walker.attackRange, t.attackRange);
        }
        walker.damage = 0.0f;
        // Without the controller no waves come and the clock does not run.
        controller->gameObject().SetActive(false);
        platform::fpskit::EnemyPool& pool = *platform::fpskit::FpsWorld::instance->enemies;

        for (platform::engine::Transform* start : starts) {
            for (platform::engine::Transform* spawn : spawns) {
                player->transform().SetPosition(start->position());
                // Two at once: consecutive enemies walk round things on opposite sides.
                EnemyAI* pair[2] = {pool.Spawn(walker, spawn->position()),
                                    pool.Spawn(walker, spawn->position())};
                bool reached[2] = {false, false};
                for (EnemyAI* enemy : pair) {
                    if (auto* group =
                            spawn->gameObject()
                                .GetComponentInChildren<platform::fpskit::WaypointGroup>()) {
                        enemy->SetWaypointGroup(group);
                    }
                }
                // The patrol, then three times the straight run: room for walking round cover,
                // none for standing at a wall.
                const double allowed =
                    15.0 +
                    3.0 * Vector3::Distance(spawn->position(), start->position()) / walker.runSpeed;
                FrameLoop::RunUntil(
                    [&] {
                        for (int i = 0; i < 2; ++i) {
                            reached[i] = reached[i] || pair[i]->state == EnemyAI::State::Attack;
                        }
                        return reached[0] && reached[1];
                    },
                    static_cast<int>(allowed / kFrame));
                for (int i = 0; i < 2; ++i) {
                    EXPECT_TRUE(reached[i])
                        << map << ": from " << spawn->gameObject().name() << " to "
                        << start->gameObject().name() << ", enemy " << i << " ended at "
                        << Where(pair[i]->transform().position());
                    pair[i]->Kill();
                }
            }
        }
    }
}

// Each flight "<name>_Step1" (the top) … "_StepN" (the bottom): the player walks from the foot
// of the bottom step towards the top one and ends up level with the top step.
TEST(LevelNavigationTest, ThePlayerWalksUpEveryFlightOfStepsAndEveryMapHasItsLook) {
    int flights = 0;
    for (const char* map : {"ChooseMapBtn1", "ChooseMapBtn2", "ChooseMapBtn3", "ChooseMapBtn4",
                            "ChooseMapBtn5", "Training"}) {
        platform::engine::Process::Reset();
        battletest::PrepareBattles();
        BattleRun::Setup setup;
        setup.map = map;
        platform::engine::LogCapture log;
        ASSERT_TRUE(BattleRun::Enter(setup)) << map;
        EXPECT_EQ(log.Messages(platform::engine::LogLevel::Error), std::vector<std::string>{})
            << map;
        GameController* controller = GameController::instance;
        platform::fpskit::FPSPlayer* player = controller->m_Player;
        controller->gameObject().SetActive(false);
        platform::engine::GameObject* level = platform::engine::GameObject::Find("Level");
        ASSERT_NE(level, nullptr);
        const auto* look = level->GetComponent<platform::render::scene::SceneLook>();
        ASSERT_NE(look, nullptr) << map;
        for (const std::string& texture : look->textures) {
            EXPECT_TRUE(texture.empty() || std::filesystem::is_regular_file(
                                               std::string(WAVESHOT_ASSET_DIR) + "/" + texture))
                << map << ": " << texture;
        }
        for (int i = 0; i < level->transform().childCount(); ++i) {
            platform::engine::GameObject& top = level->transform().GetChild(i).gameObject();
            const std::string& name = top.name();
            if (name.size() < 6 || name.compare(name.size() - 6, 6, "_Step1") != 0) {
                continue;
            }
            const std::string flight = name.substr(0, name.size() - 1);
            platform::engine::GameObject* bottom = nullptr;
            for (int n = 2; platform::engine::Transform* step =
                                level->transform().Find(flight + std::to_string(n));
                 ++n) {
                bottom = &step->gameObject();
            }
            ASSERT_NE(bottom, nullptr) << flight;
            ++flights;
            const Vector3 high = top.transform().position();
            const Vector3 low = bottom->transform().position();
            const float topHeight =
                top.GetComponent<platform::engine::BoxCollider>()->bounds().max().y;
            Vector3 along = high - low;
            along.y = 0.0f;
            along = along.normalized();
            player->transform().SetPosition(Vector3{low.x, 0.0f, low.z} - along * 1.5f);
            player->transform().SetRotation(platform::engine::Quaternion::LookRotation(along));
            player->input = {};
            player->input.moveY = 1.0f;
            player->movement->grounded = true;
            float highest = 0.0f;
            for (int frame = 0; frame < 300; ++frame) {
                player->movement->Tick(*player, 1.0f / 60.0f);
                highest = std::max(highest, player->transform().position().y);
            }
            EXPECT_GE(highest, topHeight - 0.05f) << map << ": " << flight;
        }
    }
    EXPECT_GE(flights, 4);
}

}  // namespace

}  // namespace level_navigation_test
