// The scenario commands that script the simulated advertising and send the game to the
// background: how they read, and what they do to a booted game.

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "ads/AdNetworksManager.h"
#include "hosts/headless/ScenarioError.h"
#include "hosts/headless/ScenarioRunner.h"
#include "hosts/headless/ScenarioScript.h"

#include "platform/engine/Trace.h"

namespace ads_commands_test {

namespace {

using headless::ScenarioCommand;
using headless::ScenarioScript;

// A good line splits into a subject, the format or "next", and a value. The accepted values depend
// on the subject: banner takes "fill" where the two video formats take "ready".
TEST(AdsCommandsTest, ReadsEveryFormatAndStateAndRefusesTheRest) {
    struct Good {
        const char* line;
        const char* subject;
        const char* value;
    };
    const Good good[] = {
        {"ads rewarded ready", "rewarded", "ready"},
        {"ads rewarded none", "rewarded", "none"},
        {"ads next earn", "next", "earn"},
        {"ads next close", "next", "close"},
        {"ads next fail", "next", "fail"},
        {"ads interstitial ready", "interstitial", "ready"},
        {"ads interstitial none", "interstitial", "none"},
        {"ads banner fill", "banner", "fill"},
        {"ads banner none", "banner", "none"},
    };
    for (const Good& g : good) {
        const ScenarioCommand command = ScenarioScript::ParseLine(g.line);
        EXPECT_EQ(command.kind, ScenarioCommand::Kind::Ads) << g.line;
        EXPECT_EQ(command.subject, g.subject);
        EXPECT_EQ(command.value, g.value);
    }
    EXPECT_EQ(ScenarioScript::ParseLine("pause 45").kind, ScenarioCommand::Kind::Pause);
    // The length is kept as a floating-point number, so half seconds survive parsing.
    EXPECT_EQ(ScenarioScript::ParseLine("pause 45.5").number, 45.5);

    // Besides missing, extra and unknown words, these pair a known format with another format's
    // state ("ads banner ready") and give pause a number outside its range at both ends, -1 and
    // 90000.
    const char* bad[] = {"ads",
                         "ads rewarded",
                         "ads rewarded maybe",
                         "ads banner ready",
                         "ads next earn now",
                         "ads video ready",
                         "pause",
                         "pause -1",
                         "pause soon",
                         "pause 1 2",
                         "pause 90000"};
    for (const char* line : bad) {
        EXPECT_THROW(ScenarioScript::ParseLine(line), headless::ScenarioError) << line;
    }
}

class AdsScenarioTest : public BootedGameTest {
protected:
    // Loads a script and runs it only if it loaded; in both cases the reason for a failure is in
    // runner.error(). The game keeps its state between calls, so a test can call the game directly
    // between two scripts.
    bool Play(const std::string& script) {
        std::istringstream in(script);
        return runner.Load(in, "ads.txt") && runner.Run();
    }
    // Counts the "ads" trace entries that begin with detail, so "pause" also matches an entry with
    // more text after the word. The entries add up over the test, which makes each expected count
    // a running total.
    static int Count(const std::string& detail) {
        int n = 0;
        for (const auto& entry : platform::engine::Trace::Details("ads")) {
            n += entry.rfind(detail, 0) == 0 ? 1 : 0;
        }
        return n;
    }

    // Has to stay above runner, whose initializer uses it: members are built in the order they are
    // declared.
    std::ostringstream out;
    headless::ScenarioRunner runner{out};
};

TEST_F(AdsScenarioTest, RewardedVideosFollowTheScript) {
    ASSERT_NE(AdNetworksManager::instance, nullptr);
    // The one-second wait lets the game notice the scripted state before its loaded flag is read.
    ASSERT_TRUE(Play("ads rewarded none\nwait-real 1")) << runner.error();
    EXPECT_FALSE(AdNetworksManager::instance->_rewardedVideoLoaded);
    ASSERT_TRUE(Play("ads rewarded ready\nwait-real 1\nads next close")) << runner.error();
    ASSERT_TRUE(AdNetworksManager::instance->_rewardedVideoLoaded);

    // Collects every answer in order, so the checks see how often the callback ran as well as what
    // it was told.
    std::vector<bool> answers;
    AdNetworksManager::instance->ShowRewardVedio([&answers](bool e) { answers.push_back(e); });
    ASSERT_TRUE(Play("wait-real 2")) << runner.error();
    // Closing early leaves the callback uncalled, which differs from the failed video below, where
    // it is called with false.
    EXPECT_TRUE(answers.empty()) << "closed early pays nothing";
    EXPECT_EQ(Count("rewarded.closed"), 1);

    ASSERT_TRUE(Play("ads next fail")) << runner.error();
    AdNetworksManager::instance->ShowRewardVedio([&answers](bool e) { answers.push_back(e); });
    ASSERT_TRUE(Play("wait-real 2")) << runner.error();
    EXPECT_EQ(answers, std::vector<bool>{false});
    // No new "ads next" line comes before this video. The scripted failure was used up by the one
    // before, so this one is answered with true.
    AdNetworksManager::instance->ShowRewardVedio([&answers](bool e) { answers.push_back(e); });
    ASSERT_TRUE(Play("wait-real 2")) << runner.error();
    EXPECT_EQ(answers, (std::vector<bool>{false, true})) << "later videos are watched";
}

TEST_F(AdsScenarioTest, ComingBackAfterFortyFiveSecondsShowsAnAppOpenAdvertisement) {
    // 44 seconds is just below the limit and 45 just on it, so the pair pins down where the
    // advertisement starts to appear.
    ASSERT_TRUE(Play("wait-real 2\npause 44")) << runner.error();
    EXPECT_EQ(Count("appopen.show"), 0);
    EXPECT_EQ(Count("pause"), 1) << "the pause reaches the mediation service";
    ASSERT_TRUE(Play("pause 45\nwait-real 2")) << runner.error();
    EXPECT_EQ(Count("appopen.show"), 1);
    EXPECT_EQ(Count("appopen.dismissed"), 1);
}

TEST_F(AdsScenarioTest, UnfilledBannersAreRetriedTwentySecondsApart) {
    ASSERT_TRUE(Play("ads banner none\nwait-real 30")) << runner.error();
    const auto* ads = AdNetworksManager::instance;
    EXPECT_FALSE(ads->IsBannerLoaded());
    // A failure time past 20 seconds shows that the banner was asked for again after its first
    // failure.
    const float failedAt = ads->_bannerLastFailed;
    EXPECT_GT(failedAt, 20.0f);
    // 25 seconds is longer than the twenty between attempts, so at least one attempt falls after
    // the fill is switched on.
    ASSERT_TRUE(Play("ads banner fill\nwait-real 25")) << runner.error();
    EXPECT_TRUE(ads->IsBannerLoaded());
}

}  // namespace

}  // namespace ads_commands_test
