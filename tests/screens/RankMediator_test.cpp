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

#include "platform/backend/BackendClient.h"
#include "platform/backend/InProcessTransport.h"
#include "platform/engine/SystemInfo.h"
#include "platform/engine/Trace.h"
#include "platform/uikit/Controller.h"
#include "platform/uikit/ImageLoader.h"
#include "platform/uikit/List.h"
#include "platform/uikit/Text.h"

namespace {

using platform::engine::FrameLoop;
using platform::uikit::Component;

constexpr const char* kKills = "GlobalKillLeaderboard_MaxNum";
constexpr const char* kHeadShots = "GlobalHeadShotLeaderboard_MaxNum";

std::string Head(int id) {
    const auto icon = DictManager::Get<config::headicon::HeadIconInfo>(id);
    return icon != nullptr ? "Assets/AddressableRes/ICON/" + icon->headIcon
                           : "<no head " + std::to_string(id) + ">";
}

// What a board row shows, in one line: medal page, place, name, value, flag (or "-"), head.
std::string RowText(Component& row) {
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
    static Common::UI_Btn_Tap& Tabs(RankMediator& m) {
        return *dynamic_cast<Common::UI_Btn_Tap*>(m.view().m_Btn_Tap);
    }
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
    Tap(Tabs(m).m_Btn_Tap1);
    EXPECT_EQ(m.currentLeaderBoardType, LeaderBoardType::HeadShot);
    EXPECT_EQ(Tabs(m).m_c1->selectedIndex(), 1);
    EXPECT_EQ(Page(m), RankMediator::kWaiting);
    FrameLoop::RunFor(2.0);
    EXPECT_EQ(Page(m), RankMediator::kWaiting);
    PressBack();
    EXPECT_TRUE(Shown(UINames::HALL_UI));
    EXPECT_FALSE(GUIManager::isOpen(UINames::RANK_UI));
}

// A real service in memory with three rivals, reached the way the game reaches it.
class OnlineRankTest : public RankTest {
protected:
    void SetUp() override {
        server::ServiceOptions options;
        options.nowMillis = [] { return platform::engine::Clock::UtcNowMilliseconds(); };
        service = std::make_shared<server::BackendService>(":memory:", options);
        transport = std::make_shared<platform::backend::InProcessTransport>(service);
        platform::backend::BackendClient::Instance().SetTransport(transport);
        platform::engine::SystemInfo::SetDeviceUniqueIdentifier("lobby-device");
        transport->SetOriginCountry("US");

        Rival("rival-gb", "GB", "Top Gun", "50003", 90, 40);
        Rival("rival-none", std::nullopt, "", "", 80, 30);
        Rival("rival-odd", "QZ", "Odd One", "not-a-number", 70, 20);
        const auto own = service->LoginWithCustomId({"lobby-device", true}, "US").value();
        ASSERT_TRUE(service->UpdatePlayerStatistics(own.sessionTicket, {{{kKills, 10}}}).ok());

        RankTest::SetUp();
        Settle();
        // The login's cloud record is built while the splash runs, before the tables are
        // loaded, and registers them empty for the rest of the run; start from loaded tables.
        DictManager::Reload();
        ASSERT_TRUE(BackendManager::instance->IsLoginedBackend());
    }

    void Rival(const std::string& id, std::optional<std::string> country, const std::string& name,
               const std::string& avatar, int kills, int headshots) {
        const auto login = service->LoginWithCustomId({id, true}, country).value();
        if (!name.empty()) {
            ASSERT_TRUE(service->UpdateDisplayName(login.sessionTicket, {name}).ok());
        }
        if (!avatar.empty()) {
            ASSERT_TRUE(service->UpdateAvatarUrl(login.sessionTicket, {avatar}).ok());
        }
        ASSERT_TRUE(service
                        ->UpdatePlayerStatistics(login.sessionTicket,
                                                 {{{kKills, kills}, {kHeadShots, headshots}}})
                        .ok());
    }

    void Settle() {
        FrameLoop::RunUntil(
            [this] {
                return platform::backend::BackendClient::Instance().PendingCount() == 0 &&
                       transport->Pending() == 0;
            },
            600);
        FrameLoop::Step(2);
    }

    std::shared_ptr<server::BackendService> service;
    std::shared_ptr<platform::backend::InProcessTransport> transport;
};

TEST_F(OnlineRankTest, TheKillBoardArrivesWithMedalsFlagsForKnownCodesHeadsAndTheOwnRow) {
    RankMediator& m = OpenRanks();
    EXPECT_EQ(Page(m), RankMediator::kWaiting);
    Settle();
    ASSERT_EQ(Page(m), RankMediator::kList);
    const std::string self = ArchiveData::GetInstance().GetSelfName();
    const std::string noName = m.leaderBoardInfoList.at(1).backendId;
    EXPECT_EQ(Rows(m), (std::vector<std::string>{
                           "0|1|Top Gun|90|Assets/UI/CountryFlag/GB.png|" + Head(50003),
                           "1|2|" + noName + "|80|-|" + Head(50001),
                           "2|3|Odd One|70|-|" + Head(50001),
                           "3|4|" + self + "|10|Assets/UI/CountryFlag/US.png|" +
                               Head(ArchiveData::GetInstance().GetPlayCurrentHeadIcon()),
                       }));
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
    EXPECT_EQ(own.substr(0, 5), "3|--|");
    EXPECT_NE(own.find("|" + ArchiveData::GetInstance().GetSelfName() + "|0|"), std::string::npos);
}

TEST_F(OnlineRankTest, TheArrivingBoardRefreshesWhicheverTabIsOpenAndLaterVisitsUseTheStoredBoard) {
    RankMediator& m = OpenRanks();
    Tap(Tabs(m).m_Btn_Tap1);
    EXPECT_EQ(Page(m), RankMediator::kWaiting);
    Settle();
    // Both boards arrived; the headshot tab was open for both events.
    EXPECT_EQ(m.currentLeaderBoardType, LeaderBoardType::HeadShot);
    EXPECT_EQ(Rows(m).size(), 3u);
    EXPECT_FALSE(BackendManager::instance->isNeedDownLoadGlobaKillLeaderboard);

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
    transport->FailNext("leaderboard");
    RankMediator& m = OpenRanks();
    Settle();
    EXPECT_EQ(Page(m), RankMediator::kWaiting);
    EXPECT_TRUE(BackendManager::instance->isNeedDownLoadGlobaKillLeaderboard);
    Tap(Tabs(m).m_Btn_Tap);
    Settle();
    EXPECT_EQ(Page(m), RankMediator::kList);
    EXPECT_EQ(Rows(m).size(), 4u);
}

TEST_F(OnlineRankTest, AnEmptyBoardShowsTheEmptyPage) {
    BackendManager::instance->isNeedDownLoadGlobaHeadShotLeaderboard = false;
    RankMediator& m = OpenRanks();
    Tap(Tabs(m).m_Btn_Tap1);
    EXPECT_EQ(Page(m), RankMediator::kEmpty);
}

}  // namespace
