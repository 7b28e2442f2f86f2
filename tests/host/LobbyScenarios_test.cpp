// The lobby's scenario scripts, each played on a fresh profile as `waveshot run --script` plays
// it; the ones about stored values play a second script after a restart on the same profile.

#include <string>

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "ui/framework/UINames.h"

namespace lobby_scenarios_test {

namespace {

using LobbyScenarioTest = ScenarioFileTest;

TEST_F(LobbyScenarioTest, FromTheHallThroughTheMapAndLevelScreensIntoTheBattle) {
    EXPECT_TRUE(Play("lobby_hall_to_battle.txt")) << error;
}

TEST_F(LobbyScenarioTest, ProgressOpensTheMapsAndTheLevelScreenOpensOnTheReachedLevel) {
    EXPECT_TRUE(Play("lobby_map_progress.txt")) << error;
}

TEST_F(LobbyScenarioTest, SettingsAreStoredAsTheyChangeAndKeptAcrossARestart) {
    ASSERT_TRUE(Play("lobby_settings.txt")) << error;
    Restart();
    EXPECT_TRUE(Play("lobby_settings_after_restart.txt")) << error;
}

TEST_F(LobbyScenarioTest, WeaponsAreBoughtEquippedAndTheChoiceKeptAcrossARestart) {
    ASSERT_TRUE(Play("lobby_weapons.txt")) << error;
    Restart();
    EXPECT_TRUE(Play("lobby_weapons_after_restart.txt")) << error;
}

}  // namespace

}  // namespace lobby_scenarios_test
