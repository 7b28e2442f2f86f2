// The app-open manager and its units over the simulated service: one unit per id, the return
// rule, 4-hour usability, the 11 x T cooldown, order of units and the single manager.

#include "ads/AppOpenAdManager.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdSettings.h"
#include "tests/ads/AdsTestSupport.h"

#include "platform/engine/Clock.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Process.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"

namespace app_open_ad_manager_test {

namespace {

using adstest::AppOpen;
using adstest::RunUntilSinceStart;
using platform::engine::Clock;
using platform::engine::FrameLoop;
using platform::engine::GameObject;
using platform::engine::Time;

class AppOpenAdManagerTest : public testing::Test {
protected:
    // Puts the ids into the settings before the component exists, as the manager builds its units
    // from them while starting. The frame that follows is enough for the units to exist and send
    // their first requests.
    void Start(std::vector<std::string> ids = {"unit-a", "unit-b"}) {
        AdSettings::Set({"key", std::move(ids)});
        manager = GameObject::Create("AppOpenAdManager")->AddComponent<AppOpenAdManager>();
        FrameLoop::Step();
    }
    // Goes to the background for `seconds` of device time and comes back.
    static void AwayFor(double seconds) {
        // The clock is moved between pause and resume without running a frame, so no top-up or
        // load happens while away; the manager sees just the two times.
        FrameLoop::SendApplicationPause(true);
        Clock::AdvanceSeconds(seconds);
        FrameLoop::SendApplicationPause(false);
    }

    AppOpenAdManager* manager = nullptr;
};

TEST_F(AppOpenAdManagerTest, OneUnitPerNonEmptyIdLoadingAtOnce) {
    // Set before Start, because the load request carries the screen orientation of the moment it
    // is made.
    platform::engine::Screen::SetOrientation(platform::engine::ScreenOrientation::LandscapeRight);
    Start({"unit-a", "", "unit-c"});
    ASSERT_EQ(manager->openAds.size(), 2u);
    EXPECT_EQ(manager->openAds[0]->AD_UNIT_ID, "unit-a");
    EXPECT_EQ(manager->openAds[0]->layer, 0);
    EXPECT_EQ(manager->openAds[1]->AD_UNIT_ID, "unit-c");
    // The layer is the position in the settings list, not in openAds: the empty id makes no unit
    // but still uses up layer 1, so "unit-c" is openAds[1] with layer 2.
    EXPECT_EQ(manager->openAds[1]->layer, 2);
    EXPECT_TRUE(AppOpen().initialized());
    ASSERT_EQ(AppOpen().loadRequests().size(), 2u);
    EXPECT_EQ(AppOpen().loadRequests()[0].orientation,
              platform::engine::ScreenOrientation::LandscapeRight);

    // Capturing starts after the requests were sent but before they are answered, so the loaded
    // messages fall inside it.
    platform::engine::LogCapture log;
    FrameLoop::RunFor(1.0);
    EXPECT_TRUE(log.Contains(platform::engine::LogLevel::Log, "Open ad t0 loaded!"));
    EXPECT_TRUE(log.Contains(platform::engine::LogLevel::Log, "Open ad t2 loaded!"));
    EXPECT_TRUE(manager->openAds[0]->IsAdAvailable());
    // -1 marks a unit that has had no failure, which keeps it apart from any real time since
    // startup.
    EXPECT_EQ(manager->openAds[0]->lastFailedTime, -1.0f);
    // Spans several of the every-second top-ups, none of which may ask again while the
    // advertisement is usable.
    FrameLoop::RunFor(5.0);
    EXPECT_EQ(AppOpen().loadRequests().size(), 2u) << "a usable unit asks for nothing more";
}

TEST_F(AppOpenAdManagerTest, ReturningAfterFortyFiveSecondsShowsOne) {
    struct Case {
        double away;
        int shows;
    };
    // The limit is inclusive: 45.0 shows and 44.999 does not, which a time rounded to whole
    // seconds would get wrong.
    for (const Case c : {Case{44.0, 0}, Case{44.999, 0}, Case{45.0, 1}, Case{600.0, 1}}) {
        SCOPED_TRACE(c.away);
        platform::engine::Process::Reset();
        Start();
        FrameLoop::RunFor(1.0);
        AwayFor(c.away);
        EXPECT_EQ(AppOpen().shows(), c.shows);
    }
}

TEST_F(AppOpenAdManagerTest, AResumeWithoutAPauseShowsNothing) {
    Start();
    FrameLoop::RunFor(1.0);
    // 100 seconds is well above the limit of 45, so what prevents the show is the lack of a
    // recorded pause and not the time passed.
    Clock::AdvanceSeconds(100);
    FrameLoop::SendApplicationPause(false);
    EXPECT_EQ(AppOpen().shows(), 0);
}

TEST_F(AppOpenAdManagerTest, TheFirstUsableUnitShowsAndOnlyOne) {
    // "unit-a" stays empty while the two after it load. The manager goes through the units in
    // order, skips the empty one, shows "unit-b" and stops before "unit-c".
    AppOpen().SetUnitFill("unit-a", false);
    Start({"unit-a", "unit-b", "unit-c"});
    FrameLoop::RunFor(1.0);
    AwayFor(60);
    EXPECT_EQ(AppOpen().shows(), 1);
    EXPECT_EQ(adstest::AdTrace(), std::vector<std::string>{"appopen.show unit-b"});
}

TEST_F(AppOpenAdManagerTest, ADismissedOrFailedAdIsDroppedAndReloadedAtOnce) {
    for (const bool presentFails : {false, true}) {
        SCOPED_TRACE(presentFails);
        platform::engine::Process::Reset();
        AppOpen().SetPresentFails(presentFails);
        Start({"unit-a"});
        FrameLoop::RunFor(1.0);
        auto& unit = *manager->openAds[0];
        // True in both rows: the result says that a usable advertisement was handed to the
        // service, not that it was presented. A failed presentation is reported later.
        ASSERT_TRUE(manager->ShowAd(AppOpenAdManager::Location::Pause));
        EXPECT_TRUE(unit.ad != nullptr) << "held until the service answers";
        const std::size_t loads = AppOpen().loadRequests().size();
        // Within this time the service reports the dismissal or failure, and the unit drops the
        // old advertisement and sends one new request. The 0.6 seconds after it leave time for
        // that load to finish.
        FrameLoop::RunFor(1.05);
        EXPECT_EQ(AppOpen().loadRequests().size(), loads + 1);
        FrameLoop::RunFor(0.6);
        EXPECT_TRUE(unit.IsAdAvailable()) << "a fresh advertisement";
        const std::string last = adstest::AdTrace().back();
        EXPECT_EQ(last, presentFails ? "appopen.failed unit-a" : "appopen.dismissed unit-a");
    }
}

TEST_F(AppOpenAdManagerTest, AnAdFourHoursOldIsNotShownAndIsReplaced) {
    Start({"unit-a"});
    FrameLoop::RunFor(1.0);
    auto& unit = *manager->openAds[0];
    const auto firstAd = unit.ad;
    // One millisecond short of the limit is still usable. After Advance(1) the age equals
    // kUsableMilliseconds exactly and the advertisement is refused, so the limit itself is
    // excluded.
    Clock::SetUtcNowMilliseconds(unit.LoadedTime + AppOpenAdInstance::kUsableMilliseconds - 1);
    EXPECT_TRUE(unit.IsAdAvailable());
    Clock::Advance(1);
    EXPECT_FALSE(unit.IsAdAvailable());
    EXPECT_FALSE(manager->ShowAd(AppOpenAdManager::Location::Pause));
    EXPECT_EQ(AppOpen().shows(), 0);
    FrameLoop::RunFor(2.0);  // the every-second top-up asks again
    EXPECT_EQ(AppOpen().loadRequests().size(), 2u);
    EXPECT_TRUE(unit.IsAdAvailable());
    EXPECT_NE(unit.ad, firstAd);
}

TEST_F(AppOpenAdManagerTest, AFailureAtThirtySecondsBlocksLoadsUntilThreeHundredThirty) {
    // Short frames fix the failure time closely: the answer is seen at most about one 0.05-second
    // frame late, which the 0.06 tolerance below allows.
    platform::engine::FrameLoop::SetFrameDelta(0.05);
    AppOpen().SetFill(false);
    // Makes the load last for whatever remains until 30 seconds since startup, so the failure
    // falls at T = 30 however much time has already passed.
    AppOpen().SetLoadSeconds(30.0 - Time::realtimeSinceStartupAsDouble());
    platform::engine::LogCapture log;
    Start({"unit-a"});
    RunUntilSinceStart(30.1);
    auto& unit = *manager->openAds[0];
    EXPECT_NEAR(unit.lastFailedTime, 30.0f, 0.06f);
    EXPECT_TRUE(log.Contains(platform::engine::LogLevel::Log,
                             "Failed to load the ad t0.(resoan:No fill.)"));
    EXPECT_TRUE(unit.IsCoolingDown());
    AppOpen().SetFill(true);
    AppOpen().SetLoadSeconds(0.5);
    double retriedAt = 0;
    // Runs on to 335 after the retry is seen, so the count below also shows that no further
    // request followed. A retriedAt of 0 means that there was no retry yet.
    while (Time::realtimeSinceStartupAsDouble() < 335.0) {
        FrameLoop::Step();
        if (retriedAt == 0 && AppOpen().loadRequests().size() > 1) {
            retriedAt = Time::realtimeSinceStartupAsDouble();
        }
    }
    EXPECT_EQ(AppOpen().loadRequests().size(), 2u);
    EXPECT_GE(retriedAt, 11.0 * 30.0);
    // The cooldown ends at 11 times the failure time. A failure at 30.0 gives 330; one as late as
    // 30.1 gives 331.1, and up to a second until the next top-up plus a small margin makes 332.2.
    EXPECT_LT(retriedAt, 11.0 * 30.1 + 1.1) << "retried by the next every-second top-up";
    EXPECT_TRUE(unit.IsAdAvailable());
}

TEST_F(AppOpenAdManagerTest, TheFirstManagerStaysAndALaterOneRemovesItself) {
    Start();
    GameObject* second = GameObject::Create("AppOpenAdManager2");
    second->AddComponent<AppOpenAdManager>();
    FrameLoop::Step();
    EXPECT_EQ(AppOpenAdManager::instance, manager);
    EXPECT_EQ(platform::engine::Object::FindObjectsOfType<AppOpenAdManager>().size(), 1u);
    // The duplicate removes its whole object, not just the component, and does so within the
    // single frame run above.
    EXPECT_EQ(GameObject::Find("AppOpenAdManager2"), nullptr);
    EXPECT_EQ(AppOpen().loadRequests().size(), 2u) << "the duplicate made no units";
}

}  // namespace

}  // namespace app_open_ad_manager_test
