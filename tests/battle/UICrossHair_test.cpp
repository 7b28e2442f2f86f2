/*
 * Runs the battle HUD through simulated frames and checks how the crosshair and the health label
 * react to what the camera is aimed at. The tests set up enemies, touches or saved settings, step
 * the frame loop, then read the results from the shared input, the player, the crosshair's image
 * and scale, or the label. Some zoom, climb and run checks call the crosshair's handlers directly;
 * others go through touches and player state to prove that the same handlers are reached.
 * Colliders are synchronised with physics before the step that should see them.
 */
#include "battle/UICrossHair.h"

#include <gtest/gtest.h>

#include "battle/InputControl.h"
#include "battle/NameTips.h"
#include "save/ArchiveData.h"
#include "tests/battle/BattleHudTestSupport.h"
#include "util/GameUtility.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/Physics.h"
#include "platform/engine/SphereCollider.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/fpskit/CharacterDamage.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/fpskit/LookController.h"
#include "platform/fpskit/PlayerMovement.h"
#include "platform/fpskit/Weapon.h"
#include "platform/fpskit/WeaponList.h"
#include "platform/touch/Joystick.h"
#include "platform/touch/TouchControl.h"
#include "platform/touch/TouchInput.h"

namespace ui_cross_hair_test {

using platform::engine::FrameLoop;
using platform::engine::GameObject;
using platform::engine::LayerMask;
using platform::engine::Vector3;

namespace {

class CrossHairTest : public battletest::HudFixture {
protected:
    void SetUp() override {
        // The base fixture goes first because the lookups below search its hud. A failed ASSERT in
        // SetUp keeps the test body from running, so the tests use both pointers without checks.
        battletest::HudFixture::SetUp();
        crosshair = GameUtility::FindDeepChild<UICrossHair>(*hud, "CrossHair");
        tips = GameUtility::FindDeepChild<NameTips>(*hud, "NameTips");
        ASSERT_NE(crosshair, nullptr);
        ASSERT_NE(tips, nullptr);
    }
    // An enemy whose head collider is on `layer`, at `position` (the camera looks along +z
    // from (0, 1.6, 0)).
    platform::fpskit::CharacterDamage* Enemy(Vector3 position, int layer = LayerMask::kTargetAim) {
        GameObject* enemy = GameObject::Create("Enemy");
        enemy->transform().SetPosition(position);
        auto* damage = enemy->AddComponent<platform::fpskit::CharacterDamage>();
        // The collider sits on a child while the health component is on the parent, so a hit on
        // the head has to be traced back to its owner. The head gets no position of its own, and
        // the sphere is centred on the enemy's position.
        GameObject* head = GameObject::Create("Head", enemy);
        head->SetLayer(layer);
        head->AddComponent<platform::engine::SphereCollider>(0.3f, Vector3{});
        platform::engine::Physics::SyncTransforms();
        return damage;
    }

    UICrossHair* crosshair = nullptr;
    NameTips* tips = nullptr;
    // One instance shared by the whole process, so the tests that depend on auto-shoot set it
    // themselves.
    ArchiveData& archive = ArchiveData::GetInstance();
};

TEST_F(CrossHairTest, AutoShootFiresOnlyAtALiveEnemyOnTheTargetLayer) {
    archive.SetAutoShootIsOn(true);
    auto* enemy = Enemy({0, 1.6f, 10});
    FrameLoop::Step();
    EXPECT_TRUE(input->autoShoot);
    // The crosshair's flag is expected after one frame, and the player's own fire input after a
    // second, which gives the flag a frame to travel.
    FrameLoop::Step();
    EXPECT_TRUE(player->input.fireHold) << "auto-shoot holds fire for the kit";

    // The collider stays in place, so only the lack of health can clear the flag.
    enemy->hitPoints = 0;
    FrameLoop::Step();
    EXPECT_FALSE(input->autoShoot);

    // Health is restored first, which leaves the missing aim assist as the sole reason not to
    // shoot.
    enemy->hitPoints = 50;
    player->weapons->current()->aimAssist = false;
    FrameLoop::Step();
    EXPECT_FALSE(input->autoShoot) << "cleared while the weapon has no aim assist";
    EXPECT_FALSE(crosshair->m_Interacting);

    player->weapons->current()->aimAssist = true;
    archive.SetAutoShootIsOn(false);
    FrameLoop::Step();
    EXPECT_FALSE(input->autoShoot) << "cleared with auto-shoot off";
}

TEST_F(CrossHairTest, AutoShootIgnoresTargetsOffTheTargetLayer) {
    archive.SetAutoShootIsOn(true);
    // Same position as the enemy that triggers auto-shoot above; the layer is the difference under
    // test.
    Enemy({0, 1.6f, 10}, LayerMask::kDefault);
    FrameLoop::Step();
    EXPECT_FALSE(input->autoShoot);
}

TEST_F(CrossHairTest, AimAssistTurnsTheViewOnlyWhileTheJoystickIsCentred) {
    archive.SetAutoShootIsOn(false);
    // The line of sight passes 1.5 units beside a head of radius 0.3, so tracking must reach
    // beyond a straight hit. The enemy lies about 8.5° to the right (atan of 1.5/10).
    Enemy({1.5f, 1.6f, 10});
    auto* image = crosshair->GetComponent<platform::engine::ui::Image>();
    const auto normal = image->color();

    // Walking: the view stays put.
    auto* stick = platform::touch::TouchInput::FindJoystick("moveJoystick");
    const auto centre = stick->area().Center();
    platform::engine::Input::BeginTouch(90, centre);
    // Moving the finger by the stick's whole radius is a full push.
    platform::engine::Input::MoveTouch(90, {centre.x, centre.y + stick->radius()});
    for (int i = 0; i < 10; ++i) {
        FrameLoop::Step();
    }
    // Tracking goes on while walking; it is the turning that is held back.
    EXPECT_TRUE(crosshair->TrackingEnemy());
    EXPECT_EQ(player->look->horizontalAngle, 0.0f);

    // Standing still: it turns right towards the enemy and the crosshair takes the enemy colour.
    platform::engine::Input::EndTouch(90);
    for (int i = 0; i < 10; ++i) {
        FrameLoop::Step();
    }
    // A positive angle is a turn to the right. The low bound allows the turn to be still under way
    // after ten frames.
    EXPECT_GT(player->look->horizontalAngle, 0.5f);
    EXPECT_EQ(image->color().r, crosshair->EnemyColor.r);
    EXPECT_EQ(image->color().g, crosshair->EnemyColor.g);

    // The enemy gone: no tracking and the crosshair's own colour again.
    GameObject::Find("Enemy")->SetActive(false);
    platform::engine::Physics::SyncTransforms();
    FrameLoop::Step();
    EXPECT_FALSE(crosshair->TrackingEnemy());
    EXPECT_EQ(image->color().g, normal.g);
}

TEST_F(CrossHairTest, ClimbAndZoomHideTheCrosshairAndRunningScalesIt) {
    auto* image = crosshair->GetComponent<platform::engine::ui::Image>();
    // No frame is stepped around these calls, so the handlers must change the alpha at once.
    crosshair->OnStart_Zoom();
    EXPECT_EQ(image->color().a, 0.0f);
    crosshair->OnStop_Zoom();
    EXPECT_EQ(image->color().a, 1.0f);
    crosshair->OnStart_Climb();
    EXPECT_EQ(image->color().a, 0.0f);
    crosshair->OnStop_Climb();
    crosshair->OnStart_Run();
    // Linear over 0.15 s from the next frame: 4 frames of 1/60 s are 4/9 of the way.
    FrameLoop::Step(4);
    // 4/60 s out of 0.15 s is 0.444 of the way, which gives a scale of about 1.111.
    EXPECT_NEAR(crosshair->transform().localScale().x, 1.0f + 0.25f * 4.0f / 9.0f, 1e-4f);
    FrameLoop::RunFor(0.2);
    EXPECT_FLOAT_EQ(crosshair->transform().localScale().x, 1.25f);
    crosshair->OnStop_Run();
    FrameLoop::RunFor(0.2);
    EXPECT_FLOAT_EQ(crosshair->transform().localScale().x, 1.0f);
}

TEST_F(CrossHairTest, ZoomClimbAndRunFollowThePlayersOwnStates) {
    auto* image = crosshair->GetComponent<platform::engine::ui::Image>();
    // A failed ASSERT here leaves only the lambda; the check of the player's state that follows
    // then stops the test.
    const auto hold = [](const char* name, int finger) {
        auto* control = platform::touch::TouchInput::FindControl(name);
        ASSERT_NE(control, nullptr) << name;
        platform::engine::Input::BeginTouch(finger, control->area().Center());
    };

    // Zoom held on the touch button: the kit zooms the player, the crosshair hides.
    hold("Zoom", 91);
    FrameLoop::Step(2);
    ASSERT_TRUE(player->zoomed);
    EXPECT_EQ(image->color().a, 0.0f);
    // Climbing starts and zoom ends: still hidden until the climb ends too.
    player->movement->climbing = true;
    platform::engine::Input::EndTouch(91);
    FrameLoop::Step(2);
    ASSERT_FALSE(player->zoomed);
    EXPECT_EQ(image->color().a, 0.0f);
    player->movement->climbing = false;
    FrameLoop::Step(2);
    EXPECT_EQ(image->color().a, 1.0f);

    // The move joystick pushed fully runs the player: the crosshair widens, and narrows again
    // once the stick is let go.
    auto* stick = platform::touch::TouchInput::FindJoystick("moveJoystick");
    const auto centre = stick->area().Center();
    platform::engine::Input::BeginTouch(92, centre);
    platform::engine::Input::MoveTouch(92, {centre.x, centre.y + stick->radius()});
    // Twice the 0.15 s of the scaling, which leaves time for the run to begin as well.
    FrameLoop::RunFor(0.3);
    ASSERT_TRUE(player->movement->running);
    EXPECT_FLOAT_EQ(crosshair->transform().localScale().x, 1.25f);
    platform::engine::Input::EndTouch(92);
    FrameLoop::RunFor(0.3);
    EXPECT_FALSE(player->movement->running);
    EXPECT_FLOAT_EQ(crosshair->transform().localScale().x, 1.0f);
}

TEST_F(CrossHairTest, HealthLabelShowsTheAimedEnemysHealthAndHidesWithoutOne) {
    auto* label = tips->GetComponent<platform::engine::ui::Text>();
    EXPECT_FALSE(label->enabled());
    auto* enemy = Enemy({0, 1.6f, 10});
    enemy->hitPoints = 75;
    FrameLoop::Step();
    EXPECT_TRUE(label->enabled());
    EXPECT_EQ(label->text(), "HP: 75%");
    enemy->hitPoints = 1;
    FrameLoop::Step();
    EXPECT_FALSE(label->enabled()) << "1 hit point or less is not shown";
    // Back above the limit, so that only the wall can hide the label.
    enemy->hitPoints = 40;
    // A wall between the camera and the enemy hides it.
    GameObject* wall = GameObject::Create("Wall");
    // Halfway to the enemy: the sphere of radius 1 fills z 4 to 6 on the line of sight.
    wall->transform().SetPosition({0, 1.6f, 5});
    wall->AddComponent<platform::engine::SphereCollider>(1.0f, Vector3{});
    platform::engine::Physics::SyncTransforms();
    FrameLoop::Step();
    EXPECT_FALSE(label->enabled());
}

}  // namespace

}  // namespace ui_cross_hair_test
