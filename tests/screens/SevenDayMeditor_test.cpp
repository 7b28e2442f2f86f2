/*
 * Drives the seven-day sign-in calendar from stored state to payout. A test writes a claim count
 * and a last claim time, opens the calendar, and compares the page of each day button with what
 * that state allows. Tapping a claimable day opens the receipt, and closing the receipt is what
 * stores the claim and pays the reward. The clock matters throughout: the countdown, the
 * claimed-today state and the change at midnight all derive from local time, so tests that depend
 * on it set it themselves.
 */
#include "ui/screens/SevenDayMeditor.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LobbyScreenTest.h"
#include "save/ArchiveData.h"
#include "ui/generated/Sign/UI_Sign.h"
#include "ui/generated/Sign/UI_SignPanel.h"
#include "util/Util.h"

#include "platform/uikit/Button.h"
#include "platform/uikit/Controller.h"
#include "platform/uikit/Text.h"

namespace seven_day_meditor_test {

namespace {

using platform::engine::FrameLoop;

using platform::uikit::Button;

class SevenDayTest : public lobbytest::LobbyScreenTest {
protected:
    // The balance is read after the base setup, so payouts are checked as differences and do not
    // depend on the starting coins.
    void SetUp() override {
        LobbyScreenTest::SetUp();
        coinsBefore = ArchiveData::GetInstance().GetPlayerMoney();
    }

    // Sign-in state as stored: `count` claims, the last one `daysAgo` days before today (at
    // 08:00 of that day), or none when `daysAgo` is negative.
    static void Store(int count, int daysAgo) {
        ArchiveData& archive = ArchiveData::GetInstance();
        archive.SetSignCount(count);
        // A last claim time of 0 stands for no claim. Otherwise the value is in milliseconds:
        // Store(2, 1) gives two claims, the last at yesterday's midnight plus 28,800,000 ms. The
        // calendar reads this on opening, so call Store before OpenCalendar.
        archive.SetLastSignTime(daysAgo < 0 ? 0
                                            : Util::GetDayZeroTime(daysAgo) + 8 * 3600 * 1000LL);
    }

    // Reopening makes the calendar read the archive again, so state written just before the call
    // is what it shows.
    SevenDayMeditor& OpenCalendar() {
        CloseIfOpen(UINames::SEVENDAY_UI);
        return Open<SevenDayMeditor>(UINames::SEVENDAY_UI);
    }

    // Days count from 1 here, as in the button names, whereas the vector from Pages starts at 0:
    // day 3 is its element 2.
    static Button* Day(SevenDayMeditor& m, int day) {
        return m.panel().GetChildAs<Button>("Btn_Sign" + std::to_string(day));
    }
    // The seven day buttons' pages: 0 claimable, 1 claimed, 2 not yet.
    static std::vector<int> Pages(SevenDayMeditor& m) {
        std::vector<int> pages;
        for (int day = 1; day <= 7; ++day) {
            pages.push_back(Day(m, day)->GetController("c1")->selectedIndex());
        }
        return pages;
    }
    static std::string DayText(SevenDayMeditor& m, int day, const char* part) {
        return Day(m, day)->GetChild(part)->text();
    }

    int coinsBefore = 0;
};

// Quantities are written as "x200" or "x3", but a weapon reward such as day 7 shows the weapon's
// name in the same text field.
TEST_F(SevenDayTest, FirstSignInOffersDayOneAndNamesWeaponsInsteadOfCounts) {
    Store(0, -1);
    SevenDayMeditor& m = OpenCalendar();
    EXPECT_EQ(Pages(m), (std::vector<int>{0, 2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(m.panel().m_c1->selectedIndex(), 0);
    EXPECT_FALSE(m.todaySign);
    EXPECT_EQ(DayText(m, 1, "DAY"), "Day 1");
    EXPECT_EQ(DayText(m, 7, "DAY"), "Day 7");
    EXPECT_EQ(DayText(m, 1, "Number"), "x200");
    EXPECT_EQ(DayText(m, 2, "Number"), "x3");
    EXPECT_EQ(DayText(m, 7, "Number"), "Longbow Sniper");
    EXPECT_EQ(Day(m, 1)->GetChild("Icon_Image")->icon(),
              "Assets/AddressableRes/ICON/icon_coin_small.png");
}

TEST_F(SevenDayTest, AClaimIsStoredAndPaidOnlyWhenTheReceiptCloses) {
    Store(0, -1);
    SevenDayMeditor& m = OpenCalendar();
    Tap(Day(m, 1));
    ASSERT_TRUE(ReceiveMediator::IsShowing());
    EXPECT_EQ(ReceiveMediator::view->m_Number_Text->text(), "x200");
    EXPECT_TRUE(m.panel().m_MovieClip5->visible());
    // Lets 60 frames pass with the receipt open, to show that waiting alone neither stores nor
    // pays anything.
    FrameLoop::Step(60);
    EXPECT_EQ(ArchiveData::GetInstance().GetSignCount(), 0);
    EXPECT_EQ(ArchiveData::GetInstance().GetLastSignTime(), 0);
    EXPECT_EQ(ArchiveData::GetInstance().GetPlayerMoney(), coinsBefore);

    CloseReceipt();
    EXPECT_FALSE(ReceiveMediator::IsShowing());
    EXPECT_EQ(ArchiveData::GetInstance().GetSignCount(), 1);
    EXPECT_EQ(ArchiveData::GetInstance().GetLastSignTime(), Util::GetCurrentTimeStamp());
    EXPECT_EQ(ArchiveData::GetInstance().GetPlayerMoney(), coinsBefore + 200);
    EXPECT_EQ(Pages(m), (std::vector<int>{1, 2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(m.panel().m_c1->selectedIndex(), 1);
    EXPECT_TRUE(m.todaySign);
    EXPECT_EQ(m.panel().m_Sign_Text->text(), "Tomorrow's gift: Medical Kit");
    // Today's button takes no second claim.
    Day(m, 1)->FireClick(true);
    Day(m, 2)->FireClick(true);
    EXPECT_FALSE(ReceiveMediator::IsShowing());
}

TEST_F(SevenDayTest, DayThreeClaimedAndReopenedShowsTomorrowsGiftAndTheCountdown) {
    Store(2, 1);
    SetLocalNow(2026, 3, 5, 20, 0, 0);
    SevenDayMeditor& m = OpenCalendar();
    EXPECT_EQ(Pages(m), (std::vector<int>{1, 1, 0, 2, 2, 2, 2}));
    Tap(Day(m, 3));
    CloseReceipt();
    // The difference is day three's 500 coins alone; the two claims written by Store set the count
    // without paying anything.
    EXPECT_EQ(ArchiveData::GetInstance().GetPlayerMoney(), coinsBefore + 500);

    GUIManager::Call(UINames::SEVENDAY_UI, false);
    FrameLoop::Step();
    SevenDayMeditor& again = OpenCalendar();
    EXPECT_EQ(Pages(again), (std::vector<int>{1, 1, 1, 2, 2, 2, 2}));
    EXPECT_EQ(again.panel().m_c1->selectedIndex(), 1);
    EXPECT_EQ(again.panel().m_Sign_Text->text(), "Tomorrow's gift: Grenade");
    // Opening the calendar ran frames that moved the clock, so it is set back to 20:00 to get
    // exactly four hours to midnight.
    SetLocalNow(2026, 3, 5, 20, 0, 0);
    again.Update();
    EXPECT_EQ(again.panel().m_Sign_Text1->text(), "Next reward in 04:00:00");
}

// The last claim lies three days back, yet the count of 3 stands and day 4 is offered: a gap
// neither resets the cycle nor skips a reward.
TEST_F(SevenDayTest, MissedDaysChangeNothingAndTheNextClaimTakesTheNextRow) {
    Store(3, 3);
    SevenDayMeditor& m = OpenCalendar();
    EXPECT_EQ(Pages(m), (std::vector<int>{1, 1, 1, 0, 2, 2, 2}));
    const int grenades = ArchiveData::GetInstance().GetGrenadeNum();
    Tap(Day(m, 4));
    CloseReceipt();
    EXPECT_EQ(ArchiveData::GetInstance().GetGrenadeNum(), grenades + 6);
    EXPECT_EQ(ArchiveData::GetInstance().GetSignCount(), 4);
}

// The text is 24:00:00 minus the local time: 22:57:55 leaves 01:02:05, which covers borrowing in
// both minutes and seconds. One second past midnight leaves almost the whole day.
TEST_F(SevenDayTest, CountdownCountsDownToLocalMidnight) {
    Store(3, 0);
    SevenDayMeditor& m = OpenCalendar();
    const struct {
        int hour, minute, second;
        const char* text;
    } cases[] = {
        {22, 57, 55, "Next reward in 01:02:05"},
        {23, 59, 0, "Next reward in 00:01:00"},
        {23, 0, 0, "Next reward in 01:00:00"},
        {0, 0, 1, "Next reward in 23:59:59"},
    };
    for (const auto& c : cases) {
        SetLocalNow(2026, 3, 5, c.hour, c.minute, c.second);
        // Stored as claimed this morning; the clock stays on the same day.
        ArchiveData::GetInstance().SetLastSignTime(Util::GetDayZeroTime(0));
        // The frame hook itself: a stepped frame would move the clock on first.
        m.RefreshSignState();
        m.Update();
        EXPECT_EQ(m.panel().m_Sign_Text1->text(), c.text) << c.hour << ":" << c.minute;
    }
}

TEST_F(SevenDayTest, MidnightWhileOpenMakesTheNextDayClaimable) {
    Store(3, 0);
    SetLocalNow(2026, 3, 5, 23, 59, 59);
    SevenDayMeditor& m = OpenCalendar();
    ASSERT_TRUE(m.todaySign);
    EXPECT_EQ(Pages(m), (std::vector<int>{1, 1, 1, 2, 2, 2, 2}));
    // Starting at 23:59:59, 1.5 seconds carry the clock past midnight. The open calendar has to
    // notice this by itself and turn day 4 from page 2 to page 0.
    FrameLoop::RunFor(1.5);
    EXPECT_FALSE(m.todaySign);
    EXPECT_EQ(Pages(m), (std::vector<int>{1, 1, 1, 0, 2, 2, 2}));
    EXPECT_EQ(m.panel().m_c1->selectedIndex(), 0);
}

// After the seventh claim the count is stored as -1 instead of 7. That value marks a finished
// cycle, and the calendar shows all seven days as claimed for it.
TEST_F(SevenDayTest, TheSeventhClaimEndsTheCycleAndTheWeaponIsPaid) {
    Store(6, 1);
    SevenDayMeditor& m = OpenCalendar();
    Tap(Day(m, 7));
    EXPECT_EQ(ReceiveMediator::view->m_Number_Text->text(), "x1");
    CloseReceipt();
    EXPECT_EQ(ArchiveData::GetInstance().GetSignCount(), -1);
    EXPECT_EQ(Pages(m), (std::vector<int>(7, 1)));
    // The weapon reward goes into the stored "weapon" string, where a '1' marks an owned entry.
    EXPECT_NE(ArchiveData::GetInstance().GetLocalArchiveData("weapon", "").find('1'),
              std::string::npos);

    // Shown again on that day: every day claimed, nothing claimable.
    GUIManager::Call(UINames::SEVENDAY_UI, false);
    FrameLoop::Step();
    SevenDayMeditor& again = OpenCalendar();
    EXPECT_EQ(Pages(again), (std::vector<int>(7, 1)));
    Day(again, 1)->FireClick(true);
    EXPECT_FALSE(ReceiveMediator::IsShowing());
}

TEST_F(SevenDayTest, ClosingTheReceiptShowsAReadyInterstitialAndPaysAtOnce) {
    AdNetworksManager& ads = Ads();
    Service().SetInterstitialFill(true);
    // An interstitial has to be loaded before the receipt closes, otherwise there would be nothing
    // to show at that moment.
    ASSERT_TRUE(FrameLoop::RunUntil([&ads] { return ads.IsPartnerAdsVideoReady(); }, 600));
    Store(0, -1);
    SevenDayMeditor& m = OpenCalendar();
    Tap(Day(m, 1));
    // Counts from here, so that only an interstitial caused by closing the receipt makes the
    // difference of one.
    const int shows = Service().interstitialShows();
    CloseReceipt();
    EXPECT_EQ(Service().interstitialShows(), shows + 1);
    // Paid without waiting for the interstitial to close.
    EXPECT_EQ(ArchiveData::GetInstance().GetPlayerMoney(), coinsBefore + 200);
    EXPECT_EQ(ArchiveData::GetInstance().GetSignCount(), 1);
}

TEST_F(SevenDayTest, CloseButtonAndBackKeyCloseTheCalendar) {
    Store(0, -1);
    SevenDayMeditor& m = OpenCalendar();
    Tap(m.panel().m_Btn_Close);
    EXPECT_FALSE(GUIManager::isOpen(UINames::SEVENDAY_UI));
    OpenCalendar();
    FrameLoop::Step();
    PressBack();
    EXPECT_FALSE(GUIManager::isOpen(UINames::SEVENDAY_UI));
    EXPECT_TRUE(GUIManager::isOpen(UINames::HALL_UI));
    // The back key must be used up by the calendar; if it also reached the hall below, the quit
    // dialog would open.
    EXPECT_FALSE(GUIManager::isOpen(UINames::QUITGAME_UI));
}

}  // namespace

}  // namespace seven_day_meditor_test
