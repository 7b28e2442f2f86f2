/*
 * Tests the lobby's weapon screen, where the player browses, buys and equips. The list on it
 * leaves out one catalogue entry, so tests find entries by displayed name and not by catalogue
 * index. Selecting an entry changes the screen's page and swaps the 3D model; buying and equipping
 * then update the archive, the WeaponManager and the pages together. The fixture opens the screen
 * with a back type, which settles whether leaving it returns to the hall.
 */
#include "ui/screens/WeaponsMediator.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LobbyScreenTest.h"
#include "battle/GameManager.h"
#include "save/ArchiveData.h"
#include "save/WeaponManager.h"
#include "ui/generated/Common/UI_AdIcon.h"
#include "ui/generated/Common/UI_Btn_Back.h"
#include "ui/generated/Common/UI_Gold.h"
#include "ui/generated/Common/UI_TOP.h"
#include "ui/generated/Weapons/UI_Btn_Weapons.h"
#include "ui/generated/Weapons/UI_Weapons.h"
#include "ui/screens/AdsPromotionMeditor.h"

#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/uikit/Controller.h"
#include "platform/uikit/Graph.h"
#include "platform/uikit/List.h"
#include "platform/uikit/Text.h"

namespace weapons_mediator_test {

namespace {

using platform::engine::FrameLoop;

// The catalogue as shipped: 0 Viper Rifle (id 8), 1 Combat Knife, 2 Grenade Package (id 9),
// 3 Hornet SMG (id 2, 800), 4 Falcon Carbine (id 3, 1500), ..., 9 Medical Package (id 10).
class WeaponsTest : public lobbytest::LobbyScreenTest {
protected:
    // The back type travels in the proxy data given with the call: 1 returns to the hall on
    // leaving, 0 does not. The screen is not ready in the same frame, so the helper runs frames
    // until it is shown before it fetches the mediator.
    WeaponsMediator& Weapons(int backType = 1) {
        CloseIfOpen(UINames::WEAPON_UI);
        auto data = std::make_shared<ProxyData>();
        data->backType = backType;
        GUIManager::Call(UINames::WEAPON_UI, true, data);
        EXPECT_TRUE(FrameLoop::RunUntil([] { return Shown(UINames::WEAPON_UI); }, 600));
        return dynamic_cast<WeaponsMediator&>(*Proxy(UINames::WEAPON_UI)->mediator);
    }

    // Takes a list position, not a catalogue index. Because entry 1 is left out, the two differ by
    // one after the first: Hornet SMG has index 3 but position 2.
    static Weapons::UI_Btn_Weapons& Entry(WeaponsMediator& m, int position) {
        return *dynamic_cast<Weapons::UI_Btn_Weapons*>(m.view().m_Weapons->GetChildAt(position));
    }
    // Returns -1 for a name that is not listed, which tests also use to prove an entry's absence.
    // Check the result before passing it to Entry.
    static int PositionOf(WeaponsMediator& m, const std::string& name) {
        for (int p = 0; p < m.view().m_Weapons->numChildren(); ++p) {
            if (Entry(m, p).m_title_up->text() == name) {
                return p;
            }
        }
        return -1;
    }
    // Returns void because fatal gtest assertions such as ASSERT_GE need that.
    void Select(WeaponsMediator& m, const std::string& name) {
        const int p = PositionOf(m, name);
        ASSERT_GE(p, 0) << name;
        Tap(&Entry(m, p));
        // The model arrives in a later frame.
        FrameLoop::Step(3);
    }
    // The screen and each list entry have their own controller called m_c1 with separate page
    // constants, so the same weapon can be on differently named pages in the two.
    static int ScreenPage(WeaponsMediator& m) { return m.view().m_c1->selectedIndex(); }
    static int EntryPage(WeaponsMediator& m, const std::string& name) {
        return Entry(m, PositionOf(m, name)).m_c1->selectedIndex();
    }
    static std::string Coins(WeaponsMediator& m) {
        return dynamic_cast<Common::UI_Gold*>(m.view().m_Gold)->m_Number_Text->text();
    }
    // Reads the saved string and not the flags in memory, so it changes only when ownership has
    // really been stored.
    static std::string Ownership() {
        return platform::engine::PlayerPrefs::GetString(WeaponManager::ownershipKey, "");
    }
};

TEST_F(WeaponsTest, TheListSkipsEntryOneAndOpensOnTheEquippedWeapon) {
    ArchiveData::GetInstance().SetPlayerMoney(120);
    WeaponsMediator& m = Weapons();
    const std::vector<WeaponItem>& catalogue = WeaponManager::Instance->weapons;
    // One child fewer than the catalogue has entries; the two checks below show that position 1
    // already holds catalogue entry 2.
    ASSERT_EQ(m.view().m_Weapons->numChildren(), static_cast<int>(catalogue.size()) - 1);
    EXPECT_EQ(Entry(m, 0).m_title_up->text(), catalogue[0].displayName);
    EXPECT_EQ(Entry(m, 1).m_title_up->text(), catalogue[2].displayName);
    EXPECT_EQ(Entry(m, 1).m_title_down->text(), catalogue[2].displayName);
    EXPECT_EQ(PositionOf(m, catalogue[1].displayName), -1);
    EXPECT_EQ(Entry(m, 0).m_Weapons->url(), catalogue[0].shopGunSprite);
    EXPECT_EQ(m.topView().m_Top_Text->text(), "WEAPONS");
    EXPECT_EQ(Coins(m), "120");
    // The promotion icon gets its behaviour as a component on its own game object, so its presence
    // is checked there.
    EXPECT_NE(m.topView().m_Btn_Adicon->gameObject()->GetComponent<AdsPromotionMeditor>(), nullptr);

    // A fresh profile has the first weapon equipped.
    EXPECT_EQ(ArchiveData::GetInstance().GetFirstWeaponIndex(), catalogue[0].id);
    EXPECT_EQ(m.selectIndex, 0);
    EXPECT_EQ(m.currentSelectGunDisplayname, "Viper Rifle");
    EXPECT_EQ(m.view().m_Name_Text->text(), "Viper Rifle");
    EXPECT_EQ(EntryPage(m, "Viper Rifle"), WeaponsMediator::kEntryEquipped);
    EXPECT_EQ(EntryPage(m, "Hornet SMG"), WeaponsMediator::kEntryNotOwned);
    EXPECT_EQ(ScreenPage(m), WeaponsMediator::kScreenEquipped);
}

// A pack counts as in stock from the number held in the archive, not from a purchase flag. With at
// least one grenade its list entry is in stock while the screen uses the equipped page; with none,
// the screen offers it for 300 coins.
TEST_F(WeaponsTest, PacksAreInStockWhileThePlayerHasSomeAndThenCannotBeBought) {
    struct Case {
        int grenades;
        int kits;
        int grenadePage;
        int kitPage;
    };
    const Case cases[] = {
        {0, 0, WeaponsMediator::kEntryNotOwned, WeaponsMediator::kEntryNotOwned},
        {2, 0, WeaponsMediator::kEntryInStock, WeaponsMediator::kEntryNotOwned},
        {0, 1, WeaponsMediator::kEntryNotOwned, WeaponsMediator::kEntryInStock},
    };
    // The counts are written before the screen opens, because each round relies on the new showing
    // to read them.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.grenades) + " grenades, " + std::to_string(c.kits) + " kits");
        ArchiveData::GetInstance().SetGrenadeNum(c.grenades);
        ArchiveData::GetInstance().SetHealthNum(c.kits);
        WeaponsMediator& m = Weapons();
        EXPECT_EQ(EntryPage(m, "Grenade Package"), c.grenadePage);
        EXPECT_EQ(EntryPage(m, "Medical Package"), c.kitPage);
        Select(m, "Grenade Package");
        if (c.grenades > 0) {
            EXPECT_EQ(ScreenPage(m), WeaponsMediator::kScreenEquipped);
        } else {
            EXPECT_EQ(ScreenPage(m), WeaponsMediator::kScreenNotOwned);
            EXPECT_EQ(m.view().m_Btn_L_Buy->title(), "300");
        }
    }
}

// Follows one balance through three attempts. The grenade pack takes 900 to 600 and adds 3
// grenades, Hornet SMG takes 800 to 0, and Falcon Carbine must then be refused.
TEST_F(WeaponsTest, BuyingPaysInTheCataloguesOrderAndSavesTheOwnership) {
    ArchiveData& archive = ArchiveData::GetInstance();
    archive.SetPlayerMoney(900);
    archive.SetGrenadeNum(0);
    WeaponsMediator& m = Weapons();

    Select(m, "Grenade Package");
    Tap(m.view().m_Btn_L_Buy);
    EXPECT_EQ(archive.GetGrenadeNum(), 3);
    EXPECT_EQ(archive.GetPlayerMoney(), 600);
    EXPECT_EQ(ScreenPage(m), WeaponsMediator::kScreenEquipped);
    EXPECT_EQ(Coins(m), "600");

    // Exactly the price is enough, and leaves nothing.
    archive.SetPlayerMoney(800);
    Select(m, "Hornet SMG");
    EXPECT_EQ(m.view().m_Btn_L_Buy->title(), "800");
    Tap(m.view().m_Btn_L_Buy);
    EXPECT_EQ(archive.GetPlayerMoney(), 0);
    EXPECT_TRUE(WeaponManager::Instance->FindByDisplayName("Hornet SMG")->owned);
    // Ten characters for ten catalogue entries: buying the grenade pack marks index 2 as owned as
    // well, so together with Hornet SMG at index 3 the first four are set.
    EXPECT_EQ(Ownership(), "1111000000");
    EXPECT_EQ(ScreenPage(m), WeaponsMediator::kScreenOwned);
    EXPECT_EQ(EntryPage(m, "Hornet SMG"), WeaponsMediator::kEntryInStock);
    // The bought entry stays the selected one.
    EXPECT_EQ(m.selectIndex, PositionOf(m, "Hornet SMG"));
    EXPECT_TRUE(Entry(m, m.selectIndex).selected());

    // Too few coins: the prompt, and nothing changes.
    Select(m, "Falcon Carbine");
    Tap(m.view().m_Btn_L_Buy);
    EXPECT_EQ(archive.GetPlayerMoney(), 0);
    EXPECT_FALSE(WeaponManager::Instance->FindByDisplayName("Falcon Carbine")->owned);
    EXPECT_EQ(Ownership(), "1111000000");
    // A refused purchase leaves the page on not owned, with the buy button still available.
    EXPECT_EQ(ScreenPage(m), WeaponsMediator::kScreenNotOwned);
}

TEST_F(WeaponsTest, EquippingStoresOnlyTheWeaponAndNotTheCatalogue) {
    // Sets the flag in memory only, so the saved string does not yet contain Hornet SMG. Equipping
    // must leave it that way, which the comparison with the earlier copy proves.
    WeaponManager::Instance->FindByDisplayName("Hornet SMG")->owned = true;
    const std::string stored = Ownership();
    WeaponsMediator& m = Weapons();
    Select(m, "Hornet SMG");
    EXPECT_EQ(ScreenPage(m), WeaponsMediator::kScreenOwned);
    Tap(m.view().m_Btn_L);
    // The stored value is the weapon's id, 2, and not its catalogue index, 3.
    EXPECT_EQ(ArchiveData::GetInstance().GetFirstWeaponIndex(), 2);
    EXPECT_EQ(Ownership(), stored);
    EXPECT_EQ(ScreenPage(m), WeaponsMediator::kScreenEquipped);
    EXPECT_EQ(EntryPage(m, "Hornet SMG"), WeaponsMediator::kEntryEquipped);
    // The weapon equipped before falls back to in stock, so two entries are not marked as equipped
    // together.
    EXPECT_EQ(EntryPage(m, "Viper Rifle"), WeaponsMediator::kEntryInStock);
    EXPECT_FALSE(m.beClickEquip);

    // The next showing opens on it.
    WeaponsMediator& again = Weapons();
    EXPECT_EQ(again.currentSelectGunDisplayname, "Hornet SMG");
}

// Each model is kept under its display name after first use. Changing the selection deactivates
// the old model and hands the new one to the wrapper, and coming back reuses the same object.
TEST_F(WeaponsTest, ModelsAreCachedByNameAndPlacedForTheirKind) {
    ArchiveData::GetInstance().SetHealthNum(0);
    WeaponsMediator& m = Weapons();
    FrameLoop::Step(3);
    ASSERT_EQ(m.gunObjs.count("Viper Rifle"), 1u);
    platform::engine::GameObject* rifle = m.gunObjs["Viper Rifle"].get();
    ASSERT_NE(rifle, nullptr);
    EXPECT_EQ(m.wrapper->nativeObject(), rifle);
    EXPECT_FLOAT_EQ(rifle->transform().localPosition().x, 43.2f);

    Select(m, "Medical Package");
    platform::engine::GameObject* kit = m.gunObjs["Medical Package"].get();
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(m.wrapper->nativeObject(), kit);
    // Packs are placed differently from guns: the rifle sits at x = 43.2, while the kit needs its
    // own x and y.
    EXPECT_FLOAT_EQ(kit->transform().localPosition().x, -13.37f);
    EXPECT_FLOAT_EQ(kit->transform().localPosition().y, 24.7f);
    EXPECT_FALSE(rifle->activeSelf());

    Select(m, "Viper Rifle");
    // Comparing the address shows that the model was reactivated and not loaded a second time.
    EXPECT_EQ(m.gunObjs["Viper Rifle"].get(), rifle);
    EXPECT_TRUE(rifle->activeSelf());
    EXPECT_FALSE(kit->activeSelf());

    // Pressing the selected entry again does nothing.
    const std::size_t cached = m.gunObjs.size();
    Select(m, "Viper Rifle");
    EXPECT_EQ(m.gunObjs.size(), cached);
    EXPECT_EQ(m.wrapper->nativeObject(), rifle);
}

TEST_F(WeaponsTest, LeavingReturnsToTheHallOnlyWhenOpenedFromIt) {
    for (int backType : {1, 0}) {
        for (bool key : {false, true}) {
            SCOPED_TRACE(std::to_string(backType) + (key ? " back key" : " back button"));
            // The hall is closed in each round, so finding it open afterwards can only result from
            // leaving the weapon screen.
            CloseIfOpen(UINames::HALL_UI);
            CloseIfOpen(UINames::SEVENDAY_UI);
            WeaponsMediator& m = Weapons(backType);
            if (key) {
                PressBack();
            } else {
                Tap(m.topView().m_Btn_Back);
            }
            EXPECT_FALSE(GUIManager::isOpen(UINames::WEAPON_UI));
            EXPECT_EQ(GUIManager::isOpen(UINames::HALL_UI), backType == 1);
            // The cached models outlive the closed screen, so the wrapper has to let go of the one
            // it showed, and the data of this showing is cleared. Both are read through the
            // mediator after closing, which therefore has to outlive its window.
            EXPECT_EQ(m.wrapper->nativeObject(), nullptr);
            EXPECT_EQ(m._data, nullptr);
        }
    }
}

TEST_F(WeaponsTest, LeavingUnfreezesTheBattleOnlyWhenOneIsPresent) {
    using platform::engine::Time;
    CloseIfOpen(UINames::HALL_UI);
    // A scale of 0.5 differs from both frozen and normal, so any write to it without a battle
    // would be noticed.
    Time::SetTimeScale(0.5f);
    Tap(Weapons(0).topView().m_Btn_Back);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);

    // A GameManager is what counts as a battle being present. With one in place, leaving sets the
    // frozen scale of 0 to 1, and with back type 0 the hall stays closed.
    platform::engine::GameObject::Create("Battle")->AddComponent<GameManager>();
    FrameLoop::Step();
    ASSERT_NE(GameManager::Instance, nullptr);
    Time::SetTimeScale(0.0f);
    Weapons(0);
    PressBack();
    EXPECT_FALSE(GUIManager::isOpen(UINames::WEAPON_UI));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(GUIManager::isOpen(UINames::HALL_UI));
}

}  // namespace

}  // namespace weapons_mediator_test
