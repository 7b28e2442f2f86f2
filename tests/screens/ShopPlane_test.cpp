/*
 * Tests the shop window that pages through the weapon catalogue and sells packs and weapons for
 * coins. The fixture loads the catalogue into a WeaponManager and creates the window from its
 * resource; tests then click its controls or set its index, and compare the texts with the
 * archive. A purchase touches several places at once: coins and pack counts in the archive, the
 * owned flag in the manager, the ownership string in PlayerPrefs and the visible buttons. Two
 * surroundings are covered, the window on a controller's stack and the window standing alone.
 */
#include "ui/screens/ShopPlane.h"

#include <string>

#include <gtest/gtest.h>

#include "app/GameComponents.h"
#include "app/LoadingOnces.h"
#include "save/ArchiveData.h"
#include "save/GameConst.h"
#include "save/WeaponManager.h"
#include "tests/save/SaveTestSupport.h"
#include "ui/framework/UIWindowController.h"
#include "ui/framework/UIWindowPanel.h"
#include "util/GameUtility.h"

#include "platform/assets/AssetStore.h"
#include "platform/assets/Resources.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"

namespace shop_plane_test {

using platform::engine::FrameLoop;
using platform::engine::GameObject;
using platform::engine::Time;
namespace eui = platform::engine::ui;

namespace {

// The shipped catalogue: 0 Viper Rifle (owned), 1 Combat Knife, 2 Grenade Package (300 coins,
// 3 a pack), 3 Hornet SMG (800), ..., 9 Medical Package (200 coins, 2 a pack).
class ShopPlaneTest : public testing::Test {
protected:
    // The order matters: the asset root and the component registrations must be in place before
    // the catalogue is read and before a test instantiates the window resource.
    void SetUp() override {
        platform::assets::AssetStore::SetRoot(WAVESHOT_ASSET_DIR);
        GameComponents::RegisterAll();
        once = GameObject::Create("LoadingOnce")->AddComponent<LoadingOnces>(false);
        manager = GameObject::Create("Weapons")->AddComponent<WeaponManager>();
        ASSERT_TRUE(manager->LoadCatalogue(savetest::ReadResource("Weapons/WeaponCatalogue.json")));
        FrameLoop::Step();  // catalogue ownership and descriptions
        // The texts follow this setting, so it is fixed to English; tests of other languages
        // change it themselves.
        once->currentGameLanguage = GameLanguage::English;
    }

    // Steps one frame after creating the window, so that its start-up has run and the first item
    // is displayed before the caller looks at it.
    ShopPlane* MakeShop(GameObject* parent = nullptr) {
        GameObject* object =
            platform::assets::Resources::Instantiate("UIInterface/ShopPlane", parent);
        EXPECT_NE(object, nullptr);
        FrameLoop::Step();
        return object->GetComponent<ShopPlane>();
    }
    // The marker text lets a failed comparison tell a control that was not found from one that is
    // merely empty.
    static std::string TextOf(eui::Text* text) { return text ? text->text() : "<missing>"; }
    // Asks for activity in the whole hierarchy, so a control that is active itself but sits under
    // a hidden parent counts as not shown.
    static bool Shown(platform::engine::Behaviour* b) {
        return b && b->gameObject().activeInHierarchy();
    }
    static bool Shown(GameObject* o) { return o && o->activeInHierarchy(); }
    // Gives an empty string when no tip is on screen, so comparing with a message also checks that
    // the tip exists.
    static std::string TipText() {
        GameObject* tip = GameObject::Find("Tips");
        auto* text = tip ? GameUtility::FindDeepChild<eui::Text>(*tip, "Text_Content") : nullptr;
        return text ? text->text() : "";
    }
    // Jumps straight to a catalogue index without browsing. Changing the index alone does not
    // redraw, hence the explicit update, which also picks up a changed language or balance.
    void ShowIndex(ShopPlane& shop, int index) {
        shop.currentIndex = index;
        shop.UpdateItemDisplay();
    }

    LoadingOnces* once = nullptr;
    WeaponManager* manager = nullptr;
    ArchiveData& archive = ArchiveData::GetInstance();
};

TEST_F(ShopPlaneTest, TheWindowResourceCarriesEveryControlAndOpensOnTheOlderStack) {
    GameObject* root = GameObject::Create("UIRoot");
    for (const char* name : {"UIRootBack", "UIRootFront", "UIRootHelp"}) {
        GameObject::Create(name, root);
    }
    auto* controller = root->AddComponent<UIWindowController>();
    auto* shop = dynamic_cast<ShopPlane*>(controller->OpenWindow(UIType::ShopPlane));
    ASSERT_NE(shop, nullptr);
    FrameLoop::Step();
    // The controls have different types; casting them to const void* lets a single list and a
    // single null check cover them.
    for (const void* control :
         {static_cast<const void*>(shop->_backBtn), static_cast<const void*>(shop->_buyBtn),
          static_cast<const void*>(shop->_nextBtn), static_cast<const void*>(shop->_upBtn),
          static_cast<const void*>(shop->_gunNameText), static_cast<const void*>(shop->_priceText),
          static_cast<const void*>(shop->_weaponDesText),
          static_cast<const void*>(shop->_costCoinAddNumText),
          static_cast<const void*>(shop->_grenadeImage),
          static_cast<const void*>(shop->_grenadeNumText),
          static_cast<const void*>(shop->_healthImage),
          static_cast<const void*>(shop->_healthNumText),
          static_cast<const void*>(shop->_weaponShopContent),
          static_cast<const void*>(shop->_shopToggle)}) {
        EXPECT_NE(control, nullptr);
    }
    EXPECT_EQ(shop->_3dWeaponList.size(), manager->weapons.size());
    EXPECT_EQ(TextOf(shop->_gunNameText), "Viper Rifle");

    // Back pops the stack.
    shop->_backBtn->Click();
    // UnKnown is what the controller reports once its stack is empty.
    EXPECT_EQ(controller->TopWindow(), UIType::UnKnown);
    EXPECT_FALSE(shop->uiWindowPanel->gameObject().activeSelf());
}

// Index 1 is left out in both directions. Of 10 entries, next from 0 gives 2 and previous from 2
// gives 0; next from 9 wraps to 0. With only 2 entries nothing but 0 remains, so both directions
// stay there.
TEST_F(ShopPlaneTest, BrowsingSkipsIndexOneBothWaysAndWraps) {
    struct Case {
        int from, count, next, prev;
    };
    const Case cases[] = {{0, 10, 2, 9}, {2, 10, 3, 0}, {3, 10, 4, 2}, {9, 10, 0, 8},
                          {0, 3, 2, 2},  {2, 3, 0, 0},  {0, 2, 0, 0},  {0, 1, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(ShopPlane::NextIndex(c.from, c.count), c.next) << c.from << " of " << c.count;
        EXPECT_EQ(ShopPlane::PrevIndex(c.from, c.count), c.prev) << c.from << " of " << c.count;
    }
    ShopPlane* shop = MakeShop();
    shop->_nextBtn->Click();
    EXPECT_EQ(TextOf(shop->_gunNameText), "Grenade Package");
    shop->_upBtn->Click();
    EXPECT_EQ(TextOf(shop->_gunNameText), "Viper Rifle");
    // Going back from index 0 wraps to index 9, the end of the catalogue.
    shop->_upBtn->Click();
    EXPECT_EQ(TextOf(shop->_gunNameText), "Medical Package");
    // Only the preview named after the item is shown.
    int shown = 0;
    for (GameObject* preview : shop->_3dWeaponList) {
        shown += preview->activeSelf() ? 1 : 0;
        EXPECT_EQ(preview->activeSelf(), preview->name() == "Medical Package");
    }
    // The loop alone would also pass if no preview carried the item's name, so the count makes
    // sure that exactly one is active.
    EXPECT_EQ(shown, 1);
}

TEST_F(ShopPlaneTest, ItemDisplayShowsPriceCountsAndTheBuyButtonOnlyWhereItCanBuy) {
    archive.SetGrenadeNum(4);
    archive.SetHealthNum(1);
    ShopPlane* shop = MakeShop();
    // Owned weapon: no buy button, no pack texts.
    EXPECT_FALSE(Shown(shop->_buyBtn));
    EXPECT_FALSE(Shown(shop->_costCoinAddNumText));
    EXPECT_FALSE(Shown(shop->_grenadeImage));
    EXPECT_EQ(TextOf(shop->_weaponDesText),
              GameConst::GetInstance().weaponMessageDeci.at("Viper Rifle").english_Des);

    // A pack shows its price, the amount per purchase ("+ 3") and the amount already held ("X4"),
    // with the icon of its own kind only.
    ShowIndex(*shop, 2);
    EXPECT_TRUE(Shown(shop->_buyBtn));
    EXPECT_EQ(TextOf(shop->_priceText), "300");
    EXPECT_EQ(TextOf(shop->_costCoinAddNumText), "+ 3");
    EXPECT_TRUE(Shown(shop->_costCoinAddNumText));
    EXPECT_TRUE(Shown(shop->_grenadeImage));
    EXPECT_FALSE(Shown(shop->_healthImage));
    EXPECT_EQ(TextOf(shop->_grenadeNumText), "X4");

    ShowIndex(*shop, 9);
    EXPECT_TRUE(Shown(shop->_healthImage));
    EXPECT_FALSE(Shown(shop->_grenadeImage));
    EXPECT_EQ(TextOf(shop->_healthNumText), "X1");

    // An unowned weapon has a price and a buy button like a pack, but no amount per purchase,
    // since it is bought just once.
    ShowIndex(*shop, 3);
    EXPECT_TRUE(Shown(shop->_buyBtn));
    EXPECT_FALSE(Shown(shop->_costCoinAddNumText));
    EXPECT_EQ(TextOf(shop->_priceText), "800");
}

TEST_F(ShopPlaneTest, DescriptionFollowsTheGameLanguage) {
    const WeaponMessage& m = GameConst::GetInstance().weaponMessageDeci.at("Hornet SMG");
    const std::pair<GameLanguage, std::string> cases[] = {
        {GameLanguage::English, m.english_Des},
        {GameLanguage::ChineseSimplified, m.chinese_Des},
        {GameLanguage::ChineseTraditional, m.chinese_Des_Tra},
        {GameLanguage::Japanese, m.japanese_Des},
        {GameLanguage::Portuguese, m.portuguese_Des}};
    ShopPlane* shop = MakeShop();
    for (const auto& [language, text] : cases) {
        once->currentGameLanguage = language;
        // The description is chosen when the item is drawn, so each language change is followed by
        // a redraw.
        ShowIndex(*shop, 3);
        EXPECT_EQ(TextOf(shop->_weaponDesText), text);
    }
    // An unknown name gives an empty text instead of failing on the lookup.
    EXPECT_EQ(ShopPlane::DescriptionFor("No Such Gun", GameLanguage::English), "");
}

// Two purchases take 700 coins to 700 - 300 - 300 = 100 and grenades from 1 to 1 + 3 + 3 = 7. The
// third must change neither value and only raise the tip.
TEST_F(ShopPlaneTest, APackSellsAgainAndAgainWhileTheCoinsLast) {
    archive.SetPlayerMoney(700);
    archive.SetGrenadeNum(1);
    ShopPlane* shop = MakeShop();
    ShowIndex(*shop, 2);
    shop->_buyBtn->Click();
    shop->_buyBtn->Click();
    EXPECT_EQ(archive.GetPlayerMoney(), 100);
    EXPECT_EQ(archive.GetGrenadeNum(), 7);
    EXPECT_EQ(TextOf(shop->_grenadeNumText), "X7");
    EXPECT_TRUE(Shown(shop->_buyBtn)) << "an owned pack can still be bought";

    shop->_buyBtn->Click();  // 100 < 300
    EXPECT_EQ(archive.GetPlayerMoney(), 100);
    EXPECT_EQ(archive.GetGrenadeNum(), 7);
    EXPECT_EQ(TipText(), "Not Enough Money");
    // Runs slightly longer than the tip's two seconds, so that its removal is certain to be due.
    FrameLoop::RunFor(2.1);
    EXPECT_EQ(GameObject::Find("Tips"), nullptr) << "the tip stays for 2 seconds";

    // Exactly the price of a medical-kit pack.
    archive.SetPlayerMoney(200);
    archive.SetHealthNum(0);
    ShowIndex(*shop, 9);
    // A balance equal to the price is enough: 200 - 200 leaves 0 coins, and the pack adds two
    // kits.
    shop->_buyBtn->Click();
    EXPECT_EQ(archive.GetPlayerMoney(), 0);
    EXPECT_EQ(archive.GetHealthNum(), 2);
}

TEST_F(ShopPlaneTest, AWeaponSellsOnceAndIsStoredInTheOwnershipString) {
    archive.SetPlayerMoney(1000);
    ShopPlane* shop = MakeShop();
    ShowIndex(*shop, 3);
    shop->_buyBtn->Click();
    EXPECT_EQ(archive.GetPlayerMoney(), 200);
    EXPECT_TRUE(manager->weapons[3].owned);
    EXPECT_EQ(platform::engine::PlayerPrefs::GetString(WeaponManager::ownershipKey, ""),
              manager->WeaponString());
    // Each character stands for one catalogue index: "1101" has 0, 1 and the newly bought 3 owned,
    // while the grenade pack at 2 is not.
    EXPECT_EQ(manager->WeaponString().substr(0, 4), "1101");
    EXPECT_FALSE(Shown(shop->_buyBtn));
    // The buy button is hidden by now, so the handler is called directly to show that it also
    // refuses a weapon already owned. Otherwise the 200 coins left could not prove it, being below
    // the price of 800.
    shop->OnClickBuyGunBtn();
    EXPECT_EQ(archive.GetPlayerMoney(), 200);
}

TEST_F(ShopPlaneTest, TooFewCoinsTipFollowsTheGameLanguageNotTheDevice) {
    const std::pair<GameLanguage, const char*> cases[] = {
        {GameLanguage::English, "Not Enough Money"},
        {GameLanguage::ChineseSimplified, "金币不足"},
        {GameLanguage::ChineseTraditional, "金幣不足"},
        {GameLanguage::Japanese, "金貨がない"},
        {GameLanguage::Portuguese, "Dinheiro Insuficiente"}};
    archive.SetPlayerMoney(0);
    ShopPlane* shop = MakeShop();
    ShowIndex(*shop, 4);
    for (const auto& [language, text] : cases) {
        once->currentGameLanguage = language;
        shop->OnClickBuyGunBtn();
        EXPECT_EQ(TipText(), text);
        // Waits until the tip has gone; TipText looks it up by name and could otherwise find the
        // one in the previous language.
        FrameLoop::RunFor(2.1);
    }
    EXPECT_FALSE(manager->weapons[4].owned);
}

TEST_F(ShopPlaneTest, TabContentFollowsTheToggleAndBackOutsideTheStackUnfreezes) {
    ShopPlane* shop = MakeShop();
    EXPECT_TRUE(Shown(shop->_weaponShopContent));
    // Switching the tab off must hide the content through the toggle's own change event, since
    // nothing else updates it here.
    shop->_shopToggle->SetIsOn(false);
    EXPECT_FALSE(Shown(shop->_weaponShopContent));
    shop->_shopToggle->SetIsOn(true);
    EXPECT_TRUE(Shown(shop->_weaponShopContent));

    // Simulates opening the shop from a frozen game. No window controller exists in this test, so
    // Back has to hide the window itself and set the time scale to 1.
    Time::SetTimeScale(0.0f);
    shop->_backBtn->Click();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(shop->gameObject().activeSelf());
}

}  // namespace

}  // namespace shop_plane_test
