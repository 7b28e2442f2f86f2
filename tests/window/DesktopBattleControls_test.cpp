/*
 * Presses keys and moves the mouse on DesktopBattleControls and checks what reaches the battle:
 * the player's input record, the selected weapon and the medical kit count. Most tests build a
 * ControlsFixture and then repeat one cycle: note the input with Set, AddLook or ChooseWeapon,
 * hand it on with Apply, and run a frame so that the touch buttons and the pad turn it into record
 * values. The order matters, because a check made before the frame would read the previous one's
 * values. The last test needs no battle and checks only the static key lookups.
 */
#include "DesktopBattleControls.h"

#include <string>

#include <gtest/gtest.h>

#include "battle/ChangeControlMotion.h"
#include "battle/InputControl.h"
#include "save/ArchiveData.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/fpskit/FpsWorld.h"
#include "platform/fpskit/Weapon.h"
#include "platform/fpskit/WeaponList.h"
#include "platform/touch/TouchButton.h"
#include "platform/touch/TouchPad.h"

namespace desktop_battle_controls_test {

namespace {

using platform::engine::FrameLoop;
using platform::engine::GameObject;
using platform::touch::TouchRect;
using window::DesktopBattleControls;
using Control = DesktopBattleControls::Control;

// The battle's input path without the HUD: the player with its InputControl, a fire button, a
// zoom button and the look pad where the HUD would put them.
struct ControlsFixture {
    platform::fpskit::FPSPlayer* player;
    InputControl* input;

    ControlsFixture() {
        GameObject::Create("FpsWorld")->AddComponent<platform::fpskit::FpsWorld>();
        player = platform::fpskit::FpsWorld::CreatePlayer({0, 0, 0});
        input = player->gameObject().AddComponent<InputControl>();
        input->player = player;
        input->MouseLookSensitivity = 1.0f;
        GameObject::Create("Fire")->AddComponent<platform::touch::TouchButton>(
            TouchRect{1100, 100, 120, 120});
        GameObject::Create("Zoom")->AddComponent<platform::touch::TouchButton>(
            TouchRect{1100, 300, 100, 100});
        GameObject::Create(InputControl::kRotatePad)
            ->AddComponent<platform::touch::TouchPad>(TouchRect{640, 0, 640, 720});
        // Runs a first frame once everything exists, so that a test begins with components that
        // have already been through one.
        FrameLoop::Step(1);
    }
};

TEST(DesktopBattleControlsTest, KeysAndMouseFillThePlayersInputRecordThroughTheTouchControls) {
    ControlsFixture battle;
    DesktopBattleControls controls;
    // A reference rather than a copy, so each check below reads what the latest frame left in the
    // player's record.
    const platform::fpskit::InputRecord& record = battle.player->input;

    controls.Set(Control::Forward, true);
    controls.Set(Control::Left, true);
    controls.Set(Control::Fire, true);
    controls.Apply();  // the look finger goes down on the pad
    FrameLoop::Step(1);
    // Both axes pass 0.9 at once, so the diagonal is not scaled to unit length, which would leave
    // about 0.71 on each.
    EXPECT_GT(record.moveY, 0.9f);
    EXPECT_LT(record.moveX, -0.9f);
    EXPECT_TRUE(record.fireHold);
    EXPECT_FALSE(record.zoomHold);

    controls.AddLook(30.0f, -10.0f);  // right and up
    controls.Apply();
    FrameLoop::Step(1);
    EXPECT_GT(record.lookX, 0.0f);
    // Mouse y grows downwards while the record's lookY grows upwards, so a motion of -10 must come
    // out positive.
    EXPECT_GT(record.lookY, 0.0f);
    EXPECT_TRUE(record.fireHold) << "looking does not lift the fire finger";

    controls.Apply();  // no motion: the view stops turning
    FrameLoop::Step(1);
    EXPECT_EQ(record.lookX, 0.0f);

    // Far past the pad's edge the finger goes back to the centre and looking goes on.
    for (int i = 0; i < 12; ++i) {
        // Twelve moves of 40 make 480, more than the 320 from the pad's centre to its side edge.
        // Nothing is checked inside the loop, because a frame in which the finger lifts may report
        // no turn.
        controls.AddLook(40.0f, 0.0f);
        controls.Apply();
        FrameLoop::Step(1);
    }
    controls.AddLook(40.0f, 0.0f);
    controls.Apply();
    FrameLoop::Step(1);
    EXPECT_GT(record.lookX, 0.0f);

    controls.Set(Control::Fire, false);
    controls.Set(Control::Zoom, true);
    controls.Apply();
    FrameLoop::Step(1);
    EXPECT_FALSE(record.fireHold);
    EXPECT_TRUE(record.zoomHold);

    // Forward and Left have been held since the first step, so this must clear movement as well as
    // zoom. No Apply follows: the release has to reach the touch controls by itself.
    controls.ReleaseAll();
    FrameLoop::Step(1);
    EXPECT_FALSE(record.zoomHold);
    EXPECT_EQ(record.moveX, 0.0f);
    EXPECT_EQ(record.moveY, 0.0f);
}

// The battle HUD's zoom button covers the middle of its look pad, and is asked first.
TEST(DesktopBattleControlsTest, MouseLookTurnsWhenAButtonCoversTheMiddleOfThePad) {
    ControlsFixture battle;
    battle.player->gameObject().SetActive(true);
    GameObject::Find("Zoom")->GetComponent<platform::touch::TouchButton>()->SetArea(
        TouchRect{910, 310, 100, 100});
    DesktopBattleControls controls;
    const platform::fpskit::InputRecord& record = battle.player->input;
    controls.Apply();
    FrameLoop::Step(1);
    for (int i = 0; i < 20; ++i) {  // past the pad's edge too, where the finger goes down again
        controls.AddLook(20.0f, 0.0f);
        controls.Apply();
        FrameLoop::Step(1);
        SCOPED_TRACE(i);
        EXPECT_FALSE(record.zoomHold) << "the look finger is not the zoom button's";
        if (i != 12 && i != 13) {  // the frames the finger lifts and goes down again
            EXPECT_GT(record.lookX, 0.0f);
        }
    }
}

TEST(DesktopBattleControlsTest, NumberKeysChooseAmongTheCarriedWeapons) {
    ControlsFixture battle;
    platform::fpskit::WeaponList& list = *battle.player->weapons;
    for (const int number : {1, 7, 8}) {
        auto* weapon = GameObject::Create("Weapon " + std::to_string(number), &list.gameObject())
                           ->AddComponent<platform::fpskit::Weapon>();
        weapon->weaponNumber = number;
        // weaponOrder is indexed by weapon number, so nine places cover 0 to 8 and the numbers
        // without a weapon stay null. Resizing again on later passes changes nothing.
        list.weaponOrder.resize(9, nullptr);
        list.weaponOrder[static_cast<std::size_t>(number)] = weapon;
    }
    list.SetHave(1, true);
    list.SetHave(8, true);  // 7 is not carried
    DesktopBattleControls controls;
    // A key counts places among the carried weapons, not weapon numbers. With 1 and 8 carried, key
    // 2 picks 8, key 1 picks 1 and key 3 finds no place. The rows run in order on one list, so the
    // last expects the 1 chosen by the row before.
    const struct {
        int key;
        int selected;
    } cases[] = {{2, 8}, {1, 1}, {3, 1}};  // the third place is empty: nothing changes
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        controls.ChooseWeapon(c.key);
        controls.Apply();
        FrameLoop::RunFor(0.8);  // the selection step lowers one weapon and raises the next
        EXPECT_EQ(list.currentWeapon, c.selected);
    }
}

TEST(DesktopBattleControlsTest, TheMedicalKitKeyDoesWhatTheHudButtonDoes) {
    ControlsFixture battle;
    auto* hud = GameObject::Create("HUD")->AddComponent<ChangeControlMotion>();
    hud->player = battle.player;
    hud->input = battle.input;
    FrameLoop::Step(1);  // the HUD starts
    ArchiveData::GetInstance().SetHealthNum(2);
    battle.player->hitPoints = 40.0f;
    DesktopBattleControls controls;
    controls.Do(DesktopBattleControls::Action::MedicalKit);
    // The kit takes effect within Apply, so no frame is run before the checks.
    controls.Apply();
    EXPECT_EQ(battle.player->hitPoints, 40.0f + static_cast<float>(hud->healthToAdd));
    EXPECT_EQ(ArchiveData::GetInstance().GetHealthNum(), 1);
    controls.Apply();  // done once
    EXPECT_EQ(ArchiveData::GetInstance().GetHealthNum(), 1);
}

TEST(DesktopBattleControlsTest, KeysMapToTheirControls) {
    const struct {
        SDL_Keycode key;
        std::optional<Control> control;
    } cases[] = {
        {SDLK_w, Control::Forward}, {SDLK_a, Control::Left},   {SDLK_s, Control::Back},
        {SDLK_d, Control::Right},   {SDLK_r, Control::Reload}, {SDLK_SPACE, Control::Jump},
        {SDLK_q, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DesktopBattleControls::ForKey(c.key), c.control) << c.key;
    }
    EXPECT_EQ(DesktopBattleControls::ActionForKey(SDLK_g), DesktopBattleControls::Action::Grenade);
    EXPECT_EQ(DesktopBattleControls::ActionForKey(SDLK_h),
              DesktopBattleControls::Action::MedicalKit);
    EXPECT_EQ(DesktopBattleControls::ActionForKey(SDLK_ESCAPE),
              DesktopBattleControls::Action::Settings);
    EXPECT_EQ(DesktopBattleControls::WeaponForKey(SDLK_3), 3);
    // Zero names no place, since places count from 1; like q above, it yields an empty optional.
    EXPECT_EQ(DesktopBattleControls::WeaponForKey(SDLK_0), std::nullopt);
}

}  // namespace

}  // namespace desktop_battle_controls_test
