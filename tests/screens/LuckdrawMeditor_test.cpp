/*
 * Tests the prize wheel from the drawn number to the paid prize. StartRun turns a number into a
 * row and a stop angle, stepping frames brings the wheel to rest, and closing the receipt then
 * pays out. The other tests cover the ways a spin can start, by the daily free draw or an earned
 * video, and what is refused while the wheel turns. A run must reach rest and its receipt must be
 * closed before the next step, because the state and the receipt are shared between runs.
 */
#include "ui/screens/LuckdrawMeditor.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "LobbyScreenTest.h"
#include "config/DictManager.h"
#include "config/ItemInfo.h"
#include "config/LuckDrawInfo.h"
#include "save/ArchiveData.h"
#include "ui/generated/Luckdraw/UI_Draw2.h"
#include "ui/generated/Luckdraw/UI_Drawweapons.h"
#include "ui/generated/Luckdraw/UI_Luckdraw.h"

#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Controller.h"
#include "platform/uikit/Text.h"

namespace luckdraw_meditor_test {

namespace {

using platform::engine::FrameLoop;
using State = LuckdrawMeditor::State;

// Degrees from a to b the short way round, 0..180.
float AngleBetween(float a, float b) {
    // The remainder lies in 0 up to 360, and anything above 180 is measured the other way round:
    // 350 and 10 differ by 340, which becomes 20. Whole turns drop out, so -710 and 10 give 0.
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

class LuckdrawTest : public lobbytest::LobbyScreenTest {
protected:
    LuckdrawMeditor& OpenWheel() {
        // Closing first makes each call a fresh opening, which is when the tests expect the free
        // button to follow the current date.
        CloseIfOpen(UINames::LUCKDRAW_UI);
        return Open<LuckdrawMeditor>(UINames::LUCKDRAW_UI);
    }
    // Steps until the wheel rests; the game seconds that took.
    static float SpinToRest(LuckdrawMeditor& m) {
        // Measured in game time, not real time. State::None is also the state before a run, so
        // without a started run this returns at once with about 0 seconds.
        const double start = platform::engine::Time::timeAsDouble();
        EXPECT_TRUE(FrameLoop::RunUntil([&m] { return m.CurState() == State::None; }, 60 * 20));
        return static_cast<float>(platform::engine::Time::timeAsDouble() - start);
    }
    static int Coins() { return ArchiveData::GetInstance().GetPlayerMoney(); }
};

// Ranges are half-open: first and second - 1 both pick the row, while second belongs outside it.
// The run from the upper end only checks the pick; the run from the lower end is followed through
// angle, rest, receipt and payment.
TEST_F(LuckdrawTest, TheWheelRestsOnEveryRowsDrawnAngleInThatRowsSlot) {
    LuckdrawMeditor& m = OpenWheel();
    const auto rows = DictManager::GetList<config::luckdraw::LuckDrawInfo>();
    ASSERT_EQ(rows->Count(), 8);
    for (int i = 0; i < rows->Count(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const auto row = rows->ReadAt(i);
        const auto range = row->ProbabilityRange();
        ASSERT_TRUE(range);
        // Both ends of the row's range pick it.
        m.StartRun(range->second - 1);
        EXPECT_EQ(m.currentRanIndex, i);
        SpinToRest(m);
        // Removes the first run's receipt, so that the one checked below can only come from the
        // second run.
        ReceiveMediator::Close();
        m.StartRun(range->first);
        ASSERT_EQ(m.currentRanIndex, i);
        ASSERT_EQ(m.CurState(), State::Prepared);
        // Without an argument EndAngle reads the stored target, which lies from -720 up to but not
        // including -360, so adding 720 brings it into one positive turn.
        const float target = m.EndAngle();
        EXPECT_GE(target, -720.0f);
        EXPECT_LT(target, -360.0f);

        const float seconds = SpinToRest(m);
        EXPECT_GT(seconds, m._minTime);
        const float rest = m.RotorAngle();
        EXPECT_LE(AngleBetween(rest, target + 720.0f), 1.0f);
        EXPECT_FLOAT_EQ(m.view().m_Drawicon->m_Drawicon->rotation(), rest);
        // Under the pointer: slot i+1 spans 45 i +- 22.5 degrees.
        EXPECT_LT(AngleBetween(rest, 45.0f * static_cast<float>(i)), 22.5f);

        // The prize waits for the receipt to close.
        ASSERT_TRUE(ReceiveMediator::IsShowing());
        EXPECT_EQ(ReceiveMediator::view->m_Number_Text->text(), "x" + std::to_string(row->count));
        const auto item = DictManager::Get<config::item::ItemInfo>(row->awardId);
        // The balance is read while the receipt is showing and again 30 frames later, to prove
        // that waiting alone pays nothing.
        const int coins = Coins();
        FrameLoop::Step(30);
        EXPECT_EQ(Coins(), coins);
        CloseReceipt();
        // Only items of type 1 are paid as coins, by the row's count; any other prize must leave
        // the balance alone.
        EXPECT_EQ(Coins(), coins + (item->type == 1 ? row->count : 0));
    }
}

// The last valid number is 9999, which picks row 7. It is drawn after the refused numbers, so it
// also shows that a refusal does not block the next run.
TEST_F(LuckdrawTest, DrawsOutsideEveryRangeStartNothing) {
    LuckdrawMeditor& m = OpenWheel();
    for (const int n : {-1, 10000, 12000}) {
        m.StartRun(n);
        EXPECT_EQ(m.CurState(), State::None) << n;
        EXPECT_EQ(m.currentRanIndex, -1) << n;
    }
    m.StartRun(9999);
    EXPECT_EQ(m.currentRanIndex, 7);
}

TEST_F(LuckdrawTest, TheStopAngleKeepsTwoTurnsOfItsAbsoluteValue) {
    // Built without opening the screen, since setting and reading the stop angle needs no view.
    LuckdrawMeditor m0;
    const struct {
        float drawn, stored;
    } cases[] = {{10.0f, -710.0f},  {370.0f, -710.0f}, {-15.0f, -705.0f},
                 {720.0f, -720.0f}, {359.5f, -360.5f}, {0.0f, -720.0f}};
    for (const auto& c : cases) {
        // The stored angle is the absolute value's remainder by 360, minus 720: 370 leaves 10 and
        // gives -710, while -15 becomes 15 and gives -705, not the -375 that wrapping to 345 would
        // give.
        m0.EndAngle(c.drawn);
        EXPECT_FLOAT_EQ(m0.EndAngle(), c.stored) << c.drawn;
    }
}

TEST_F(LuckdrawTest, OneFreeDrawPerDayOfTheMonth) {
    LuckdrawMeditor& m = OpenWheel();
    EXPECT_TRUE(m.view().m_Btn_L->visible());
    Tap(m.view().m_Btn_L);
    // The day is recorded on the tap, while the wheel is still only prepared, so leaving before
    // the prize would not give the draw back.
    EXPECT_EQ(ArchiveData::GetInstance().GetLastFreeLuckDrawDay(), 5);
    EXPECT_FALSE(m.view().m_Btn_L->visible());
    EXPECT_EQ(m.CurState(), State::Prepared);
    SpinToRest(m);
    CloseReceipt();

    // The stored day stays 5 through the loop because nothing is drawn in it. Only the day number
    // counts: 5 April and 5 May offer no free draw, 6 April does.
    const struct {
        int month, day;
        bool free;
    } days[] = {{3, 5, false}, {4, 5, false}, {4, 6, true}, {5, 5, false}};
    for (const auto& d : days) {
        SetLocalNow(2026, d.month, d.day);
        LuckdrawMeditor& again = OpenWheel();
        EXPECT_EQ(again.view().m_Btn_L->visible(), d.free) << d.month << "-" << d.day;
        EXPECT_EQ(LuckdrawMeditor::IsCanFreeLuckDrawToday(), d.free);
    }
}

TEST_F(LuckdrawTest, BackIsIgnoredWhileTheWheelTurns) {
    LuckdrawMeditor& m = OpenWheel();
    m.StartRun(0);
    FrameLoop::Step(10);
    PressBack();
    auto* top = m.view().m_Top->GetChild("Btn_Back");
    Tap(top);
    // Called directly, so the handler's own guard is tested and not just whether the button can be
    // reached. The index stays 0 and the stored day stays -1, so neither a new run nor a used free
    // draw results.
    m.OnClickFreeDraw();
    EXPECT_TRUE(GUIManager::isOpen(UINames::LUCKDRAW_UI));
    EXPECT_EQ(m.currentRanIndex, 0);
    EXPECT_EQ(ArchiveData::GetInstance().GetLastFreeLuckDrawDay(), -1);

    SpinToRest(m);
    CloseReceipt();
    // With the wheel at rest and the receipt closed, the same key works again and returns to the
    // hall without also raising the quit dialog.
    PressBack();
    EXPECT_FALSE(GUIManager::isOpen(UINames::LUCKDRAW_UI));
    EXPECT_TRUE(GUIManager::isOpen(UINames::HALL_UI));
    EXPECT_FALSE(GUIManager::isOpen(UINames::QUITGAME_UI));
}

TEST_F(LuckdrawTest, TheVideoDrawSpinsOnlyForAnEarnedReward) {
    // Called for its side effect: it creates the backend manager if there is none.
    Backend();
    AdNetworksManager& ads = Ads();
    Service().SetRewardedFill(false);
    ASSERT_TRUE(FrameLoop::RunUntil([&ads] { return !ads._rewardedVideoLoaded; }, 600));
    LuckdrawMeditor& m = OpenWheel();
    platform::uikit::Controller* page = m.view().m_Btn_H_Ad->GetController("c1");
    // The number of shows so far is the baseline; the click without a video must not raise it.
    const int shows = Service().rewardedShows();
    FrameLoop::RunFor(0.6);
    // Page 1 of the button stands for no video and page 0 for one ready to play; the page changes
    // only after some game time has passed.
    EXPECT_EQ(page->selectedIndex(), 1);
    EXPECT_EQ(m.view().m_Btn_H_Ad->title(), "Free");
    // No video: the button does nothing.
    m.OnClickAdDraw();
    EXPECT_EQ(Service().rewardedShows(), shows);

    Service().SetRewardedFill(true);
    ASSERT_TRUE(FrameLoop::RunUntil([&ads] { return ads._rewardedVideoLoaded; }, 600));
    FrameLoop::RunFor(0.6);
    EXPECT_EQ(page->selectedIndex(), 0);

    platform::engine::Trace::Clear();
    Service().SetNextRewardedOutcome(platform::ads::RewardedOutcome::Close);
    Tap(m.view().m_Btn_H_Ad);
    FrameLoop::RunFor(3.0);
    EXPECT_EQ(m.CurState(), State::None);
    EXPECT_TRUE(platform::engine::Trace::Details("analytics").empty());

    // The first show used up its video, so the next one has to load before the button can work
    // again.
    ASSERT_TRUE(FrameLoop::RunUntil([&ads] { return ads._rewardedVideoLoaded; }, 600));
    Tap(m.view().m_Btn_H_Ad);
    ASSERT_TRUE(FrameLoop::RunUntil([&m] { return m.CurState() != State::None; }, 600));
    // Just the success event is expected here; unlike the hall's free coins button, the wheel
    // records nothing when the video starts.
    EXPECT_EQ(platform::engine::Trace::Details("analytics"),
              std::vector<std::string>{"Event_WatchVideoAdsSuccess_LuckDraw"});
    // The free draw is still there.
    EXPECT_EQ(ArchiveData::GetInstance().GetLastFreeLuckDrawDay(), -1);
}

TEST_F(LuckdrawTest, ShowsThePrizesTheCoinsAndFollowsCoinChanges) {
    LuckdrawMeditor& m = OpenWheel();
    // Slot names count from 1 and rows from 0, so m_icon8 shows the prize of row 7.
    Luckdraw::UI_Drawweapons& slots = *m.view().m_Drawicon->m_Drawicon;
    EXPECT_EQ(slots.m_icon1->icon(), "Assets/AddressableRes/ICON/icon_coin_small.png");
    EXPECT_EQ(slots.m_icon8->icon(), "Assets/AddressableRes/ICON/icon_hornet_smg.png");
    EXPECT_EQ(slots.m_Number_Text2->text(), "x1");
    EXPECT_EQ(slots.m_Number_Text4->text(), "x2");
    EXPECT_EQ(slots.m_Number_Text8->text(), "x1");
    EXPECT_EQ(m.view().m_Top->GetChild("Top_Text")->text(), "LUCKDRAW");
    // Looks the text up on each call, so the second comparison sees the label as it is after the
    // change.
    auto gold = [&m] { return m.view().m_Gold->GetChild("Number_Text")->text(); };
    EXPECT_EQ(gold(), std::to_string(Coins()));
    // A negative amount adds 250 coins, and the label must follow without the wheel being
    // reopened.
    ArchiveData::GetInstance().UseMoney(-250);
    EXPECT_EQ(gold(), std::to_string(Coins()));
}

}  // namespace

}  // namespace luckdraw_meditor_test
