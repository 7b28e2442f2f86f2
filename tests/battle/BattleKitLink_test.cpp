/*
 * Checks how the saved game reaches the weapon kit when a battle starts and while it runs. The
 * tests write to ArchiveData first, because the selection, trial weapon and sound switch are taken
 * over on entering; EnterBattle then loads the scene and returns the player's weapon list. Later
 * changes to ownership, grenades or sound are carried over by calling BattleKitLink directly.
 */
#include "battle/BattleKitLink.h"

#include <string>

#include <gtest/gtest.h>

#include "battle/BattleRun.h"
#include "battle/GameController.h"
#include "save/ArchiveData.h"
#include "save/WeaponManager.h"
#include "tests/battle/BattleTestSupport.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Process.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/fpskit/KitAudio.h"
#include "platform/fpskit/WeaponList.h"

namespace battle_kit_link_test {

using platform::engine::FrameLoop;

namespace {

platform::fpskit::WeaponList& EnterBattle() {
    BattleRun::Setup setup;
    setup.map = "ChooseMapBtn1";
    // This function returns a reference, and the ASSERT macros need a void function, so a failed
    // entry is reported with EXPECT.
    EXPECT_TRUE(BattleRun::Enter(setup));
    FrameLoop::RunFor(0.5);  // set-up and the first selection step
    return *GameController::instance->m_Player->weapons;
}

class BattleKitLinkTest : public testing::Test {
protected:
    void SetUp() override { battletest::PrepareBattles(); }
};

TEST_F(BattleKitLinkTest, BattleStartsWithTheEquippedWeaponOrWeaponOne) {
    struct Case {
        int equipped;
        int selected;
    };
    // 8 is owned from the start; 3 is not, so weapon 1 is taken instead.
    for (const Case& c : {Case{8, 8}, Case{3, 1}}) {
        SCOPED_TRACE(c.equipped);
        // SetUp runs once per test, not once per case, so the loop resets and prepares again to
        // start the second case without the first battle.
        platform::engine::Process::Reset();
        battletest::PrepareBattles();
        ArchiveData::GetInstance().SetFirstWeaponIndex(c.equipped);
        platform::fpskit::WeaponList& weapons = EnterBattle();
        EXPECT_EQ(weapons.currentWeapon, c.selected);
        EXPECT_TRUE(weapons.HasWeapon(1));
        EXPECT_TRUE(weapons.HasWeapon(8));
        EXPECT_FALSE(weapons.HasWeapon(3));
        // The text "null" is the stored mark for no trial weapon; it is an ordinary string, not a
        // null pointer.
        EXPECT_EQ(WeaponManager::Instance->tryWeaponName, "null");
    }
}

TEST_F(BattleKitLinkTest, TrialWeaponIsGivenSelectedForThisBattleAndThenForgotten) {
    ArchiveData::GetInstance().SetPlayerTryWeaponName("Longbow Sniper");
    platform::fpskit::WeaponList& weapons = EnterBattle();
    EXPECT_TRUE(weapons.HasWeapon(5));
    EXPECT_EQ(weapons.currentWeapon, 5);
    // Taking up the trial moves it: the manager holds the name for this battle while the saved
    // name is already back to "null", so the next battle would not find it again.
    EXPECT_EQ(WeaponManager::Instance->tryWeaponName, "Longbow Sniper");
    EXPECT_EQ(ArchiveData::GetInstance().GetPlayerTryWeaponName(), "null");
    // Having the weapon in the kit's list does not make it owned in the catalogue.
    EXPECT_FALSE(WeaponManager::Instance->FindById(5)->owned);
}

TEST_F(BattleKitLinkTest, RefreshFollowsPurchasesAndTheGrenadeCount) {
    ArchiveData::GetInstance().SetGrenadeNum(0);
    platform::fpskit::WeaponList& weapons = EnterBattle();
    // Weapon 9 follows the grenade count, missing at 0 and present at 2, whereas weapon 6 follows
    // its owned flag.
    EXPECT_FALSE(weapons.HasWeapon(9));
    EXPECT_FALSE(weapons.HasWeapon(6));
    WeaponManager::Instance->FindById(6)->owned = true;
    ArchiveData::GetInstance().SetGrenadeNum(2);
    // Neither the flag nor the count is pushed to the kit by itself in this test; the refresh
    // reads both and adds the two weapons.
    BattleKitLink::instance->RefreshOwnedWeapons();
    EXPECT_TRUE(weapons.HasWeapon(6));
    EXPECT_TRUE(weapons.HasWeapon(9));
    EXPECT_EQ(weapons.currentWeapon, 8);  // a refresh does not switch
}

TEST_F(BattleKitLinkTest, KitSoundFollowsTheStoredSwitchAndItsChangeEvent) {
    ArchiveData::GetInstance().SetSoundIsOn(false);
    EnterBattle();
    EXPECT_FALSE(platform::fpskit::KitAudio::soundOn());
    EXPECT_EQ(GameController::instance->m_Player->audioSource->volume(), 0.0f);
    ArchiveData::GetInstance().SetSoundIsOn(true);
    // The handler is called by hand in place of the event. It reads the stored switch again, so
    // the new value has to be saved before the call.
    BattleKitLink::instance->OnVolumeChanged();
    EXPECT_TRUE(platform::fpskit::KitAudio::soundOn());
    EXPECT_EQ(GameController::instance->m_Player->audioSource->volume(), 1.0f);
}

}  // namespace

}  // namespace battle_kit_link_test
