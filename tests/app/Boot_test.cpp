/*
 * Checks what has to work before any screen opens: store settings and a screen width kept as
 * process-wide state, the boot object that outlives scene loads, and a component filled from scene
 * data. Settings go in as JSON text and come out as finished page addresses, and a process reset
 * brings the launch values back. Components are made either directly on an object or by type name
 * from a prefab description, and the second way needs the type registered first. Refused input
 * must leave no trace, neither in the settings nor in the scene.
 */
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/AssetCollection.h"
#include "app/GameConfig.h"
#include "app/LoadingOnces.h"

#include "platform/assets/AssetError.h"
#include "platform/assets/PrefabDescription.h"
#include "platform/assets/Resources.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Process.h"
#include "platform/engine/SceneManager.h"

namespace boot_test {

using platform::engine::FrameLoop;
using platform::engine::GameObject;
using platform::engine::SceneManager;

namespace {

// [SECTION] GameConfig

TEST(GameConfigTest, StorePagesAreSettingsWithTheApplicationIdFilledIn) {
    EXPECT_EQ(GameConfig::storeSettings().applicationId,
              GameConfig::DefaultStoreSettings().applicationId);
    // The placeholder {applicationId} is replaced by the id given in the same text. The last
    // address holds it twice, so filling in just the first occurrence would fail the check below.
    GameConfig::LoadStoreSettings(R"({"applicationId": "org.example.shooter",
                                      "ratingPage": "https://s.example/app?id={applicationId}",
                                      "otherStoreRatingPage": "https://o.example/{applicationId}/{applicationId}"})");
    EXPECT_EQ(GameConfig::RatingPage(), "https://s.example/app?id=org.example.shooter");
    EXPECT_EQ(GameConfig::OtherStoreRatingPage(),
              "https://o.example/org.example.shooter/org.example.shooter");
    // Members left out keep their value.
    EXPECT_EQ(GameConfig::DeveloperPage(), GameConfig::DefaultStoreSettings().developerPage);
    EXPECT_EQ(GameConfig::OtherStoreDeveloperPage(),
              GameConfig::DefaultStoreSettings().otherStoreDeveloperPage);

    // The settings last as long as the process, so a reset has to undo the load or the values
    // would leak into whatever runs next.
    platform::engine::Process::Reset();
    EXPECT_EQ(GameConfig::storeSettings().applicationId,
              GameConfig::DefaultStoreSettings().applicationId);
}

TEST(GameConfigTest, BadStoreSettingsAreRefusedAndChangeNothing) {
    // A misspelt member, a number where text belongs, an array at the root, and text that breaks
    // off. The first also carries a valid applicationId, so a loader that applied members while
    // reading would leave "x" behind.
    const char* bad[] = {
        R"({"applicationId": "x", "developerPag": "typo"})",
        R"({"applicationId": 7})",
        R"(["applicationId"])",
        R"({"applicationId": )",
    };
    for (const char* text : bad) {
        EXPECT_THROW(GameConfig::LoadStoreSettings(text), std::invalid_argument) << text;
        EXPECT_EQ(GameConfig::storeSettings().applicationId,
                  GameConfig::DefaultStoreSettings().applicationId)
            << text;
    }
}

TEST(GameConfigTest, ScreenWidthIsWritableAndResetToItsLaunchValue) {
    EXPECT_EQ(GameConfig::realScreenWidth, 1334.0f);
    GameConfig::realScreenWidth = 2400.0f;
    platform::engine::Process::Reset();
    EXPECT_EQ(GameConfig::realScreenWidth, 1334.0f);
}

// [SECTION] LoadingOnces

TEST(LoadingOncesTest, BootObjectIsTheInstanceInEnglishAndSurvivesSceneLoads) {
    SceneManager::RegisterBuilder("Start", [] { GameObject::Create("StartRoot"); });
    EXPECT_EQ(LoadingOnces::Instance, nullptr);
    GameObject* boot = GameObject::Create("LoadingOnces");
    LoadingOnces* once = boot->AddComponent<LoadingOnces>();
    EXPECT_EQ(LoadingOnces::Instance, once);
    EXPECT_EQ(once->currentGameLanguage, GameLanguage::English);
    EXPECT_TRUE(once->isLogEnabled);

    // The flag marks this object, so that the check after the load covers its state as well as its
    // address.
    once->isToNextLevel = true;
    SceneManager::LoadScene("Start");
    FrameLoop::Step(2);
    ASSERT_EQ(LoadingOnces::Instance, once);
    EXPECT_TRUE(LoadingOnces::Instance->isToNextLevel);

    // Instance is cleared by the object's destruction, which gets one frame to happen.
    platform::engine::Object::Destroy(boot);
    FrameLoop::Step(1);
    EXPECT_EQ(LoadingOnces::Instance, nullptr);
}

TEST(LoadingOncesTest, BootResourceBuildsTheBootObject) {
    apptest::UseCompiledContent();
    LoadingOnces::RegisterComponentType();
    GameObject* boot = platform::assets::Resources::Instantiate("LoadingOnce/LoadingOnce");
    ASSERT_NE(boot, nullptr);
    EXPECT_EQ(boot->name(), "LoadingOnces");
    ASSERT_NE(LoadingOnces::Instance, nullptr);
    EXPECT_EQ(&LoadingOnces::Instance->gameObject(), boot);
    EXPECT_TRUE(LoadingOnces::Instance->isLogEnabled);

    // Scene data overrides the default of true. The value is read from the second object itself,
    // because the first boot object is still alive and Instance may refer to that one.
    const auto quiet = platform::assets::PrefabDescription::Parse(
        R"({ "name": "Quiet", "components": [ { "type": "LoadingOnces", "isLogEnabled": false } ] })",
        "test");
    GameObject* second = quiet.Instantiate();
    EXPECT_FALSE(second->GetComponent<LoadingOnces>()->isLogEnabled);

    // A number is not taken for a boolean. Parsing accepts the text; the refusal comes when the
    // component is built from it.
    const auto bad = platform::assets::PrefabDescription::Parse(
        R"({ "name": "Bad", "components": [ { "type": "LoadingOnces", "isLogEnabled": 1 } ] })",
        "test");
    EXPECT_THROW(bad.Instantiate(), platform::assets::AssetError);
}

// [SECTION] AssetCollection

TEST(AssetCollectionTest, SceneDataFillsTheCollection) {
    AssetCollection::RegisterComponentType();
    const auto description = platform::assets::PrefabDescription::Parse(
        R"({ "name": "Guns", "components": [ { "type": "AssetCollection", "typeName": "Gun",
             "assets": [ { "name": "Hornet SMG" }, { "name": "Viper Rifle" } ] } ] })",
        "test");
    GameObject* object = description.Instantiate();
    auto* collection = object->GetComponent<AssetCollection>();
    ASSERT_NE(collection, nullptr);
    EXPECT_EQ(collection->typeName, "Gun");
    ASSERT_EQ(collection->assets.size(), 2u);
    EXPECT_EQ(collection->assets[1].name, "Viper Rifle");
}

TEST(AssetCollectionTest, MalformedSceneDataIsRefused) {
    AssetCollection::RegisterComponentType();
    // Wrong letter case in a member name, a number for text, a misspelt member inside an entry,
    // and an object where a list belongs.
    const char* bad[] = {
        R"({ "type": "AssetCollection", "typename": "Gun" })",
        R"({ "type": "AssetCollection", "typeName": 3 })",
        R"({ "type": "AssetCollection", "assets": [ { "nam": "x" } ] })",
        R"({ "type": "AssetCollection", "assets": { "name": "x" } })",
    };
    for (const char* component : bad) {
        const std::string text =
            std::string(R"({ "name": "Bad", "components": [ )") + component + " ] }";
        const auto description = platform::assets::PrefabDescription::Parse(text, "test");
        EXPECT_THROW(description.Instantiate(), platform::assets::AssetError) << component;
        // Finding the name would mean that a failed build left its half-made object in the scene.
        EXPECT_EQ(GameObject::Find("Bad"), nullptr) << component;
    }
}

}  // namespace

}  // namespace boot_test
