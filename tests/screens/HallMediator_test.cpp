/*
 * Drives the hall screen through a booted game and checks what it shows, what its buttons open and
 * how it follows stored data. A typical test writes to ArchiveData or moves the simulated clock,
 * calls Reopen so the hall reads that state again, then inspects the generated view or asks
 * GUIManager which screens are open. The video tests also need a backend manager and a loaded
 * advert, and they step game time so the button's repeating check and the reward can run. Saved
 * data, clock and screen size are global, so values are set before the hall is reopened.
 */
#include "ui/screens/HallMediator.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LobbyScreenTest.h"
#include "online/BackendManager.h"
#include "save/ArchiveData.h"
#include "ui/framework/PromptView.h"
#include "ui/generated/Common/UI_Tips.h"
#include "ui/generated/Hall/UI_Btn_Battle.h"
#include "ui/generated/Hall/UI_Btn_First_aid_kit.h"
#include "ui/generated/Hall/UI_Btn_Free_gold.h"
#include "ui/generated/Hall/UI_Btn_Grade.h"
#include "ui/generated/Hall/UI_Btn_Head_portrait.h"
#include "ui/generated/Hall/UI_Btn_Luck_draw.h"
#include "ui/generated/Hall/UI_Btn_Ranking.h"
#include "ui/generated/Hall/UI_Btn_Rate_us.h"
#include "ui/generated/Hall/UI_Btn_Setting.h"
#include "ui/generated/Hall/UI_Btn_Sign.h"
#include "ui/generated/Hall/UI_Hall.h"
#include "ui/generated/Hall/UI_HallBotton.h"
#include "ui/generated/Hall/UI_Hallgold.h"
#include "ui/generated/Hall/UI_Hallmiddle.h"
#include "ui/generated/Hall/UI_Halltop.h"
#include "ui/generated/Hall/UI_Halltopicon.h"
#include "util/Util.h"

#include "platform/engine/Trace.h"
#include "platform/uikit/ImageLoader.h"
#include "platform/uikit/Root.h"
#include "platform/uikit/Text.h"

namespace hall_mediator_test {

namespace {

using platform::engine::FrameLoop;

// Adds hall helpers to the lobby fixture, whose SetUp has already booted the game, shown the hall
// and closed the calendar at noon on 5 March 2026.
class HallTest : public lobbytest::LobbyScreenTest {
protected:
    HallMediator& Hall() { return Open<HallMediator>(UINames::HALL_UI); }

    // Closes and opens the hall again, as coming back from another screen does.
    HallMediator& Reopen() {
        // The calendar goes first: one left open from the previous visit could make a later isOpen
        // check pass without this visit having opened it.
        CloseIfOpen(UINames::SEVENDAY_UI);
        CloseIfOpen(UINames::HALL_UI);
        return Hall();
    }

    // Reads the number on the screen, not the stored balance, so tests can compare the two and
    // notice a counter that did not refresh.
    static std::string Coins(HallMediator& hall) {
        return hall.topView().m_Halltopicon->m_Gold->m_Gold_Text->text();
    }
    static platform::uikit::Element& FreeGold(HallMediator& hall) {
        return *hall.view().m_HallBotton->m_Btn_Freegold;
    }

    // The texts of the prompts rising on the tips layer now.
    static std::vector<std::string> Prompts() {
        std::vector<std::string> texts;
        auto* layer = platform::uikit::Root::inst().GetChild("7");
        // dynamic_cast of a null pointer gives null, so an absent layer and a layer of another
        // class both end as an empty list.
        auto* tips = dynamic_cast<platform::uikit::Component*>(layer);
        if (tips == nullptr) {
            return texts;
        }
        for (int i = 0; i < tips->numChildren(); ++i) {
            // Children of other classes on this layer are skipped, which lets a test compare the
            // whole list with the exact prompts it expects.
            if (auto* prompt = dynamic_cast<PromptView*>(tips->GetChildAt(i))) {
                texts.push_back(prompt->view->m_Text->text());
            }
        }
        return texts;
    }

    static void MakeBackend() {
        if (BackendManager::instance == nullptr) {
            platform::engine::GameObject::Create("TestBackend")->AddComponent<BackendManager>();
            FrameLoop::Step();
        }
    }

    // A rewarded video loaded and the outcome of the next one set.
    void VideoReady(platform::ads::RewardedOutcome outcome) {
        // Ads() creates the manager if there is none, so this must come before the wait on its
        // loaded flag. A failed ASSERT here leaves only this helper; the calling test carries on,
        // which is why callers assert the button's visibility before tapping.
        AdNetworksManager& ads = Ads();
        Service().SetRewardedFill(true);
        ASSERT_TRUE(FrameLoop::RunUntil([&ads] { return ads._rewardedVideoLoaded; }, 600));
        Service().SetNextRewardedOutcome(outcome);
    }
};

// SetUp has already closed the calendar, so the test looks for its proxy, which stays registered
// after closing, instead of asking isOpen. The clock stands still and no sign-in time is stored,
// so the later openings come from the player not having signed in, not from a new day.
TEST_F(HallTest, AFirstStartSetsTheSignInCountAndTheCalendarOpensUntilSigningInThatDay) {
    // The fixture's boot was this player's first start, and the calendar was asked open.
    EXPECT_NE(Proxy(UINames::SEVENDAY_UI), nullptr);
    EXPECT_EQ(ArchiveData::GetInstance().GetSignCount(), 0);

    // After a completed cycle (-1) the next day's visit starts a new one.
    ArchiveData::GetInstance().SetSignCount(-1);
    Reopen();
    EXPECT_TRUE(GUIManager::isOpen(UINames::SEVENDAY_UI));
    EXPECT_EQ(ArchiveData::GetInstance().GetSignCount(), 0);

    // Not signed in yet: every visit of the day opens it again, and the count stays 0.
    Reopen();
    EXPECT_TRUE(GUIManager::isOpen(UINames::SEVENDAY_UI));
    EXPECT_EQ(ArchiveData::GetInstance().GetSignCount(), 0);

    // A count of a player who has signed in before is left alone.
    ArchiveData::GetInstance().SetSignCount(3);
    Reopen();
    EXPECT_EQ(ArchiveData::GetInstance().GetSignCount(), 3);
}

// Each case signs in at 00:30 local time, moves the clock and reopens the hall. The calendar opens
// only if a local midnight lies after the stored sign-in time.
TEST_F(HallTest, TheCalendarOpensOnTheFirstVisitAfterLocalMidnight) {
    // In POSIX notation this zone is eight hours ahead of UTC, which separates local days from UTC
    // days. In the first case 00:30 on the 5th is 16:30 UTC on the 4th and 23:59 is 15:59 UTC on
    // the 5th: a comparison of UTC days would open the calendar wrongly.
    platform::engine::Clock::SetLocalZone("CST-8");
    struct Case {
        const char* what;
        int signedDay;  // local day of March 2026 at 00:30, when the player signed in
        int nowDay;
        int nowHour;
        int nowMinute;
        bool opens;
    };
    const Case cases[] = {
        {"same day, later", 5, 5, 23, 59, false},
        {"just after midnight", 5, 6, 0, 0, true},
        {"days later", 2, 5, 12, 0, true},
        // Signed in at 00:30: the midnight before is strictly earlier.
        {"half an hour after midnight", 5, 5, 0, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLocalNow(2026, 3, c.signedDay, 0, 30);
        // The stamp has to be taken while the clock stands at the signing moment, before the next
        // line moves it to the visit.
        ArchiveData::GetInstance().SetLastSignTime(Util::GetCurrentTimeStamp());
        SetLocalNow(2026, 3, c.nowDay, c.nowHour, c.nowMinute);
        Reopen();
        EXPECT_EQ(GUIManager::isOpen(UINames::SEVENDAY_UI), c.opens);
    }
}

// Expected scale for 1440x720: the width is 1.125 times 1280, 720 / 1.125 is 640, and 640 / 720 is
// about 0.889. At 16:9 and at the narrower 4:3 the block keeps scale 1.
TEST_F(HallTest, TheMiddleBlockShrinksOnlyOnScreensWiderThanSixteenByNine) {
    struct Case {
        int width;
        int height;
        float scale;
    };
    const Case cases[] = {
        {1440, 720, 720.0f / (1440.0f / 1280.0f) / 720.0f}, {1280, 720, 1.0f}, {960, 720, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // The size is set before reopening so that the scale is read from a hall opened on that
        // screen.
        platform::uikit::Root::inst().FitScreen(c.width, c.height);
        HallMediator& hall = Reopen();
        EXPECT_NEAR(hall.view().m_Hallmiddle->scaleX(), c.scale, 1e-6);
        EXPECT_NEAR(hall.view().m_Hallmiddle->scaleY(), c.scale, 1e-6);
    }
    // Ties the formula in the table to a plain number: 8/9 is 0.8889, within 0.0005 of 0.889.
    EXPECT_NEAR(720.0f / (1440.0f / 1280.0f) / 720.0f, 0.889f, 0.0005f);
}

// The hall is not reopened after the video, so the change from 250 to 1250 on the counter must
// come from the coin change itself.
TEST_F(HallTest, AnEarnedFreeCoinsVideoPaysAThousandAndUpdatesTheCounterInPlace) {
    MakeBackend();
    ArchiveData::GetInstance().SetPlayerMoney(250);
    HallMediator& hall = Reopen();
    EXPECT_EQ(Coins(hall), "250");
    VideoReady(platform::ads::RewardedOutcome::Earn);
    // Button visibility is refreshed by a repeating check, so some game time has to pass after the
    // video has loaded.
    FrameLoop::RunFor(0.6);
    ASSERT_TRUE(FreeGold(hall).visible());

    // Drops earlier events, so the list compared below holds just those caused by this tap.
    platform::engine::Trace::Clear();
    Tap(&FreeGold(hall));
    FrameLoop::RunFor(2.0);
    EXPECT_EQ(ArchiveData::GetInstance().GetPlayerMoney(), 1250);
    EXPECT_EQ(Coins(hall), "1250");
    EXPECT_EQ(Prompts(), std::vector<std::string>{"You Got 1000Coins"});
    // Order matters: the watch event is recorded first and the success event follows once the
    // reward is earned.
    EXPECT_EQ(platform::engine::Trace::Details("analytics"),
              (std::vector<std::string>{"Event_WatchRewardVideoAds_MainInterface",
                                        "Event_WatchVideoAdsSuccess_MainInterface"}));
}

TEST_F(HallTest, AVideoThatDoesNotPayGivesNothingAndTheButtonFollowsTheVideoState) {
    MakeBackend();
    ArchiveData::GetInstance().SetPlayerMoney(250);
    HallMediator& hall = Reopen();
    // No video: the button goes away with the first check.
    Service().SetRewardedFill(false);
    // Refusing fills only prevents new videos; one that was loaded before would keep the button
    // up, so the flag is cleared by hand.
    Ads()._rewardedVideoLoaded = false;
    FrameLoop::RunFor(0.6);
    EXPECT_FALSE(FreeGold(hall).visible());

    // Closing early and failing must look the same to the player: the balance stays 250, no prompt
    // rises, and only the watch event is recorded, without the success event.
    for (auto outcome :
         {platform::ads::RewardedOutcome::Close, platform::ads::RewardedOutcome::Fail}) {
        VideoReady(outcome);
        FrameLoop::RunFor(0.6);
        ASSERT_TRUE(FreeGold(hall).visible());
        platform::engine::Trace::Clear();
        Tap(&FreeGold(hall));
        FrameLoop::RunFor(2.0);
        EXPECT_EQ(ArchiveData::GetInstance().GetPlayerMoney(), 250);
        EXPECT_EQ(Coins(hall), "250");
        EXPECT_TRUE(Prompts().empty());
        EXPECT_EQ(platform::engine::Trace::Details("analytics"),
                  std::vector<std::string>{"Event_WatchRewardVideoAds_MainInterface"});
    }

    // Closed: the check stops with the hall and nothing changes the button any more.
    Service().SetRewardedFill(false);
    CloseIfOpen(UINames::HALL_UI);
    // The mediator is still read after its screen has closed, to show that the repeating check was
    // cancelled by closing and not by destruction.
    EXPECT_FALSE(hall.IsInvoking(HallMediator::kFreeGoldCheck));
}

// One press removes only the topmost thing: the first closes the settings, and the second, over
// the bare hall, opens the quit dialog while the hall stays open.
TEST_F(HallTest, TheBackKeyOpensTheQuitDialogOnlyOverABareHall) {
    Reopen();
    CloseIfOpen(UINames::SEVENDAY_UI);
    GUIManager::Call(UINames::GAMESETTING_UI, true);
    // Waits until the dialog is on its layer, not merely marked open, so the key press meets a
    // dialog that is really up.
    ASSERT_TRUE(FrameLoop::RunUntil([] { return Shown(UINames::GAMESETTING_UI); }, 600));
    PressBack();
    EXPECT_FALSE(GUIManager::isOpen(UINames::QUITGAME_UI));
    EXPECT_FALSE(GUIManager::isOpen(UINames::GAMESETTING_UI));

    PressBack();
    EXPECT_TRUE(GUIManager::isOpen(UINames::QUITGAME_UI));
    EXPECT_TRUE(GUIManager::isOpen(UINames::HALL_UI));
}

// Only the day number is stored, without month or year: a draw on 5 March also hides the dot on 5
// April, while a stored 4 shows it on the 5th.
TEST_F(HallTest, TheLuckyDrawDotShowsOnAnotherDayOfTheMonth) {
    struct Case {
        int storedDay;
        int month;
        int day;
        bool dot;
    };
    const Case cases[] = {
        {5, 3, 5, false},
        {4, 3, 5, true},
        // A month later on the same day number: no dot.
        {5, 4, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.month) + "/" + std::to_string(c.day));
        ArchiveData::GetInstance().SetLastFreeLuckDrawDay(c.storedDay);
        SetLocalNow(2026, c.month, c.day);
        HallMediator& hall = Reopen();
        EXPECT_EQ(hall.view().m_Hallmiddle->m_Btn_Luckdraw->m_Red_dot->visible(), c.dot);
        // The dot and the static query must agree, since both answer whether a free draw is left.
        EXPECT_EQ(HallMediator::IsCanFreeLuckDrawToday(), c.dot);
    }
}

TEST_F(HallTest, FullScreensCloseTheHallFirstAndDialogsOpenOverIt) {
    HallMediator& hall = Reopen();
    CloseIfOpen(UINames::SEVENDAY_UI);
    struct Case {
        platform::uikit::Element* button;
        const UIKey* screen;
        bool hallStays;
    };
    Hall::UI_Hallmiddle& middle = *hall.view().m_Hallmiddle;
    // The element pointers are collected once and tapped after later reopenings, so the table
    // relies on the hall keeping the same view when it closes and opens again.
    const Case cases[] = {
        {middle.m_Btn_Battle, &UINames::MAPBIG_UI, false},
        {middle.m_Btn_Ranking, &UINames::RANK_UI, false},
        {middle.m_Btn_Luckdraw, &UINames::LUCKDRAW_UI, false},
        {hall.topView().m_Btn_Headportrait, &UINames::PLAYERINFO_UI, false},
        {middle.m_Btn_sign, &UINames::SEVENDAY_UI, true},
        {hall.view().m_HallBotton->m_Btn_Setting, &UINames::GAMESETTING_UI, true},
        {hall.view().m_HallBotton->m_Btn_Rateus, &UINames::RATE_UI, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen->key);
        Tap(c.button);
        // Checked straight after the tap with no frame stepped: the open state changes within the
        // click itself.
        EXPECT_TRUE(GUIManager::isOpen(*c.screen));
        EXPECT_EQ(GUIManager::isOpen(UINames::HALL_UI), c.hallStays);
        CloseIfOpen(*c.screen);
        Reopen();
        // Reopening can bring the calendar up over the hall, and Tap fails on an element a player
        // could not reach.
        CloseIfOpen(UINames::SEVENDAY_UI);
    }
}

TEST_F(HallTest, ShowsThePlayersNameStocksAndHeadIcon) {
    ArchiveData& archive = ArchiveData::GetInstance();
    archive.SetSelfName("Rookie");
    archive.SetHealthNum(4);
    archive.SetGrenadeNum(7);
    HallMediator& hall = Reopen();
    EXPECT_EQ(hall.topView().m_Name->text(), "Rookie");
    EXPECT_EQ(hall.topView().m_Halltopicon->m_Btn_Firstaidkit->m_Firstaidkit_Text->text(), "4");
    EXPECT_EQ(hall.topView().m_Halltopicon->m_Btn_Grade->m_Grade_Text->text(), "7");
    const std::string icon = hall.topView().m_Btn_Headportrait->m_Headportrait->url();
    // rfind with start position 0 can match only at the beginning, so a result of 0 means the
    // address has this prefix.
    EXPECT_EQ(icon.rfind("Assets/AddressableRes/ICON/head_", 0), 0u) << icon;

    // Id 50003 maps to head_03. Setting it first gives the unknown id below a definite picture to
    // leave in place.
    archive.SetSelfHeadSpriteIndex(50003);
    EXPECT_EQ(Reopen().topView().m_Btn_Headportrait->m_Headportrait->url(),
              "Assets/AddressableRes/ICON/head_03.png");
    // An id the head-icon table does not know leaves the picture as it was.
    archive.SetSelfHeadSpriteIndex(59999);
    EXPECT_EQ(Reopen().topView().m_Btn_Headportrait->m_Headportrait->url(),
              "Assets/AddressableRes/ICON/head_03.png");
    EXPECT_EQ(hall.topView().m_Name->text(), "Rookie");
}

TEST_F(HallTest, AHallThatIsDestroyedNoLongerFollowsTheCoins) {
    HallMediator& hall = Reopen();
    platform::engine::Object::Destroy(&hall);
    // Lets the destruction take effect before the balance changes; otherwise the listener might
    // still be attached.
    FrameLoop::Step();
    // The coin listener went with it (a sanitizer build sees any call into the freed hall).
    ArchiveData::GetInstance().UseMoney(-5);
    // Spending -5 adds 5 to a new player's balance of 0.
    EXPECT_EQ(ArchiveData::GetInstance().GetPlayerMoney(), 5);
}

}  // namespace

}  // namespace hall_mediator_test
