// The lobby's lucky-draw, sign-in, profile, rankings, rating and quit scenario scripts, each
// played on a fresh profile as `waveshot run --script` plays it.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "ui/framework/UINames.h"
#include "ui/screens/RateMediator.h"

#include "platform/engine/Application.h"

namespace lobby_two_scenarios_test {

namespace {

using LobbyTwoScenarioTest = ScenarioFileTest;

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

}  // namespace lobby_two_scenarios_test
