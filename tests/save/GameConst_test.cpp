/*
 * Checks the GameConst singleton: its starting values, the scene chosen for a map name, the rule
 * that locks maps, and the loading of weapon descriptions. The lock test works through two
 * singletons, since the levels and video unlocks are written with ArchiveData and the answer is
 * read from GameConst. State lives in those singletons and in the preference store, not in a
 * fixture. The description tests expect exactly one entry or an empty table, so they need a
 * GameConst that no earlier test has filled.
 */
#include "save/GameConst.h"

#include <string>

#include <gtest/gtest.h>

#include "save/ArchiveData.h"
#include "tests/save/SaveTestSupport.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Process.h"

namespace game_const_test {

using platform::engine::LogCapture;
using platform::engine::LogLevel;

namespace {

TEST(GameConst, StartsWithTheSelectionOfANewRunAndResetsToIt) {
    // The first pass checks the starting values and then changes some of them; the second checks
    // that Process::Reset brought them back. The instance is fetched inside the loop so that the
    // second pass reads the state after the reset.
    for (int run = 0; run < 2; ++run) {
        GameConst& game = GameConst::GetInstance();
        EXPECT_EQ(game.enemyStartCount, 10);
        EXPECT_EQ(game.enemyMaxCount, 26);
        EXPECT_FALSE(game.SolderAssit);
        EXPECT_FALSE(game.isGameEnd);
        EXPECT_EQ(game.currentMapName, "");
        EXPECT_EQ(game.currentMapLevel, 1);
        EXPECT_TRUE(game.WeaponMessageDeci().empty());
        // These values differ from the ones expected above, so one that survived the reset fails
        // the second pass. The two enemy counts and SolderAssit are not changed, so for them the
        // second pass just repeats the first.
        game.currentMapName = "ChooseMapBtn3";
        game.currentMapLevel = 17;
        game.isGameEnd = true;
        game.AddWeaponMessageDeci({"Gun", "", "", "", "", ""});
        platform::engine::Process::Reset();
    }
}

TEST(GameConst, SceneOfEachMap) {
    // The name must match exactly, case included: a lower-case spelling, an unknown number and an
    // empty name all fall back to "ab".
    const std::pair<const char*, const char*> cases[] = {
        {"ChooseMapBtn1", "NewScene_42"}, {"ChooseMapBtn2", "NewScene_45"},
        {"ChooseMapBtn3", "NewScene_46"}, {"ChooseMapBtn4", "NewScene_69"},
        {"ChooseMapBtn5", "sence_04"},    {"", "ab"},
        {"ChooseMapBtn6", "ab"},          {"choosemapbtn1", "ab"},
    };
    GameConst& game = GameConst::GetInstance();
    for (const auto& [map, scene] : cases) {
        game.currentMapName = map;
        EXPECT_EQ(game.GetSceneName(), scene) << map;
    }
}

TEST(GameConst, MapLockRule) {
    struct Case {
        int levels[4];      // highest level reached on maps 1 … 4
        int videoUnlocked;  // map unlocked by a rewarded video, 0 for none
        int map;
        int lowerSum;
        bool locked;
    };
    // lowerSum adds the levels of the maps below the one asked about and leaves out its own:
    // levels 30, 10, 1, 1 give 40 for map 3, not 41. Reaching the threshold exactly already
    // unlocks.
    const Case cases[] = {
        {{1, 1, 1, 1}, 0, 1, 0, false},   // map 1 is never locked
        {{19, 1, 1, 1}, 0, 2, 19, true},  // needs 40 × 1 / 2 = 20
        {{20, 1, 1, 1}, 0, 2, 20, false},
        {{19, 1, 1, 1}, 2, 2, 19, false},  // unlocked by video
        {{19, 1, 1, 1}, 3, 2, 19, true},   // another map's video does not count
        {{30, 9, 1, 1}, 0, 3, 39, true},   // needs 40
        {{30, 10, 1, 1}, 0, 3, 40, false},
        {{20, 20, 19, 1}, 0, 4, 59, true},  // needs 60
        {{40, 10, 10, 1}, 0, 4, 60, false},
        {{1, 1, 1, 1}, 0, 5, 4, false},  // maps above 4 are never locked
    };
    ArchiveData& archive = ArchiveData::GetInstance();
    const GameConst& game = GameConst::GetInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "map " << c.map << " sum " << c.lowerSum);
        // Without this a video unlock would leak into the next row: the flag set for map 2 in the
        // fourth row would unlock it in the fifth, which expects it locked.
        platform::engine::PlayerPrefs::DeleteAll();
        for (int map = 1; map <= 4; ++map) {
            archive.SetMapLevel("ChooseMapBtn" + std::to_string(map), c.levels[map - 1]);
        }
        if (c.videoUnlocked != 0) {
            archive.SetADUnLockMap("ChooseMapBtn" + std::to_string(c.videoUnlocked), 1);
        }
        EXPECT_EQ(game.DownMapIndexUnlockLevelNum(c.map), c.lowerSum);
        EXPECT_EQ(game.CheckIsLocked(c.map), c.locked);
    }
}

TEST(GameConst, FirstDescriptionOfAWeaponWins) {
    GameConst& game = GameConst::GetInstance();
    game.AddWeaponMessageDeci({"Gun", "一", "一", "first", "", ""});
    game.AddWeaponMessageDeci({"Gun", "二", "二", "second", "", ""});
    ASSERT_EQ(game.WeaponMessageDeci().size(), 1u);
    EXPECT_EQ(game.WeaponMessageDeci().at("Gun").english_Des, "first");
}

TEST(GameConst, ShippedDescriptionsLoad) {
    GameConst& game = GameConst::GetInstance();
    ASSERT_TRUE(game.LoadWeaponDescriptions(
        savetest::ReadResource("WeaponDescription/WeaponDescription.json")));
    const WeaponMessage& viper = game.WeaponMessageDeci().at("Viper Rifle");
    EXPECT_EQ(viper.weaponName, "Viper Rifle");
    EXPECT_FALSE(viper.chinese_Des.empty());
    // Catches a loader that fills both Chinese fields from the same column.
    EXPECT_NE(viper.chinese_Des, viper.chinese_Des_Tra);
    EXPECT_FALSE(viper.japanese_Des.empty());
    EXPECT_FALSE(viper.portuguese_Des.empty());
}

TEST(GameConst, MalformedDescriptionsAreLoggedAndLeaveTheTableEmpty) {
    const std::string good =
        R"({"weaponName":"A","chinese_Des":"a","chinese_Des_Tra":"a","english_Des":"a",)"
        R"("japanese_Des":"a","portuguese_Des":"a"})";
    const std::string cases[] = {
        "",
        "not json",
        R"({"weapons": {}})",
        R"({"other": []})",
        "[" + good + "]",
        R"({"weapons": [)" + good + R"(, 5]})",
        // The second element lacks a language: nothing at all is added.
        R"({"weapons": [)" + good +
            R"(, {"weaponName":"B","chinese_Des":"b","chinese_Des_Tra":"b","english_Des":"b","japanese_Des":"b"}]})",
        R"({"weapons": [{"weaponName":7,"chinese_Des":"a","chinese_Des_Tra":"a","english_Des":"a","japanese_Des":"a","portuguese_Des":"a"}]})",
    };
    GameConst& game = GameConst::GetInstance();
    // All texts go to the same instance with no reset between them, so an entry added by a
    // half-read text would show up in the emptiness check.
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        LogCapture log;
        EXPECT_FALSE(game.LoadWeaponDescriptions(text));
        EXPECT_TRUE(game.WeaponMessageDeci().empty());
        EXPECT_EQ(log.Messages(LogLevel::Error).size(), 1u);
    }
}

}  // namespace

}  // namespace game_const_test
