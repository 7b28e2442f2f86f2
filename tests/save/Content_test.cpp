// Checks the shipped weapon catalogue and description resource against what the code relies on.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "config/DictManager.h"
#include "config/ItemInfo.h"
#include "save/ArchiveData.h"
#include "save/GameConst.h"
#include "save/WeaponManager.h"
#include "tests/save/FakePlayerDataBackend.h"
#include "tests/save/SaveTestSupport.h"

#include "platform/engine/GameObject.h"

namespace content_test {

namespace {

// Parses the shipped catalogue into a plain vector for each test, so the data can be checked
// without a live WeaponManager. The descriptions go into the GameConst singleton instead, because
// that is where the code looks them up.
class ShippedWeaponData : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(WeaponManager::ParseCatalogue(
            savetest::ReadResource("Weapons/WeaponCatalogue.json"), weapons, error))
            << error;
        ASSERT_TRUE(GameConst::GetInstance().LoadWeaponDescriptions(
            savetest::ReadResource("WeaponDescription/WeaponDescription.json")));
    }
    std::vector<WeaponItem> weapons;
};

TEST_F(ShippedWeaponData, CatalogueHasTheEntriesTheGameReliesOn) {
    // Stops on a short catalogue, because the checks below index up to entry 3.
    ASSERT_GE(weapons.size(), 8u);
    EXPECT_TRUE(weapons[0].owned && weapons[0].isGun) << "entry 0 is the starting weapon";
    EXPECT_TRUE(weapons[1].owned) << "entry 1 is owned from the start";
    EXPECT_TRUE(weapons[3].isGun && weapons[3].isCanTryWeapon) << "entry 3 is the trial fallback";

    int grenadePacks = 0;
    int kitPacks = 0;
    std::set<int> ids;
    std::set<std::string> names;
    for (const auto& weapon : weapons) {
        SCOPED_TRACE(weapon.displayName);
        // Inserting reports false for a value already in the set, so one call both tests for a
        // duplicate and collects the id for the lookups at the end.
        EXPECT_TRUE(ids.insert(weapon.id).second) << "ids are unique";
        // Rewards and descriptions find a weapon by its display name, so two entries with one name
        // could not be told apart.
        EXPECT_TRUE(names.insert(weapon.displayName).second) << "display names are unique";
        EXPECT_FALSE(weapon.displayName.empty());
        EXPECT_GE(weapon.price, 0);
        EXPECT_FALSE(weapon.shopGunSprite.empty());
        // Counts the flags that are set: 0 is allowed, 2 would put one entry in two categories.
        EXPECT_LE(int(weapon.isGun) + int(weapon.isGrenade) + int(weapon.isHealth), 1);
        if (weapon.isGrenade || weapon.isHealth) {
            // One field holds the pack size for grenades and kits alike.
            EXPECT_GT(weapon.grenadeBeSoldNum_Money, 0) << "a pack adds something";
            EXPECT_GT(weapon.price, 0);
            EXPECT_FALSE(weapon.isCanTryWeapon);
        }
        grenadePacks += weapon.isGrenade;
        kitPacks += weapon.isHealth;
    }
    EXPECT_EQ(grenadePacks, 1);
    EXPECT_EQ(kitPacks, 1);
    // These are ids, not positions. 8 is what GetFirstWeaponIndex answers on an empty store.
    EXPECT_TRUE(ids.count(8)) << "the equipped weapon of a fresh install";
    EXPECT_TRUE(ids.count(1)) << "the fallback weapon number of a battle";
    EXPECT_TRUE(names.count("Medical Package")) << "the model placement names this pack";
}

TEST_F(ShippedWeaponData, EveryEntryHasADescriptionInAllLanguages) {
    const auto& descriptions = GameConst::GetInstance().WeaponMessageDeci();
    // With unique display names and a match for each weapon, equal sizes also rule out a
    // description that belongs to no weapon.
    EXPECT_EQ(descriptions.size(), weapons.size());
    for (const auto& weapon : weapons) {
        SCOPED_TRACE(weapon.displayName);
        const auto it = descriptions.find(weapon.displayName);
        ASSERT_NE(it, descriptions.end());
        for (const std::string* text :
             {&it->second.chinese_Des, &it->second.chinese_Des_Tra, &it->second.english_Des,
              &it->second.japanese_Des, &it->second.portuguese_Des}) {
            EXPECT_FALSE(text->empty());
        }
    }
}

// A weapon reward finds its weapon by the language text of the item name, so that text must be
// a catalogue display name in every game language.
TEST_F(ShippedWeaponData, EveryWeaponRewardOfTheItemTableNamesACatalogueEntry) {
    // Both tables are needed: ItemInfo says which items are weapons, and LanguageInfo turns their
    // name keys into text.
    for (const std::string table : {"ItemInfo", "LanguageInfo"}) {
        const std::string bytes = savetest::ReadAsset("Assets/Config/Dict/" + table + ".bytes");
        DictManager::AddConfig(table, MemoryStream::Bytes(bytes.begin(), bytes.end()));
    }
    std::set<std::string> names;
    for (const auto& weapon : weapons) {
        names.insert(weapon.displayName);
    }
    for (const int language : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(language);
        // The language is captured by value because the source stays installed after this pass,
        // when the loop variable is gone.
        DictManager::SetGameLanguageSource([language] { return language; });
        // Comes after the switch of source, so that the names looked up below belong to the new
        // language.
        DictManager::Reload();
        int weaponRewards = 0;
        for (const auto& item : *DictManager::GetList<config::item::ItemInfo>()) {
            if (item->type != 4) {
                continue;
            }
            ++weaponRewards;
            EXPECT_TRUE(names.count(DictManager::GetLanguage(item->itemName)))
                << item->uniqueId << " " << item->itemName;
        }
        // Guards against an empty pass: with no item of type 4, the name check above would never
        // run.
        EXPECT_GT(weaponRewards, 0);
    }

    // And paying one marks that entry owned in the live catalogue.
    FakePlayerDataBackend backend;
    auto* manager = platform::engine::GameObject::Create("Weapons")->AddComponent<WeaponManager>();
    ASSERT_TRUE(manager->LoadCatalogue(savetest::ReadResource("Weapons/WeaponCatalogue.json")));
    manager->InitWeapon();
    // The loop has left language 5 in force, so the name is looked up in that language.
    for (const auto& item : *DictManager::GetList<config::item::ItemInfo>()) {
        if (item->type == 4) {
            WeaponItem* weapon =
                manager->FindByDisplayName(DictManager::GetLanguage(item->itemName));
            ASSERT_NE(weapon, nullptr);
            // Shows that the award makes the difference; an entry owned from the start would pass
            // the last check without it.
            EXPECT_FALSE(weapon->owned);
            ArchiveData::GetInstance().GetReward({item->uniqueId, 1});
            EXPECT_TRUE(weapon->owned);
            break;
        }
    }
}

}  // namespace

}  // namespace content_test
