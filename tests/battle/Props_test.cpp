/*
 * Drives the small battle props one by one: ambient sound, lift, one-shot switch, spinning
 * display, grenade shell, ladder and zone label. Each test builds its own few objects in code,
 * runs the engine forward by a chosen stretch of time, and then reads the prop's public fields or
 * the engine objects it acts on. FrameLoop advances frames, while Physics::Simulate runs a bare
 * physics step where only trigger contact matters. A first step or short run comes before the
 * player is moved, so that the components have started and the player is known to be outside the
 * trigger.
 */
#include <string>

#include <gtest/gtest.h>

#include "battle/GameController.h"
#include "battle/Ladder.h"
#include "battle/M79BulletObject.h"
#include "battle/RandomBgManager.h"
#include "battle/RotateWeapon.h"
#include "battle/playAnimationOnTriggerEnter.h"
#include "battle/setActiveOnTriggerEnter.h"

#include "platform/engine/Animator.h"
#include "platform/engine/AudioRecord.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectRef.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Rigidbody.h"
#include "platform/engine/SphereCollider.h"
#include "platform/engine/ui/Text.h"
#include "platform/fpskit/CharacterDamage.h"
#include "platform/fpskit/EnemyAI.h"
#include "platform/fpskit/EnemyPool.h"
#include "platform/fpskit/Explosive.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/fpskit/FpsWorld.h"
#include "platform/fpskit/LookController.h"
#include "platform/fpskit/ObjectPool.h"
#include "platform/fpskit/PlayerMovement.h"
#include "platform/minimap/ZoneNameLabel.h"

namespace props_test {

using platform::engine::FrameLoop;
using platform::engine::GameObject;
using platform::engine::Vector3;

namespace {

// Adds up the entries of the audio record that carry this clip name. The count is a running total,
// so the same number seen twice means that nothing was played in between.
int Played(const std::string& clip) {
    int n = 0;
    for (const auto& s : platform::engine::AudioRecord::Entries()) {
        n += s.clip == clip ? 1 : 0;
    }
    return n;
}

// A beat of thirty seconds puts one tick into a window of thirty seconds and two into one of
// sixty. The silent 31 seconds therefore hold a tick that the state suppressed, the INGAME window
// yields one Crow, and the 60 seconds after SUCCESS would raise the total to three if the state
// were not looked at.
TEST(PropsTest, AmbientSoundsStartAtOnceThenEveryThirtySecondsOnlyWhileTheBattleRuns) {
    GameObject* object = GameObject::Create("AmbientSound");
    object->AddComponent<platform::engine::AudioSource>()->SetPlayOnAwake(false);
    auto* bg = object->AddComponent<RandomBgManager>();
    // One clip in each list makes the expected name certain, however the clip is picked.
    bg->firstSound = {platform::engine::AudioClip::Create("Wind", 3.0f)};
    bg->sound = {platform::engine::AudioClip::Create("Crow", 1.0f)};
    auto* controller = GameObject::Create("GameController")->AddComponent<GameController>();
    controller->SetEnabled(false);  // no set-up: the battle has not started
    FrameLoop::Step(1);
    EXPECT_EQ(Played("Wind"), 1);
    FrameLoop::RunFor(31.0);
    EXPECT_EQ(Played("Crow"), 0);  // not in the battle yet
    controller->SetGameStatu(GameController::GameStatu::INGAME);
    FrameLoop::RunFor(30.0);
    EXPECT_EQ(Played("Crow"), 1);
    controller->SetGameStatu(GameController::GameStatu::SUCCESS);
    FrameLoop::RunFor(60.0);
    EXPECT_EQ(Played("Crow"), 1);
}

// isUp tells which way the next ride goes, not where the platform is: it is true while the
// platform waits below, and the ride up turns it false. The test goes through two full entries to
// see it change both ways.
TEST(PropsTest, LiftStartingBelowGoesUpOnTheFirstEntryAndFlipsOncePerEntry) {
    platform::fpskit::FPSPlayer* player =
        platform::fpskit::FpsWorld::CreatePlayer({0.0f, -12.0f, 0.0f});
    GameObject* platformObject = GameObject::Create("LiftPlatform");
    auto* animator = platformObject->AddComponent<platform::engine::Animator>();
    GameObject* zone = GameObject::Create("LiftTrigger");
    // With sides of 3 the trigger spans x from 18.5 to 21.5, so the player is outside at x = 0 and
    // inside at x = 20.
    zone->transform().SetPosition({20.0f, -12.0f, 0.0f});
    zone->AddComponent<platform::engine::BoxCollider>(Vector3{3, 3, 3}, Vector3{}, true);
    auto* lift = zone->AddComponent<playAnimationOnTriggerEnter>();
    lift->animationTarget = platformObject;
    lift->stateToUpName = "LiftUp";
    lift->stateToDownName = "LiftDown";
    // The lift takes its starting position and direction during this run, so both are checked
    // before the player comes near.
    FrameLoop::RunFor(1.1);
    EXPECT_TRUE(lift->isUp);
    EXPECT_EQ(platformObject->transform().localPosition(), (Vector3{-12.0f, -17.6f, 8.0f}));
    player->transform().SetPosition({20.0f, -12.0f, 0.0f});
    platform::engine::Physics::Simulate(0.02f);
    // A second step with the player still inside: staying in the zone must not count as another
    // entry, which the play count of 1 below confirms.
    platform::engine::Physics::Simulate(0.02f);
    EXPECT_EQ(animator->currentState(), "LiftUp");
    EXPECT_FALSE(lift->isUp);
    EXPECT_EQ(animator->playCount(), 1);
    // The player has to leave, and physics has to see it, before coming back counts as a new
    // entry.
    player->transform().SetPosition({0.0f, -12.0f, 0.0f});
    platform::engine::Physics::Simulate(0.02f);
    player->transform().SetPosition({20.0f, -12.0f, 0.0f});
    platform::engine::Physics::Simulate(0.02f);
    EXPECT_EQ(animator->currentState(), "LiftDown");
    EXPECT_TRUE(lift->isUp);
}

// The switch gives its objects the value of active, here false, so walking in closes the door. The
// box spans -1 to 1 on each axis, with the player starting at x = 10, well outside.
TEST(PropsTest, SwitchThatRemovesItselfWorksOnce) {
    platform::fpskit::FPSPlayer* player = platform::fpskit::FpsWorld::CreatePlayer({10, 0, 0});
    GameObject* door = GameObject::Create("Door");
    GameObject* zone = GameObject::Create("Switch");
    zone->AddComponent<platform::engine::BoxCollider>(Vector3{2, 2, 2}, Vector3{}, true);
    auto* sw = zone->AddComponent<setActiveOnTriggerEnter>();
    sw->objectsToSet = {door};
    sw->active = false;
    // A reference that turns false once the object is destroyed. The plain zone pointer could not
    // be asked that question after the removal.
    const platform::engine::ObjectRef<GameObject> zoneRef(zone);
    FrameLoop::Step(1);
    player->transform().SetPosition({0, 0, 0});
    platform::engine::Physics::Simulate(0.02f);
    EXPECT_FALSE(door->activeSelf());
    // The door is opened again by hand so that a second firing would show as a closed door. Only
    // physics runs between the two entries, and no frame, so the switch itself must refuse the
    // second one; the zone's removal is checked after the frame step that follows.
    door->SetActive(true);
    player->transform().SetPosition({10, 0, 0});
    platform::engine::Physics::Simulate(0.02f);
    player->transform().SetPosition({0, 0, 0});
    platform::engine::Physics::Simulate(0.02f);
    EXPECT_TRUE(door->activeSelf());  // spent
    FrameLoop::Step(1);
    EXPECT_FALSE(zoneRef);
}

// The constraints are not set at once: they are still None after 0.05 seconds and in place by
// 0.15. Code that reads them in the first frames sees a free body.
TEST(PropsTest, SpinningDisplayKeepsOnlyItsVerticalFreedomAndTurns) {
    GameObject* display = GameObject::Create("WeaponDisplay");
    auto* body = display->AddComponent<platform::engine::Rigidbody>();
    auto* spin = display->AddComponent<RotateWeapon>();
    spin->speed = 90.0f;
    FrameLoop::RunFor(0.05);
    EXPECT_EQ(body->constraints, platform::engine::RigidbodyConstraints::None);
    FrameLoop::RunFor(0.1);
    // As bits, -5 is ~4: all set except the one worth 4, so a single freedom stays open.
    EXPECT_EQ(body->constraints, -5);
    EXPECT_TRUE(spin->startRo);
    const auto before = display->transform().localRotation();
    FrameLoop::RunFor(0.5);
    EXPECT_NE(display->transform().localRotation(), before);
    // The rotation must change while z stays at 180 degrees, so the turn may not disturb that
    // tilt.
    EXPECT_NEAR(display->transform().localEulerAngles().z, 180.0f, 1e-2f);
}

// Follows a pooled shell through its whole life: made by the pool's maker, launched, hit,
// exploded, returned. At speed 30 it covers the 20 units to the enemy in about 0.67 seconds,
// inside the one second allowed.
TEST(PropsTest, ShellFliesThroughItsShooterHitsAnEnemyExplodesAndGoesBackToItsPool) {
    auto* world = GameObject::Create("FpsWorld")->AddComponent<platform::fpskit::FpsWorld>();
    platform::fpskit::FPSPlayer* player = platform::fpskit::FpsWorld::CreatePlayer({0, 0, 0});
    platform::fpskit::EnemyTemplate t;
    t.damage = 0.0f;
    t.hitPoints = 500.0f;
    platform::fpskit::EnemyAI* enemy = world->enemies->Spawn(t, {0, 0, 20});
    world->pool->SetMaker(18, [](GameObject& parent) {
        GameObject* shell = GameObject::Create("M79Shell", &parent);
        // Without gravity the shell keeps its height of 0.9 and flies straight at the enemy's
        // body.
        shell->AddComponent<platform::engine::Rigidbody>()->useGravity = false;
        auto* explosive = shell->AddComponent<platform::fpskit::Explosive>();
        explosive->radius = 0.5f;
        // With no blast damage, the drop from 500 to 450 hit points can come only from the shell's
        // direct hit.
        explosive->damage = 0.0f;
        shell->AddComponent<M79BulletObject>();
        return shell;
    });
    FrameLoop::Step(1);
    // Fired from inside the player's own body, towards the enemy.
    GameObject* shell =
        world->pool->Spawn(18, {0, 0.9f, 0}, platform::engine::Quaternion::identity());
    auto* bullet = shell->GetComponent<M79BulletObject>();
    bullet->player = player;
    // What the scene gives it: everything but the crosshair's aim targets.
    bullet->rayMask = platform::engine::LayerMask::Everything &
                      ~platform::engine::LayerMask::Of(platform::engine::LayerMask::kTargetAim);
    shell->GetComponent<platform::engine::Rigidbody>()->velocity = {0, 0, 30};
    FrameLoop::Step(2);
    EXPECT_FALSE(bullet->hit);  // the shooter's collider is ignored
    FrameLoop::RunFor(1.0);
    ASSERT_TRUE(bullet->hit);
    EXPECT_EQ(enemy->damage->hitPoints, 450.0f);
    EXPECT_TRUE(shell->GetComponent<platform::fpskit::Explosive>()->exploded);
    EXPECT_GE(player->hitMarkerTime, 0.0f);
    // The shell stays out for waitDuration after the hit. It is then switched off and kept as
    // idle, not destroyed, which is why the shell pointer can still be read below.
    FrameLoop::RunFor(bullet->waitDuration + 0.1);
    EXPECT_FALSE(shell->activeSelf());
    EXPECT_EQ(world->pool->idleCount(18), 1);
}

// The ladder's trigger spans x -1 to 1, y 0 to 6 and z 5 to 7, and the player walks towards it
// from the origin along z. Forward input stays held to the end, so the same input walks, climbs
// and finally carries the player out of the top.
TEST(PropsTest, LadderTakesThePlayerOntoItsLineClimbsAndLetsGoWithALandingDelay) {
    GameObject::Create("FpsWorld")->AddComponent<platform::fpskit::FpsWorld>();
    GameObject* floor = GameObject::Create("Ground");
    floor->SetLayer(platform::engine::LayerMask::kGround);
    // Half the box's height of 1 below zero, which puts the walking surface at y = 0.
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<platform::engine::BoxCollider>(Vector3{60, 1, 60});
    platform::fpskit::FPSPlayer* player = platform::fpskit::FpsWorld::CreatePlayer({0, 0, 0});
    GameObject* zone = GameObject::Create("Ladder");
    zone->SetLayer(platform::engine::LayerMask::kLadder);
    zone->transform().SetPosition({0, 3, 6});
    zone->AddComponent<platform::engine::BoxCollider>(Vector3{2, 6, 2}, Vector3{}, true);
    GameObject* line = GameObject::Create("ClimbLine", zone);
    // Deliberately off the trigger's centre, so that the checks for x = 0.5 and z = 6.5 prove the
    // player was moved onto this line and did not just walk into the zone.
    line->transform().SetPosition({0.5f, 3, 6.5f});
    GameObject* face = GameObject::Create("Face", zone);
    // Straight ahead of the climbing line along z, so looking at it means a horizontal angle of 0.
    face->transform().SetPosition({0.5f, 3, 9});
    auto* ladder = zone->AddComponent<Ladder>();
    ladder->target = &line->transform();
    ladder->ro = &face->transform();
    // Turned off here so that the ladder's request for silence shows in suppressClimbingSound,
    // which must be cleared again on leaving.
    ladder->playClimbingAudio = false;
    FrameLoop::Step(1);
    player->input.moveY = 1.0f;
    FrameLoop::RunFor(1.5);  // walks into the ladder and up it
    platform::fpskit::PlayerMovement& move = *player->movement;
    ASSERT_EQ(move.ladder, ladder);
    EXPECT_TRUE(move.climbing);
    EXPECT_TRUE(move.suppressClimbingSound);
    EXPECT_NEAR(player->transform().position().x, 0.5f, 1e-3f);
    EXPECT_NEAR(player->transform().position().z, 6.5f, 1e-3f);
    EXPECT_GT(player->transform().position().y, 0.5f);
    EXPECT_NEAR(player->look->horizontalAngle, 0.0f, 1e-2f);  // facing the ladder's mark
    FrameLoop::RunFor(3.0);                                   // up and out of the top
    EXPECT_EQ(move.ladder, nullptr);
    EXPECT_FALSE(move.climbing);
    EXPECT_FALSE(move.suppressClimbingSound);
    EXPECT_GT(move.landingTime, 0.0f);
}

// The zone and the label are never connected in the test; entering the trigger alone must bring
// the name across. The name is there right after the physics step, but alpha moves only with the
// frames: about half way after 0.25 seconds, full a second later, and back to 0 after two more.
TEST(PropsTest, ZoneLabelShowsTheEnteredZonesNameInItsColourAndFadesInAndOut) {
    platform::fpskit::FPSPlayer* player = platform::fpskit::FpsWorld::CreatePlayer({30, 0, 0});
    auto* label =
        GameObject::Create("MinimapZoneLabel")->AddComponent<platform::minimap::ZoneNameLabel>();
    GameObject* zone = GameObject::Create("Zone_Quay");
    zone->AddComponent<platform::engine::BoxCollider>(Vector3{10, 2, 10}, Vector3{}, true);
    auto* mapZone = zone->AddComponent<platform::minimap::MapZone>();
    mapZone->zoneName = "Quay";
    mapZone->zoneColor = {0.4f, 0.7f, 1.0f, 1.0f};
    FrameLoop::Step(1);
    EXPECT_EQ(label->alpha(), 0.0f);
    player->transform().SetPosition({0, 0, 0});
    platform::engine::Physics::Simulate(0.02f);
    EXPECT_EQ(label->zoneName(), "Quay");
    FrameLoop::RunFor(0.25);
    EXPECT_GT(label->alpha(), 0.3f);
    EXPECT_LT(label->alpha(), 0.7f);
    FrameLoop::RunFor(1.0);
    EXPECT_EQ(label->alpha(), 1.0f);
    auto* text = label->GetComponent<platform::engine::ui::Text>();
    EXPECT_EQ(text->text(), "Quay");
    EXPECT_EQ(text->color(), (platform::engine::Color{0.4f, 0.7f, 1.0f, 1.0f}));
    FrameLoop::RunFor(2.0);
    EXPECT_EQ(label->alpha(), 0.0f);
}

}  // namespace

}  // namespace props_test
