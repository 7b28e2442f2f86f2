/*
 * Checks how WeaponManager combines two sources: a JSON catalogue that describes the weapons, and
 * a preference string with one ownership character per catalogue entry. LoadCatalogue has to come
 * first, since InitWeapon and Save2File work on the entries it filled in. InitWeapon turns the
 * stored string into owned flags, or creates the string on a first run, and Save2File writes the
 * flags back, with an upload if asked. Tests that care about uploads put a FakePlayerDataBackend
 * in place and look at what it collected.
 */
#include "save/WeaponManager.h"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "save/ArchiveData.h"
#include "tests/save/FakePlayerDataBackend.h"
#include "tests/save/SaveTestSupport.h"

#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"

namespace weapon_manager_test {

using platform::engine::GameObject;
using platform::engine::LogCapture;
using platform::engine::LogLevel;
using platform::engine::PlayerPrefs;

namespace {

// Six entries whose asset flags show what the first run keeps: entries 0 … 2 keep theirs,
// entry 4 is marked owned in the asset but must start not owned.
const char* const kSmallCatalogue = R"({"weapons": [
  {"id": 8, "displayName": "Start", "owned": true},
  {"id": 1, "displayName": "Hidden", "owned": false},
  {"id": 9, "displayName": "Grenades", "isGun": false, "isGrenade": true, "owned": true},
  {"id": 2, "displayName": "Trial", "isCanTryWeapon": true},
  {"id": 3, "displayName": "Rifle", "owned": true, "price": 1500},
  {"id": 10, "displayName": "Kits", "isGun": false, "isHealth": true, "grenadeBeSoldNum_Money": 2}
]})";

class WeaponManagerTest : public testing::Test {
protected:
    // Loads the catalogue but not the ownership; a test calls InitWeapon itself or lets a frame
    // run the component's start. The default name suits tests with a single manager.
    WeaponManager* NewManager(const char* name = "Weapons") {
        auto* manager = GameObject::Create(name)->AddComponent<WeaponManager>();
        EXPECT_TRUE(manager->LoadCatalogue(kSmallCatalogue));
        return manager;
    }
    // Flags come out in catalogue order, so index i here corresponds to character i of the stored
    // string.
    static std::vector<bool> Owned(const WeaponManager& manager) {
        std::vector<bool> owned;
        for (const auto& weapon : manager.weapons) {
            owned.push_back(weapon.owned);
        }
        return owned;
    }
};

TEST_F(WeaponManagerTest, CatalogueFieldsAndDefaults) {
    WeaponManager* manager = NewManager();
    ASSERT_EQ(manager->weapons.size(), 6u);
    // This entry names just its id, display name and trial flag, so the values checked below for
    // price, isGun, grenade price, stability and power are the defaults of omitted fields.
    const WeaponItem& trial = manager->weapons[3];
    EXPECT_EQ(trial.id, 2);
    EXPECT_EQ(trial.displayName, "Trial");
    EXPECT_TRUE(trial.isCanTryWeapon);
    EXPECT_FALSE(trial.owned);
    EXPECT_EQ(trial.price, 100);
    EXPECT_TRUE(trial.isGun);
    EXPECT_EQ(trial.grenadeBeSoldNum_Money, 10);
    EXPECT_EQ(trial.stability, 1);
    EXPECT_EQ(trial.power, 1);
    EXPECT_EQ(manager->weapons[4].price, 1500);
    EXPECT_TRUE(manager->weapons[5].isHealth);
    EXPECT_EQ(manager->weapons[5].grenadeBeSoldNum_Money, 2);
    EXPECT_EQ(manager->tryWeaponName, "null");
}

TEST_F(WeaponManagerTest, FirstRunKeepsTheFirstThreeAndStoresWithoutUpload) {
    FakePlayerDataBackend backend;
    WeaponManager* manager = NewManager();
    manager->InitWeapon();
    // With nothing stored, entries 0 to 2 keep true, false, true, and entry 4 loses its asset
    // flag, which gives "101000".
    EXPECT_EQ(Owned(*manager), (std::vector<bool>{true, false, true, false, false, false}));
    EXPECT_EQ(PlayerPrefs::GetString("weapon"), "101000");
    EXPECT_TRUE(backend.uploads.empty());
}

TEST_F(WeaponManagerTest, StoredStringDecidesOwnershipAndTheFirstTwoAreAlwaysOwned) {
    struct Case {
        std::string stored;
        std::vector<bool> owned;
    };
    // Characters 0 and 1 are overruled, so "000011" still yields two owned weapons at the front.
    // In the last case the string has eight characters for six entries, and the surplus two are
    // ignored.
    const Case cases[] = {
        {"000011", {true, true, false, false, true, true}},
        // Shorter than the catalogue (it grew): new entries start not owned.
        {"0010", {true, true, true, false, false, false}},
        // Anything but "0" counts as owned.
        {"00x0a0", {true, true, true, false, true, false}},
        {"11111111", {true, true, true, true, true, true}},
    };
    ArchiveData::GetInstance().SetGrenadeNum(7);
    WeaponManager* manager = NewManager();
    // One manager serves all the cases, so InitWeapon must also clear flags: entry 5 is owned
    // after the first case and must not be after the second.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        PlayerPrefs::SetString("weapon", c.stored);
        manager->InitWeapon();
        EXPECT_EQ(Owned(*manager), c.owned);
        EXPECT_EQ(manager->weapons[2].bulletNum, 7) << "the grenade pack shows the stored count";
        // The forced ownership of the first two entries stays in memory; the preference keeps its
        // zeros until a save.
        EXPECT_EQ(PlayerPrefs::GetString("weapon"), c.stored) << "loading does not rewrite";
    }
}

TEST_F(WeaponManagerTest, SaveWritesTheStringAndUploadsOnlyWhenAsked) {
    FakePlayerDataBackend backend;
    ArchiveData::GetInstance().SetSelfHeadSpriteIndex(50001);
    WeaponManager* manager = NewManager();
    manager->InitWeapon();
    manager->weapons[4].owned = true;
    // The first run left "101000"; owning entry 4 changes the fifth character.
    EXPECT_EQ(manager->WeaponString(), "101010");

    manager->Save2File(false);
    EXPECT_EQ(PlayerPrefs::GetString("weapon"), "101010");
    EXPECT_TRUE(backend.uploads.empty());

    manager->weapons[3].owned = true;
    manager->Save2File(true);
    // ASSERT stops the test here if nothing was uploaded, because the next line reads element 0.
    ASSERT_EQ(backend.uploads.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(backend.uploads[0].second)["Weapon"], "101110");
}

TEST_F(WeaponManagerTest, ACatalogueThatNeverLoadedDoesNotWipeStoredOwnership) {
    // Skips NewManager on purpose, so the weapon list is empty. Saving that list as it stands
    // would replace "1111" with a string of no characters and lose the player's weapons.
    auto* manager = GameObject::Create("Weapons")->AddComponent<WeaponManager>();
    PlayerPrefs::SetString("weapon", "1111");
    manager->Save2File(true);
    manager->InitWeapon();
    EXPECT_EQ(PlayerPrefs::GetString("weapon"), "1111");
}

TEST_F(WeaponManagerTest, MalformedCatalogueIsLoggedAndChangesNothing) {
    // The texts fail at different depths: broken JSON, a wrong outer shape, an element that is no
    // object, and then single fields that are absent, of the wrong type, fractional, or too large
    // for a 32-bit integer.
    const char* const cases[] = {
        "",
        "{\"weapons\": [",
        "[]",
        "{\"items\": []}",
        "{\"weapons\": [7]}",
        "{\"weapons\": [{\"displayName\": \"No id\"}]}",
        "{\"weapons\": [{\"id\": \"8\", \"displayName\": \"Id as text\"}]}",
        "{\"weapons\": [{\"id\": 8, \"displayName\": \"A\", \"owned\": 1}]}",
        "{\"weapons\": [{\"id\": 8, \"displayName\": \"A\", \"price\": 1.5}]}",
        "{\"weapons\": [{\"id\": 8, \"displayName\": \"A\", \"price\": 99999999999}]}",
        "{\"weapons\": [{\"id\": 8, \"displayName\": 3}]}",
    };
    WeaponManager* manager = NewManager();
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // A new capture for each text keeps the count below to the one error of that text.
        LogCapture log;
        EXPECT_FALSE(manager->LoadCatalogue(text));
        // The six entries from NewManager survive, so a catalogue must be accepted as a whole
        // before it replaces the current one.
        EXPECT_EQ(manager->weapons.size(), 6u);
        EXPECT_EQ(log.Messages(LogLevel::Error).size(), 1u);
    }
}

TEST_F(WeaponManagerTest, FirstManagerStaysTheInstance) {
    WeaponManager* first = NewManager("First");
    WeaponManager* second = NewManager("Second");
    EXPECT_EQ(WeaponManager::Instance, first);
    // Destroying a manager that is not the instance must leave Instance alone; it becomes null
    // when its own object goes.
    platform::engine::Object::DestroyImmediate(&second->gameObject());
    EXPECT_EQ(WeaponManager::Instance, first);
    platform::engine::Object::DestroyImmediate(&first->gameObject());
    EXPECT_EQ(WeaponManager::Instance, nullptr);
}

TEST_F(WeaponManagerTest, StartLoadsOwnershipAndDisablingSavesWithoutUpload) {
    FakePlayerDataBackend backend;
    PlayerPrefs::SetString("weapon", "000011");
    WeaponManager* manager = NewManager();
    // The frame runs the component's start, which loads the ownership without a call to InitWeapon
    // here.
    platform::engine::FrameLoop::Step();
    EXPECT_EQ(Owned(*manager), (std::vector<bool>{true, true, false, false, true, true}));

    manager->weapons[3].owned = true;
    manager->SetEnabled(false);
    // Saving writes the flags in memory: the two forced at the front, the stored ones at the end,
    // and entry 3 set above, so "000011" has become "110111".
    EXPECT_EQ(PlayerPrefs::GetString("weapon"), "110111");
    EXPECT_TRUE(backend.uploads.empty());
}

}  // namespace

}  // namespace weapon_manager_test
