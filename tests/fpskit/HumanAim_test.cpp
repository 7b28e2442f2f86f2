/*
 * Lets a bot play for the player over simulated frames and measures how it turns, shoots, changes
 * weapons and reloads. The fixture resets the process, then builds world, player, weapons and bot,
 * each needing the ones before it. A test adds an enemy or alters a weapon, runs the frame loop
 * and reads yaw, ammunition and state directly. The names "casual" and "skilled" have a BotProfile
 * with limits, while "aim" is accepted without one.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Process.h"
#include "platform/engine/Time.h"
#include "platform/fpskit/AimBot.h"
#include "platform/fpskit/BotProfile.h"
#include "platform/fpskit/EnemyAI.h"
#include "platform/fpskit/EnemyPool.h"
#include "platform/fpskit/EnemyTemplate.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/fpskit/FpsWorld.h"
#include "platform/fpskit/KitHooks.h"
#include "platform/fpskit/LookController.h"
#include "platform/fpskit/Weapon.h"
#include "platform/fpskit/WeaponList.h"

namespace human_aim_test {

using namespace platform::fpskit;
using platform::engine::FrameLoop;
using platform::engine::GameObject;
using platform::engine::Vector3;

namespace {

// A player with a slow pistol (7) in hand and a rifle (8) of more damage per second beside it.
struct HumanFixture {
    FpsWorld* world;
    FPSPlayer* player;
    AimBot* bot;

    explicit HumanFixture(const std::string& profile) {
        // One test builds several fixtures in turn, so each has to start from a fresh process.
        platform::engine::Process::Reset();
        world = GameObject::Create("FpsWorld")->AddComponent<FpsWorld>();
        player = FpsWorld::CreatePlayer({0, 0, 0});
        // The fire rate is the time between shots: the pistol does 25 / 0.5 = 50 damage per
        // second, the rifle 20 / 0.1 = 200.
        AddWeapon(7, "Raptor Pistol", 0.5f, 25.0f);
        AddWeapon(8, "Viper Rifle", 0.1f, 20.0f);
        player->weapons->SetHave(7, true);
        player->weapons->SetHave(8, true);
        player->weapons->SelectWeapon(7);
        // Gives the switch time to finish, so the bot starts with the pistol in hand.
        FrameLoop::RunFor(0.5);
        bot = player->gameObject().AddComponent<AimBot>();
        bot->player = player;
        EXPECT_TRUE(bot->UseProfile(profile));
    }

    Weapon* AddWeapon(int number, const char* name, float fireRate, float damage) {
        GameObject* o = GameObject::Create(name, &player->weapons->gameObject());
        auto* w = o->AddComponent<Weapon>();
        w->weaponNumber = number;
        w->bulletsPerClip = 10;
        w->ammo = 10;
        w->bulletsLeft = 40;
        w->fireRate = fireRate;
        w->damage = damage;
        auto& order = player->weapons->weaponOrder;
        // Slots are indexed by weapon number, so number 8 needs at least nine entries; new ones in
        // between stay null.
        if (static_cast<int>(order.size()) <= number) {
            order.resize(static_cast<std::size_t>(number) + 1, nullptr);
        }
        order[static_cast<std::size_t>(number)] = w;
        return w;
    }

    EnemyAI* Enemy(const Vector3& at) {
        // Zero damage and zero speeds make a target that neither hurts the player nor moves, so
        // the yaw measured comes from the bot alone.
        EnemyTemplate t;
        t.damage = 0.0f;
        t.hitPoints = 100.0f;
        t.runSpeed = 0.0f;
        t.walkSpeed = 0.0f;
        return world->enemies->Spawn(t, at);
    }
};

// An enemy appears off to the side: the human hands wait out their reaction, never turn faster
// than their profile allows, and still bring it down; the aim bot turns at once.
TEST(HumanAimTest, ReactsAfterItsDelayTurnsNoFasterThanItsRateAndBringsTheEnemyDown) {
    for (const char* name : {"casual", "skilled", "aim"}) {
        SCOPED_TRACE(name);
        HumanFixture kit(name);
        const std::optional<BotProfile> profile = BotProfile::Named(name);
        // Eight to the side and six ahead: ten units away and about 53 degrees off, which calls
        // for a clear turn.
        EnemyAI* enemy = kit.Enemy({8.0f, 0.0f, 6.0f});
        const float startYaw = kit.player->look->horizontalAngle;
        float lastYaw = startYaw;
        float firstTurn = -1.0f;
        float fastest = 0.0f;
        const float start = platform::engine::Time::time();
        // The limit of 1200 frames ends the loop if the enemy is never brought down.
        for (int frame = 0; frame < 60 * 20 && enemy->state != EnemyAI::State::Dead; ++frame) {
            FrameLoop::Step(1);
            const float yaw = kit.player->look->horizontalAngle;
            const float turned = std::fabs(yaw - lastYaw);
            if (firstTurn < 0.0f && turned > 1e-4f) {
                firstTurn = platform::engine::Time::time() - start;
            }
            // Divided by the frame's time to be comparable with turnSpeed, which is per second.
            fastest = std::max(fastest, turned / platform::engine::Time::deltaTime());
            lastYaw = yaw;
        }
        EXPECT_EQ(enemy->state, EnemyAI::State::Dead);
        // Still -1 if no turn was seen, which would otherwise pass the upper limit for "aim"
        // below.
        ASSERT_GE(firstTurn, 0.0f);
        if (profile) {
            // A fifth of slack: with a reaction time of 0.5 s, a turn from 0.4 s on would pass.
            EXPECT_GE(firstTurn, 0.8f * profile->reactionSeconds);
            EXPECT_LE(fastest, profile->turnSpeed * 1.01f);
        } else {
            EXPECT_LT(firstTurn, 0.05f);
            EXPECT_GT(fastest, BotProfile::Named("skilled")->turnSpeed);
        }
    }
}

// With no enemy about it takes up the weapon of most damage per second and fills its magazine.
TEST(HumanAimTest, BetweenFightsItCarriesItsBestWeaponAndReloads) {
    HumanFixture kit("casual");
    Weapon& rifle = *kit.player->weapons->Slot(8);
    rifle.ammo = 3;
    FrameLoop::RunFor(3.0);
    EXPECT_EQ(kit.player->weapons->currentWeapon, 8);
    EXPECT_EQ(rifle.ammo, rifle.bulletsPerClip);
    // Filling 3 up to 10 takes seven rounds from the 40 spare ones.
    EXPECT_EQ(rifle.bulletsLeft, 33);
}

// A bot name no profile has changes nothing.
TEST(HumanAimTest, UnknownNamesAreRefusedAndLeaveTheModeAlone) {
    HumanFixture kit("skilled");
    EXPECT_FALSE(kit.bot->UseProfile("expert"));
    EXPECT_EQ(kit.bot->mode, AimBot::Mode::Human);
    // UseProfile accepts "aim" although no profile has that name, so Named cannot be used to tell
    // whether a name is valid.
    EXPECT_FALSE(BotProfile::Named("aim").has_value());
}

}  // namespace

}  // namespace human_aim_test
