// The mediation manager over the simulated service: start, back-offs, banner states, the
// single stored rewarded-video callback, network loss and pause forwarding.

#include "ads/AdNetworksManager.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdSettings.h"
#include "tests/ads/AdsTestSupport.h"
#include "ui/framework/FGUILoadingView.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Process.h"
#include "platform/engine/SystemInfo.h"
#include "platform/engine/Time.h"

namespace ad_networks_manager_test {

namespace {

using adstest::Mediation;
using adstest::RunUntilSinceStart;
using platform::ads::RewardedOutcome;
using platform::engine::FrameLoop;
using platform::engine::GameObject;
using platform::engine::Time;

// Has no SetUp: a test first configures the settings, the fill or the network of the simulated
// service and then calls Start itself, because the first loads may go out within the first second
// after the manager starts.
class AdNetworksManagerTest : public testing::Test {
protected:
    // Adds the component to a new object and runs one frame, after which the tests read state such
    // as _initialized directly. Settings that the service receives at start must be in place
    // before this call.
    void Start() {
        manager = GameObject::Create("AdNetworksManager")->AddComponent<AdNetworksManager>();
        FrameLoop::Step();
    }
    // A rewarded video on offer in the manager.
    void StartWithRewardedReady() {
        // One simulated second covers the service start and the first rewarded load. The ASSERT
        // inside a helper returns from the helper alone, so after a failure the calling test still
        // runs on.
        Start();
        FrameLoop::RunFor(1.0);
        ASSERT_TRUE(manager->_rewardedVideoLoaded);
    }

    // Null until Start. The test that resets the process for each row calls Start again, which
    // replaces the pointer; after the object is destroyed it must not be used.
    AdNetworksManager* manager = nullptr;
};

TEST_F(AdNetworksManagerTest, StartsTheServiceWithTheSettingsAndTheDeviceId) {
    // Set before Start, since the key is handed to the service during the start; the expectation
    // on appKey() below shows that it came from here.
    AdSettings::Set({"key-from-settings", {}});
    Start();
    const auto& service = Mediation();
    EXPECT_TRUE(manager->_initialized);
    EXPECT_EQ(AdNetworksManager::instance, manager);
    EXPECT_EQ(FGUILoadingView::bannerAds, manager);
    EXPECT_TRUE(service.initialized());
    EXPECT_EQ(service.appKey(), "key-from-settings");
    EXPECT_EQ(service.formats().size(), 3u);
    EXPECT_TRUE(service.integrationValidated());
    EXPECT_TRUE(service.tracksNetworkState());
    EXPECT_EQ(service.userId(), platform::engine::SystemInfo::deviceUniqueIdentifier());

    // One frame after the object is destroyed both static pointers must be null, or callers
    // reaching the manager through them would use a destroyed component.
    platform::engine::Object::Destroy(&manager->gameObject());
    FrameLoop::Step();
    EXPECT_EQ(AdNetworksManager::instance, nullptr);
    EXPECT_EQ(FGUILoadingView::bannerAds, nullptr);
}

// [SECTION] Banner

TEST_F(AdNetworksManagerTest, BannerFirstLoadWaitsTwentySecondsAfterStart) {
    Start();
    manager->ShowBanner();  // too early: neither loads nor shows
    EXPECT_FALSE(manager->_isBannerShowing);
    // 19.9 and 20.1 bracket the twenty-second mark with a tenth of a second on either side, so the
    // test does not depend on the exact frame in which the load goes out.
    RunUntilSinceStart(19.9);
    EXPECT_EQ(Mediation().bannerLoadRequests(), 0);
    RunUntilSinceStart(20.1);
    EXPECT_EQ(Mediation().bannerLoadRequests(), 1);
    EXPECT_EQ(Mediation().bannerSize(), "RECTANGLE");
    EXPECT_EQ(Mediation().bannerPosition(), platform::ads::BannerPosition::Top);
    EXPECT_TRUE(manager->_isBannerLoading);
    // The request went out by 20.1, so 0.9 seconds are enough for the simulated load to finish and
    // the loading flag to drop.
    RunUntilSinceStart(21.0);
    EXPECT_TRUE(manager->IsBannerLoaded());
    EXPECT_FALSE(manager->_isBannerLoading);
    EXPECT_FALSE(Mediation().bannerOnScreen()) << "a loaded banner waits hidden";
}

TEST_F(AdNetworksManagerTest, FailedBannerLoadsAreTwentySecondsApart) {
    Mediation().SetBannerFill(false);
    Start();
    std::vector<double> requests;
    int seen = 0;
    // Samples the request count once a frame, so a noted time is at most one frame late. Requests
    // start at 20 or later and lie at least 20 apart, so the third comes at 60 or later and a
    // fourth not before 80, past the 75 at which the loop ends.
    while (Time::realtimeSinceStartupAsDouble() < 75.0) {
        FrameLoop::Step();
        if (Mediation().bannerLoadRequests() != seen) {
            seen = Mediation().bannerLoadRequests();
            requests.push_back(Time::realtimeSinceStartupAsDouble());
        }
    }
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_GE(requests[0], 20.0);
    for (std::size_t i = 1; i < requests.size(); ++i) {
        EXPECT_GE(requests[i] - requests[i - 1], 20.0);
        // The gap holds the twenty-second wait plus the time the failed load took and the delay
        // until the manager's next attempt; together these extras stay under one second.
        EXPECT_LT(requests[i] - requests[i - 1], 21.0);
    }
    EXPECT_FALSE(manager->IsBannerLoaded());
    // The third request goes out at 20 + 20 + 20 = 60 seconds or later, so the failure that
    // answers it carries a time above 60.
    EXPECT_GT(manager->_bannerLastFailed, 60.0f);
}

TEST_F(AdNetworksManagerTest, ShowBannerBeforeLoadStartsALoadAndALaterShowDisplaysIt) {
    Start();
    // Offline the manager's own top-up stays away, so the load below is ShowBanner's.
    adstest::SetNetwork(false);
    RunUntilSinceStart(20.1);
    EXPECT_EQ(Mediation().bannerLoadRequests(), 0);
    // With no banner loaded, ShowBanner asks for one and returns without marking a banner as
    // showing. The request is not remembered as a wish to display: when the load finishes below,
    // the banner stays hidden until ShowBanner is called again.
    manager->ShowBanner();
    EXPECT_EQ(Mediation().bannerLoadRequests(), 1);
    EXPECT_FALSE(manager->_isBannerShowing);
    adstest::SetNetwork(true);
    FrameLoop::RunFor(1.0);
    EXPECT_TRUE(manager->IsBannerLoaded());
    EXPECT_FALSE(Mediation().bannerOnScreen());

    manager->ShowBanner();
    EXPECT_TRUE(manager->_isBannerShowing);
    EXPECT_TRUE(Mediation().bannerOnScreen());
    manager->HideBanner();
    EXPECT_FALSE(Mediation().bannerOnScreen());
    EXPECT_TRUE(manager->IsBannerLoaded()) << "hiding keeps the banner";
    manager->HideBanner();  // hiding twice is harmless
    manager->ShowBanner();
    // Longer than the twenty-second interval, so a top-up that ignored the loaded banner would
    // have had time to send a second request.
    FrameLoop::RunFor(30.0);
    EXPECT_EQ(Mediation().bannerLoadRequests(), 1) << "shown again without reloading";
    EXPECT_TRUE(Mediation().bannerOnScreen());
    std::vector<std::string> banner;
    for (const auto& entry : adstest::AdTrace()) {
        // rfind with position 0 matches at the start of the entry alone, which makes it a prefix
        // test; entries of other formats in the shared trace are left out.
        if (entry.rfind("banner.", 0) == 0) {
            banner.push_back(entry);
        }
    }
    // Three entries for five calls: the first ShowBanner found nothing loaded, and the second
    // HideBanner had nothing to hide, so neither reached the service as a display or hide.
    EXPECT_EQ(banner,
              (std::vector<std::string>{"banner.display", "banner.hide", "banner.display"}));
}

// [SECTION] Interstitial

TEST_F(AdNetworksManagerTest, InterstitialLoadsShowsAndLoadsTheNextAfterClose) {
    Start();
    // Unlike the banner, the interstitial has no twenty-second wait after the start: one second is
    // enough to have it requested and loaded.
    FrameLoop::RunFor(1.0);
    EXPECT_TRUE(manager->IsPartnerAdsVideoReady());
    EXPECT_EQ(Mediation().interstitialLoadRequests(), 1);
    bool ran = false;
    manager->ShowInterstitial([&ran] { ran = true; });
    // Readiness drops inside the call, before another frame runs, so a second caller in the same
    // frame does not count on the same interstitial.
    EXPECT_FALSE(manager->IsPartnerAdsVideoReady());
    // Two seconds cover the show, its close and the load of the next interstitial, which starts
    // without any back-off because nothing failed.
    FrameLoop::RunFor(2.0);
    EXPECT_EQ(Mediation().interstitialShows(), 1);
    EXPECT_FALSE(ran) << "closing does not run the stored action";
    EXPECT_TRUE(static_cast<bool>(manager->InterstitialCallBack));
    EXPECT_EQ(Mediation().interstitialLoadRequests(), 2);
    EXPECT_TRUE(manager->IsPartnerAdsVideoReady());
}

TEST_F(AdNetworksManagerTest, FailedInterstitialLoadsAreTwentySecondsApart) {
    Mediation().SetInterstitialFill(false);
    Start();
    std::vector<double> requests;
    int seen = 0;
    // The first request goes out soon after the start, the next ones at least 20 seconds apart:
    // about 0, 20 and 40. A fourth cannot come before 60, so exactly three fall within 50 seconds.
    while (Time::realtimeSinceStartupAsDouble() < 50.0) {
        FrameLoop::Step();
        if (Mediation().interstitialLoadRequests() != seen) {
            seen = Mediation().interstitialLoadRequests();
            requests.push_back(Time::realtimeSinceStartupAsDouble());
        }
    }
    ASSERT_EQ(requests.size(), 3u);
    for (std::size_t i = 1; i < requests.size(); ++i) {
        EXPECT_GE(requests[i] - requests[i - 1], 20.0);
    }
    Mediation().SetInterstitialFill(true);
    // The last failed request was made between 40 and 50, so 21 more seconds outlast what is left
    // of its back-off and leave time for the load.
    FrameLoop::RunFor(21.0);
    EXPECT_TRUE(manager->IsPartnerAdsVideoReady());
    // A successful load puts the failure time back to 0, the value that stands for no failure, so
    // the back-off no longer applies.
    EXPECT_EQ(manager->_lastInterstitialFailed, 0.0f);
}

// [SECTION] Rewarded video

TEST_F(AdNetworksManagerTest, NoVideoAnswersFalseAtOnceAndShowsNothing) {
    Mediation().SetRewardedFill(false);
    Start();
    FrameLoop::RunFor(1.0);
    std::vector<bool> answers;
    manager->ShowRewardVedio([&answers](bool earned) { answers.push_back(earned); });
    // Checked before any frame runs: with no video loaded the answer is given inside the call,
    // unlike the answers of a real show, which come in a later frame.
    EXPECT_EQ(answers, std::vector<bool>{false});
    // Gives a late second answer time to arrive; the list must still hold the single false.
    FrameLoop::RunFor(3.0);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(Mediation().rewardedShows(), 0);
    // Calling an empty std::function throws std::bad_function_call, so the refusal path has to
    // test the callback before answering.
    manager->ShowRewardVedio(nullptr);  // a missing callback is not called
}

TEST_F(AdNetworksManagerTest, VideoOutcomesReachTheCallerOnceInALaterFrame) {
    struct Case {
        const char* name;
        RewardedOutcome outcome;
        // The two Earn rows differ in this value alone and expect the same single true: the order
        // in which the service reports reward and close must not change the answer.
        bool rewardBeforeClose;
        // The answers in order. An empty list means the caller is not called at all, as when the
        // video is closed early; a failed show answers false.
        std::vector<bool> expected;
    };
    const Case cases[] = {
        {"watched, reward before close", RewardedOutcome::Earn, true, {true}},
        {"watched, reward after close", RewardedOutcome::Earn, false, {true}},
        {"closed early", RewardedOutcome::Close, true, {}},
        {"show failed", RewardedOutcome::Fail, true, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comes first in the row, before the service is configured and a new manager is made, so
        // that no stored callback or loaded video carries over from the row before.
        platform::engine::Process::Reset();
        Mediation().SetRewardBeforeClose(c.rewardBeforeClose);
        StartWithRewardedReady();
        Mediation().SetNextRewardedOutcome(c.outcome);
        std::vector<bool> answers;
        manager->ShowRewardVedio([&answers](bool earned) { answers.push_back(earned); });
        EXPECT_TRUE(answers.empty()) << "never inside the call";
        EXPECT_FALSE(manager->_rewardedVideoLoaded) << "a show consumes the video";
        // Long enough for the show to end, the answer to arrive and the next video to load,
        // whatever the outcome was.
        FrameLoop::RunFor(3.0);
        EXPECT_EQ(answers, c.expected);
        EXPECT_TRUE(manager->_rewardedVideoLoaded) << "the next video loads";
    }
}

TEST_F(AdNetworksManagerTest, ASecondShowReplacesTheStoredCallback) {
    StartWithRewardedReady();
    std::vector<std::string> calls;
    manager->ShowRewardVedio(
        [&calls](bool e) { calls.push_back(std::string("first ") + (e ? "1" : "0")); });
    manager->ShowRewardVedio(
        [&calls](bool e) { calls.push_back(std::string("second ") + (e ? "1" : "0")); });
    // The second finds no video (the first took it) and answers false at once, yet is the one
    // stored, so the first video's reward goes to it.
    EXPECT_EQ(calls, std::vector<std::string>{"second 0"});
    FrameLoop::RunFor(3.0);
    // One callback is stored at a time: the second caller is answered twice, with its own refusal
    // and then with the first video's reward, while the first caller hears nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"second 0", "second 1"}));
    EXPECT_EQ(Mediation().rewardedShows(), 1);
}

TEST_F(AdNetworksManagerTest, ACallbackThatStartsTheNextVideoStillGetsItsAnswer) {
    StartWithRewardedReady();
    std::vector<std::string> calls;
    // Kept in a local that outlives the RunFor below, because the first callback refers to it by
    // reference and runs during those frames.
    std::function<void(bool)> second = [&calls](bool e) {
        calls.push_back(std::string("second ") + (e ? "1" : "0"));
    };
    manager->ShowRewardVedio([&](bool e) {
        calls.push_back(std::string("first ") + (e ? "1" : "0"));
        // As when the service announced another video while the first was showing.
        manager->_rewardedVideoLoaded = true;
        // Stores a new callback while the stored one is still running. The manager therefore has
        // to take the old callback out before calling it; clearing the member afterwards would
        // wipe out `second`.
        manager->ShowRewardVedio(second);
    });
    FrameLoop::RunFor(3.0);
    // The second show reaches the service, which has nothing to show; its failure must still
    // reach the second caller rather than being dropped with the first callback.
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 0"}));
    // After the last answer nothing stays stored, so a stray report from the service could not
    // call an old caller again.
    EXPECT_EQ(manager->rewardVideoCallBack, nullptr);
}

TEST_F(AdNetworksManagerTest, LosingTheNetworkWithdrawsTheVideoAndStopsLoads) {
    StartWithRewardedReady();
    adstest::SetNetwork(false);
    // Half a second is enough for the manager to notice the loss and withdraw a video that had
    // already loaded.
    FrameLoop::RunFor(0.5);
    EXPECT_FALSE(manager->_rewardedVideoLoaded);
    // Counts are taken after the loss was noticed, so the comparison below covers offline time
    // alone and not the loads made at start.
    const int interstitials = Mediation().interstitialLoadRequests();
    const int banners = Mediation().bannerLoadRequests();
    manager->ShowInterstitial(nullptr);  // nothing ready: the service reports a failed show
    // Three times the twenty-second interval, and past the banner's first-load mark, so both
    // top-ups would have come due if the network were not checked.
    FrameLoop::RunFor(60.0);
    EXPECT_EQ(Mediation().interstitialLoadRequests(), interstitials);
    EXPECT_EQ(Mediation().bannerLoadRequests(), banners);
    adstest::SetNetwork(true);
    FrameLoop::RunFor(1.0);
    EXPECT_TRUE(manager->_rewardedVideoLoaded);
}

TEST_F(AdNetworksManagerTest, EveryPauseAndResumeReachesTheService) {
    Start();
    FrameLoop::SendApplicationPause(true);
    EXPECT_TRUE(Mediation().paused());
    FrameLoop::SendApplicationPause(false);
    EXPECT_FALSE(Mediation().paused());
    const auto trace = adstest::AdTrace();
    // paused() shows just the last state; counting the trace entries shows that one pause and one
    // resume were forwarded, with no doubled calls.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "pause"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "resume"), 1);
}

}  // namespace

}  // namespace ad_networks_manager_test
