// The lobby's lucky-draw, sign-in, profile, rankings, rating and quit scenario scripts, each
// played on a fresh profile as `waveshot run --script` plays it.

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "hosts/headless/ScenarioRunner.h"
#include "hosts/headless/ScreenProbe.h"
#include "ui/framework/UINames.h"
#include "ui/screens/RateMediator.h"

#include "platform/engine/Application.h"
#include "platform/engine/FrameLoop.h"

namespace {

class LobbyTwoScenarioTest : public BootedGameTest {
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

    std::ostringstream out;
    std::string error;
};

TEST_F(LobbyTwoScenarioTest, SevenDaysOfSigningInWithAMissedDayThenTheCalendarStartsOver) {
    EXPECT_TRUE(Play("lobby_seven_day.txt")) << error;
}

TEST_F(LobbyTwoScenarioTest, TheLuckyDrawsFreeDrawVideoDrawsAndThePrizePaidOnTheReceipt) {
    EXPECT_TRUE(Play("lobby_luckdraw.txt")) << error;
}

TEST_F(LobbyTwoScenarioTest, FeedbackFromTheHallAndTheQuitDialog) {
    ASSERT_TRUE(Play("lobby_rate_quit.txt")) << error;
    EXPECT_EQ(platform::engine::Application::openedURLs(),
              std::vector<std::string>{
                  RateMediator::FeedbackLink(RateMediator::DefaultFeedbackSettings())});
}

TEST_F(LobbyTwoScenarioTest, TheProfileAndTheRankingsOnAFreshService) {
    EXPECT_TRUE(Play("lobby_profile_rank.txt")) << error;
}

}  // namespace
