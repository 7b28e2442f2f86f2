/*
 * Tests the ranking screen with its kill and headshot boards, from the offline waiting page to
 * boards longer than the view. Fixtures put rivals and the player into an in-process service; the
 * screen asks for the boards when opened, shows its waiting page, and fills the list once Settle
 * has let the answers in. Rows are turned into single lines of text so that a whole board can be
 * compared at once. BackendManager's download flags decide whether a visit loads a board or uses
 * the stored one, and several tests read or set them.
 */
#include "ui/screens/RankMediator.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LobbyScreenTest.h"
#include "config/DictManager.h"
#include "config/HeadIconInfo.h"
#include "save/ArchiveData.h"
#include "server/BackendService.h"
#include "ui/generated/Common/UI_Btn_Tap.h"
#include "ui/generated/Ranking/UI_Ranking.h"
#include "ui/generated/Ranking/UI_Ranking_List1.h"
#include "ui/generated/Ranking/UI_Ranking_Middle.h"

#include "platform/assets/AssetStore.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/InProcessTransport.h"
#include "platform/engine/SystemInfo.h"
#include "platform/engine/Trace.h"
#include "platform/uikit/Controller.h"
#include "platform/uikit/ImageLoader.h"
#include "platform/uikit/List.h"
#include "platform/uikit/Text.h"

namespace rank_mediator_test {

namespace {

using platform::engine::FrameLoop;
using platform::uikit::Component;

std::string Head(int id) {
    const auto icon = DictManager::Get<config::headicon::HeadIconInfo>(id);
    return icon != nullptr ? "Assets/AddressableRes/ICON/" + icon->headIcon
                           : "<no head " + std::to_string(id) + ">";
}

// What a board row shows, in one line: medal page, place, name, value, flag (or "-"), head.
std::string RowText(Component& row) {
    // The medal page is 0 to 2 for the first three places and 3 for the others, so a player in
    // fourth place begins with "3|4|". A hidden flag is written as "-", because its icon could
    // still hold an older address.
    std::ostringstream out;
    auto* flag = row.GetChildAs<platform::uikit::ImageLoader>("CountryFlag");
    out << row.GetController("c1")->selectedIndex() << "|" << row.GetChild("Ranking_Text")->text()
        << "|" << row.GetChild("Name_Text")->text() << "|" << row.GetChild("Number_Text")->text()
        << "|" << (flag->visible() ? flag->icon() : "-") << "|" << row.GetChild("Head")->icon();
    return out.str();
}

class RankTest : public lobbytest::LobbyScreenTest {
protected:
    RankMediator& OpenRanks() {
        CloseIfOpen(UINames::RANK_UI);
        return Open<RankMediator>(UINames::RANK_UI);
    }
    static int Page(RankMediator& m) { return m.middle().m_c1->selectedIndex(); }
    // The view holds the tab bar under a general type; the cast gives access to its two tabs and
    // its page controller.
    static Common::UI_Btn_Tap& Tabs(RankMediator& m) {
        return *dynamic_cast<Common::UI_Btn_Tap*>(m.view().m_Btn_Tap);
    }

public:
    // Public because OnlineRankTest has a different base and calls this from outside. It reads the
    // list's present children, which for a board longer than the view depend on the scroll
    // position.
    static std::vector<std::string> Rows(RankMediator& m) {
        std::vector<std::string> rows;
        platform::uikit::List& list = *m.middle().m_Ranking_List;
        for (int i = 0; i < list.numChildren(); ++i) {
            rows.push_back(RowText(*dynamic_cast<Component*>(list.GetChildAt(i))));
        }
        return rows;
    }
};

TEST_F(RankTest, OfflineBothTabsWait) {
    RankMediator& m = OpenRanks();
    EXPECT_EQ(m.view().m_Top->GetChild("Top_Text")->text(), "RANK");
    EXPECT_EQ(Page(m), RankMediator::kWaiting);
    EXPECT_EQ(m.currentLeaderBoardType, LeaderBoardType::Kill);
    // Tap1 is the headshot tab, index 1 of the bar; the kill tab is the one selected on opening.
    Tap(Tabs(m).m_Btn_Tap1);
    EXPECT_EQ(m.currentLeaderBoardType, LeaderBoardType::HeadShot);
    EXPECT_EQ(Tabs(m).m_c1->selectedIndex(), 1);
    EXPECT_EQ(Page(m), RankMediator::kWaiting);
    // Two more seconds show that the waiting page is the lasting state offline, and does not turn
    // into an empty board.
    FrameLoop::RunFor(2.0);
    EXPECT_EQ(Page(m), RankMediator::kWaiting);
    PressBack();
    EXPECT_TRUE(Shown(UINames::HALL_UI));
    EXPECT_FALSE(GUIManager::isOpen(UINames::RANK_UI));
}

// The rankings over a service with three rivals ahead of the player.
class OnlineRankTest : public lobbytest::OnlineLobbyTest {
protected:
    // The three rivals cover the ways a row can be filled: complete data, then no country, name or
    // head, then an unknown country code and a head that is not a number. The player's 10 kills
    // make fourth place, and 0 headshots keep the player off the other board.
    void AddPlayers() override {
        Rival("rival-gb", "GB", "Top Gun", "50003", 90, 40);
        Rival("rival-none", std::nullopt, "", "", 80, 30);
        Rival("rival-odd", "QZ", "Odd One", "not-a-number", 70, 20);
        Own(10, 0);
    }
    RankMediator& OpenRanks() {
        CloseIfOpen(UINames::RANK_UI);
        return Open<RankMediator>(UINames::RANK_UI);
    }
    static int Page(RankMediator& m) { return m.middle().m_c1->selectedIndex(); }
    static Common::UI_Btn_Tap& Tabs(RankMediator& m) {
        return *dynamic_cast<Common::UI_Btn_Tap*>(m.view().m_Btn_Tap);
    }
    static std::vector<std::string> Rows(RankMediator& m) { return RankTest::Rows(m); }
};

TEST_F(OnlineRankTest, TheKillBoardArrivesWithMedalsFlagsForKnownCodesHeadsAndTheOwnRow) {
    RankMediator& m = OpenRanks();
    EXPECT_EQ(Page(m), RankMediator::kWaiting);
    Settle();
    ASSERT_EQ(Page(m), RankMediator::kList);
    const std::string self = ArchiveData::GetInstance().GetSelfName();
    // Index 1 is the second place, the rival with 80 kills and no name; the row is expected to
    // show the backend id instead.
    const std::string noName = m.leaderBoardInfoList.at(1).backendId;
    // Kills of 90, 80, 70 and 10 give the order. The missing country and the unknown QZ both hide
    // the flag, and the empty and the unreadable head both fall back to icon 50001.
    EXPECT_EQ(Rows(m), (std::vector<std::string>{
                           "0|1|Top Gun|90|Assets/UI/CountryFlag/GB.png|" + Head(50003),
                           "1|2|" + noName + "|80|-|" + Head(50001),
                           "2|3|Odd One|70|-|" + Head(50001),
                           "3|4|" + self + "|10|Assets/UI/CountryFlag/US.png|" +
                               Head(ArchiveData::GetInstance().GetPlayCurrentHeadIcon()),
                       }));
    // The player's row below the list repeats the fourth line in full, with the same place, flag
    // and head.
    EXPECT_EQ(RowText(*m.middle().m_Ranking),
              "3|4|" + self + "|10|Assets/UI/CountryFlag/US.png|" +
                  Head(ArchiveData::GetInstance().GetPlayCurrentHeadIcon()));
}

TEST_F(OnlineRankTest, ABoardOfThreeShowsThreeMedalsAndTheOwnRowWithoutAPlace) {
    RankMediator& m = OpenRanks();
    Tap(Tabs(m).m_Btn_Tap1);
    Settle();
    ASSERT_EQ(Page(m), RankMediator::kList);
    const auto rows = Rows(m);
    ASSERT_EQ(rows.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[static_cast<std::size_t>(i)].substr(0, 2), std::to_string(i) + "|");
    }
    const std::string own = RowText(*m.middle().m_Ranking);
    // Page 3 is the one without a medal, and "--" stands in for the place because the player is
    // not on this board. The value is still shown, as 0.
    EXPECT_EQ(own.substr(0, 5), "3|--|");
    EXPECT_NE(own.find("|" + ArchiveData::GetInstance().GetSelfName() + "|0|"), std::string::npos);
}

TEST_F(OnlineRankTest, TheArrivingBoardRefreshesWhicheverTabIsOpenAndLaterVisitsUseTheStoredBoard) {
    RankMediator& m = OpenRanks();
    // The tab is changed before Settle, so both boards arrive while the headshot tab is open.
    // Three rows afterwards, and not four, show that the kill board did not overwrite the visible
    // list.
    Tap(Tabs(m).m_Btn_Tap1);
    EXPECT_EQ(Page(m), RankMediator::kWaiting);
    Settle();
    // Both boards arrived; the headshot tab was open for both events.
    EXPECT_EQ(m.currentLeaderBoardType, LeaderBoardType::HeadShot);
    EXPECT_EQ(Rows(m).size(), 3u);
    EXPECT_FALSE(BackendManager::instance->isNeedDownLoadGlobaKillLeaderboard);

    // Counted after both boards are in. The tab change and the reopening below must leave this
    // number as it is, which shows that they used the stored boards.
    const auto requests = platform::engine::Trace::Details("backend.request").size();
    Tap(Tabs(m).m_Btn_Tap);
    EXPECT_EQ(Page(m), RankMediator::kList);
    EXPECT_EQ(Rows(m).size(), 4u);
    GUIManager::Call(UINames::RANK_UI, false);
    RankMediator& again = OpenRanks();
    EXPECT_EQ(Page(again), RankMediator::kList);
    EXPECT_EQ(platform::engine::Trace::Details("backend.request").size(), requests);
}

TEST_F(OnlineRankTest, AFailedDownloadWaitsAndTheNextVisitTriesAgain) {
    // The failure has to be armed before the screen opens, because opening is what sends the
    // request.
    transport->FailNext("leaderboard");
    RankMediator& m = OpenRanks();
    Settle();
    EXPECT_EQ(Page(m), RankMediator::kWaiting);
    // The flag stays set after a failure, and that is what lets the next visit ask again.
    EXPECT_TRUE(BackendManager::instance->isNeedDownLoadGlobaKillLeaderboard);
    // Tapping the tab that is already open counts as a visit and starts the new download.
    Tap(Tabs(m).m_Btn_Tap);
    Settle();
    EXPECT_EQ(Page(m), RankMediator::kList);
    EXPECT_EQ(Rows(m).size(), 4u);
}

TEST_F(OnlineRankTest, AnEmptyBoardShowsTheEmptyPage) {
    // Marks the headshot board as already downloaded while nothing is stored for it. The screen
    // then takes the empty list as the answer and shows the empty page without waiting.
    BackendManager::instance->isNeedDownLoadGlobaHeadShotLeaderboard = false;
    RankMediator& m = OpenRanks();
    Tap(Tabs(m).m_Btn_Tap1);
    EXPECT_EQ(Page(m), RankMediator::kEmpty);
}

class CrowdedRankTest : public OnlineRankTest {
protected:
    // The 101 rivals have 200 down to 100 kills, all above the player's 10, which puts the player
    // in place 102, just beyond a board of 100.
    void AddPlayers() override {
        for (int i = 0; i < 101; ++i) {
            Rival("crowd-" + std::to_string(i), "FR", "Crowd " + std::to_string(i), "", 200 - i, 0);
        }
        Own(10, 0);
    }
};

TEST_F(CrowdedRankTest, APlayerOutsideTheTopHundredStillSeesTheOwnRow) {
    RankMediator& m = OpenRanks();
    Settle();
    ASSERT_EQ(Page(m), RankMediator::kList);
    EXPECT_EQ(m.leaderBoardInfoList.size(), 100u);
    // numItems counts the whole board, whereas Rows would give the children present in the list,
    // so the length is checked here.
    EXPECT_EQ(m.middle().m_Ranking_List->numItems(), 100);
    const std::string own = RowText(*m.middle().m_Ranking);
    // The text is cut at its last separator, which leaves the head out and compares medal page,
    // place, name, value and flag.
    EXPECT_EQ(own.substr(0, own.rfind('|')),
              "3|102|" + BackendManager::instance->_selfKillRankInfo->displayName +
                  "|10|Assets/UI/CountryFlag/US.png");
}

// A board of players from several countries with several heads, longer than the view.
class VariedRankTest : public OnlineRankTest {
protected:
    // Four countries and five heads repeat together only after 20 rows, and neighbours differ in
    // both. A row object that is reused for another place will therefore mostly need different
    // pictures.
    void AddPlayers() override {
        const std::vector<std::string> codes{"GB", "FR", "DE", "JP"};
        for (int i = 0; i < 40; ++i) {
            Rival("varied-" + std::to_string(i), codes[static_cast<std::size_t>(i) % codes.size()],
                  "Varied " + std::to_string(i), std::to_string(50001 + i % 5), 200 - i, 0);
        }
        Own(10, 0);
    }
};

TEST_F(VariedRankTest, ARowThatScrollsBackInShowsItsPicturesAtOnceAndLoadsNothing) {
    RankMediator& m = OpenRanks();
    Settle();
    ASSERT_EQ(Page(m), RankMediator::kList);
    platform::uikit::List& list = *m.middle().m_Ranking_List;
    const std::vector<std::string> top = Rows(m);
    ASSERT_GE(top.size(), 2u);

    // Scrolling by the full content length goes to the end of the board, and the frames let the
    // rows there fill. The ASSERT after it makes sure that the visible rows did change, without
    // which the return would test nothing.
    list.SetScrollPosition(list.contentLength());
    FrameLoop::Step(5);
    ASSERT_NE(Rows(m), top);
    list.SetScrollPosition(0.0f);

    // The same frame: the rows show what they showed before, with their pictures, and no load
    // runs.
    EXPECT_EQ(Rows(m), top);
    EXPECT_EQ(platform::assets::AssetStore::RunningOperationCount(), 0);
    for (int i = 0; i < list.numChildren(); ++i) {
        auto& row = *dynamic_cast<Component*>(list.GetChildAt(i));
        for (const char* part : {"CountryFlag", "Head"}) {
            // Rows compares the addresses of the pictures; this looks at the loaded texture
            // itself, since an address can be set while its picture is still on the way.
            auto* picture = row.GetChildAs<platform::uikit::ImageLoader>(part);
            EXPECT_NE(picture->texture(), nullptr) << "row " << i << " " << part;
            EXPECT_FALSE(picture->loading()) << "row " << i << " " << part;
        }
    }
}

}  // namespace

}  // namespace rank_mediator_test
