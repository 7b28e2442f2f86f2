// The lobby's scenario scripts, each played on a fresh profile as `waveshot run --script` plays
// it; the ones about stored values play a second script after a restart on the same profile.

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "hosts/headless/HeadlessHost.h"
#include "hosts/headless/ScenarioRunner.h"
#include "hosts/headless/ScreenProbe.h"
#include "ui/framework/UINames.h"

#include "platform/engine/FrameLoop.h"

namespace {

class LobbyScenarioTest : public BootedGameTest {
protected:
    // Plays tests/scenarios/`name` once the hall is up; false with the runner's error.
    bool Play(const std::string& name) {
        platform::engine::FrameLoop::RunUntil(
            [] { return headless::ScreenProbe::IsShown(UINames::HALL_UI); }, 600);
        headless::ScenarioRunner runner(out);
        if (!runner.LoadFile(std::string(WAVESHOT_SOURCE_DIR) + "/tests/scenarios/" + name) ||
            !runner.Run()) {
            error = runner.error();
            return false;
        }
        return true;
    }

    // Quits and launches again on the same profile.
    void Restart() {
        headless::HeadlessHost::Start(options);
        ASSERT_TRUE(headless::HeadlessHost::RunToHall(options.hallTimeout));
    }

    std::ostringstream out;
    std::string error;
};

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
