/*
 * Checks the in-battle weapon chooser: which entries it lists, how opening it stops time, and what
 * picking an entry does to the player, the stock and the saved loadout. Each test sets up stock or
 * carried weapons, opens the panel so that it rebuilds its list, and then acts on an entry found
 * by name. Entries that do not apply stay in the list as inactive objects, so the helpers look at
 * active ones only. Picking a weapon or using a medical kit closes the panel, and the tests open
 * it again for the next choice.
 */
#include "battle/WeaponChooseInGame.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/GameManager.h"
#include "battle/WeaponChooseItemInGame.h"
#include "save/ArchiveData.h"
#include "tests/battle/BattleHudTestSupport.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Text.h"
#include "platform/fpskit/WeaponList.h"

namespace weapon_choose_in_game_test {

using platform::engine::FrameLoop;
using platform::engine::GameObject;
using platform::engine::Time;

namespace {

class WeaponChooserTest : public battletest::HudFixture {
protected:
    void SetUp() override {
        battletest::HudFixture::SetUp();
        GameObject::Create("GameManager")->AddComponent<GameManager>();
        // The manager gets a frame to start before its Instance and panel are read.
        FrameLoop::Step();
        panel = GameManager::Instance->weaponChooseInGame;
        ASSERT_NE(panel, nullptr);
    }
    void Open() {
        // The panel is activated before its list is refreshed, and the refresh picks up stock and
        // carried weapons changed since the last opening.
        panel->gameObject().SetActive(true);
        panel->UpdateWeaponListInfos();
    }
    // Returns the label texts in list order, so comparing the result checks the order as well as
    // the content.
    std::vector<std::string> Listed() const {
        std::vector<std::string> names;
        for (WeaponChooseItemInGame* entry : panel->_inGameWeaponItemList) {
            if (entry->gameObject().activeSelf()) {
                names.push_back(entry->_weaponNameTxt->text());
            }
        }
        return names;
    }
    // Searches by the item's name, not the label. The result is null when the item is not listed,
    // so callers that use it directly rely on the entry being shown.
    WeaponChooseItemInGame* Entry(const std::string& name) {
        for (WeaponChooseItemInGame* entry : panel->_inGameWeaponItemList) {
            if (entry->gameObject().activeSelf() && entry->_currentItem->displayName == name) {
                return entry;
            }
        }
        return nullptr;
    }

    WeaponChooseInGame* panel = nullptr;
    ArchiveData& archive = ArchiveData::GetInstance();
};

TEST_F(WeaponChooserTest, ListsPacksInStockFirstThenOwnedOrCarriedWeapons) {
    archive.SetGrenadeNum(0);
    archive.SetHealthNum(0);
    FrameLoop::Step();  // the catalogue's ownership is read
    Open();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Viper Rifle", "Combat Knife"}));
    // The count includes the inactive entries: both packs are out of stock here and still have
    // theirs.
    EXPECT_EQ(panel->_inGameWeaponItemList.size(), manager->weapons.size()) << "one per item";
    panel->HideChoosePlane();

    archive.SetGrenadeNum(2);
    archive.SetHealthNum(1);
    player->weapons->SetHave(3, true);  // picked up in the battle, not owned
    Open();
    EXPECT_EQ(Listed(),
              (std::vector<std::string>{"Grenade Package", "Medical Package", "Viper Rifle",
                                        "Combat Knife", "Falcon Carbine"}));
}

TEST_F(WeaponChooserTest, OpenFreezesTheBattleAndABackgroundTapClosesAndResumes) {
    Open();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // The argument is the object that was pressed, which is how the panel tells its background
    // from an entry.
    panel->OnPointerDown(&Entry("Viper Rifle")->gameObject());
    EXPECT_TRUE(panel->gameObject().activeSelf()) << "a press on an entry is the entry's";
    panel->OnPointerDown(&panel->gameObject());
    EXPECT_FALSE(panel->gameObject().activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(GameManager::Instance->isShowWeaponChoosePlane);
}

TEST_F(WeaponChooserTest, PickedUpWeaponSwitchesButIsNotEquippedForLaterBattles) {
    // A value that neither weapon picked below would store, so an unwanted save would show.
    archive.SetFirstWeaponIndex(8);
    player->weapons->SetHave(3, true);
    Open();
    Entry("Falcon Carbine")->OnClickEquipBuy(false);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    // Changing weapons takes time, so the frames run on before the current weapon is read.
    FrameLoop::RunFor(1.0);
    EXPECT_EQ(player->weapons->currentWeapon, 3);
    EXPECT_EQ(archive.GetFirstWeaponIndex(), 8);

    Open();
    Entry("Combat Knife")->OnClickEquipBuy(false);
    EXPECT_EQ(archive.GetFirstWeaponIndex(), 1) << "an owned gun becomes the equipped one";
}

TEST_F(WeaponChooserTest, MedicalKitIsUsedEvenAtFullHealthAndGrenadePackThrows) {
    archive.SetHealthNum(2);
    archive.SetGrenadeNum(1);
    // With nothing to heal, the drop in stock from 2 to 1 shows that the kit is spent regardless
    // of health.
    player->hitPoints = player->maximumHitPoints;
    Open();
    Entry("Medical Package")->OnClickEquipBuy(false);
    EXPECT_EQ(archive.GetHealthNum(), 1);
    EXPECT_FALSE(panel->gameObject().activeSelf());

    Open();
    Entry("Grenade Package")->OnClickEquipBuy(false);
    EXPECT_TRUE(input->grenadeHold);
    // No frame has run since the click, so the hold must reach the player's input at once.
    EXPECT_TRUE(player->input.grenadeHold);
    // A second press on any entry while the throw is pulled calls it off first.
    Open();
    WeaponChooseItemInGame* rifle = Entry("Viper Rifle");
    rifle->OnClickEquipBuy(false);
    EXPECT_FALSE(input->grenadeHold);
}

TEST_F(WeaponChooserTest, TheTrialWeaponCountsAsUsable) {
    // The trial name is set before opening, since the list decides what is usable when it is
    // refreshed.
    manager->tryWeaponName = "Hornet SMG";
    player->weapons->SetHave(2, true);
    Open();
    WeaponChooseItemInGame* trial = Entry("Hornet SMG");
    ASSERT_NE(trial, nullptr);
    EXPECT_TRUE(trial->_isOwnedWeapon);
    EXPECT_EQ(trial->_weaponNameTxt->color().r, 1.0f);
}

}  // namespace

}  // namespace weapon_choose_in_game_test
