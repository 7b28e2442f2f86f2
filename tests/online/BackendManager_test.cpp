/*
 * Plays launches of BackendManager against a backend service that the test can also read and
 * change directly through service_. The usual order is to prepare the service, transport or feed,
 * call Launch, act on the manager, and call Settle so that pending answers arrive before the
 * service is checked. Results are compared in three places: the manager's own fields, ArchiveData
 * on the device, and the service as another player sees it. NewRun followed by a second Launch
 * stands for restarting the game, which shows what outlives a run. The transport can refuse, hold
 * back or cut off requests, and log lines and request names show which path the manager took.
 */
#include "online/BackendManager.h"

#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BackendTestSupport.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"
#include "save/ArchiveData.h"
#include "save/GamePlayData.h"

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"

namespace backend_manager_test {

namespace {

using onlinetest::BackendFixture;
using platform::engine::LogCapture;
using platform::engine::LogLevel;

// These are the statistic names under which the service keeps its boards. The tests seed and read
// the service with kKills directly, so it must match the name the manager sends; kHeads is matched
// in the log.
constexpr const char* kKills = "GlobalKillLeaderboard_MaxNum";
constexpr const char* kHeads = "GlobalHeadShotLeaderboard_MaxNum";

// Adds two probes to the fixture: one counts events on the game's own event bus, the other reads a
// name back from the service without going through the manager.
class BackendManagerTest : public BackendFixture {
protected:
    // Counts how often the named event is raised while the action runs. The listener refers to the
    // local count, so it has to be off the bus before this returns. Events raised later are
    // missed, so an action whose event comes with an answer must call Settle itself, as the board
    // test does.
    int CountEvents(const char* name, const std::function<void()>& action) {
        int count = 0;
        auto& bus = EventDispatcher::GetInstance().GetEventManagerInstance();
        platform::engine::Delegate<void()> listener([&count] { ++count; });
        bus.AddEventListener(name, listener);
        action();
        bus.RemoveEventListener(name, listener);
        return count;
    }

    // Asks the service as a separate player, "observer", so the result is what others see and
    // depends neither on the manager's session nor on its stored copy of the name.
    std::optional<std::string> ServiceName(const std::string& playerId) {
        const auto session = ServiceLogin("observer");
        return service_->GetPlayerProfile(session.sessionTicket, {playerId})
            .value()
            .playerProfile.displayName;
    }
};

// [SECTION] Login and profile

TEST_F(BackendManagerTest, FirstRunCreatesTheAccountNamesThePlayerAndUploadsTheRecord) {
    // Capturing starts before Launch because the login lines checked below are written during it.
    LogCapture log;
    auto& manager = Launch();
    ASSERT_TRUE(manager.IsLoginedBackend());
    const std::string id = manager.GetSelfBackendId();
    EXPECT_TRUE(log.Contains(LogLevel::Log, "BackendManager"));
    EXPECT_TRUE(log.Contains(LogLevel::Log, "LoginResult  Success   " + id));

    // The seven steps after login, in order, then what their answers caused.
    const auto requests = Requests();
    // Stops the test when there are fewer than six requests, since begin() + 6 would then run past
    // the end of the list. Later requests are left out of the comparison because they depend on
    // the answers.
    ASSERT_GE(requests.size(), 6u);
    const std::vector<std::string> first(requests.begin(), requests.begin() + 6);
    EXPECT_EQ(first, (std::vector<std::string>{"login", "leaderboardAroundPlayer",
                                               "leaderboardAroundPlayer", "titleData",
                                               "playerProfile", "publisherData"}));
    // The whole name has to match, with a first digit that is not zero: Player1000 to Player9999
    // pass, Player0999 does not. The same name must then be found in the archive and on the
    // service.
    const std::string name = manager.GetSelfDisPlayName();
    EXPECT_TRUE(std::regex_match(name, std::regex("Player[1-9][0-9]{3}"))) << name;
    EXPECT_EQ(ArchiveData::GetInstance().GetSelfName(), name);
    EXPECT_EQ(ServiceName(id), name);
    EXPECT_TRUE(log.Contains(LogLevel::Log, "Update DisPlayName Success   " + name));

    // No record on the service yet: the device's data went up at once, as version 1.
    EXPECT_TRUE(manager.isFirstDownDownData);
    const auto observer = ServiceLogin("observer");
    const auto data = service_->GetUserPublisherData(observer.sessionTicket, {id, {}}).value();
    ASSERT_EQ(data.data.count("VKPlayerDataRudezu"), 1u);
    EXPECT_NE(data.data.at("VKPlayerDataRudezu").value.find("\"SavedDataVersion\":1"),
              std::string::npos);
    EXPECT_EQ(data.data.at("VKPlayerDataRudezu").permission, server::UserDataPermission::Public);
}

TEST_F(BackendManagerTest, ASecondRunReachesTheSameAccountAndAdoptsItsNameWithoutSending) {
    std::string id;
    std::string name;
    {
        // Id and name are copied into strings outside this block, so the second run is compared
        // with plain values and not with the first run's manager.
        auto& manager = Launch();
        id = manager.GetSelfBackendId();
        name = manager.GetSelfDisPlayName();
        manager.ClearBackendData();
        Settle();
    }
    NewRun();
    auto& manager = Launch();
    EXPECT_EQ(manager.GetSelfBackendId(), id);
    EXPECT_EQ(manager.selfDisPlayName, name);
    // The first run did send a generated name, so this zero covers the second run alone: the name
    // came back with the profile and needed no update.
    EXPECT_EQ(CountRequests("updateDisplayName"), 0u);
}

TEST_F(BackendManagerTest, AProfileNameOfThreeCharactersIsReplacedByAGeneratedOne) {
    const auto session = ServiceLogin();
    // The service accepts "abc", as the check shows, so it is the manager that turns the short
    // name down. It is set before Launch so that the first profile answer already carries it.
    ASSERT_TRUE(service_->UpdateDisplayName(session.sessionTicket, {"abc"}).ok());
    auto& manager = Launch();
    EXPECT_TRUE(std::regex_match(manager.selfDisPlayName, std::regex("Player[0-9]{4}")));
    EXPECT_EQ(ServiceName(session.playerId), manager.selfDisPlayName);
}

TEST_F(BackendManagerTest, TheProfileCountryIsStoredOnlyForTheLoggedInPlayer) {
    // Has to be set before Launch, which logs in and fetches the profile.
    transport_->SetOriginCountry("BR");
    Launch();
    EXPECT_EQ(ArchiveData::GetInstance().GetSelfCountryCode(), "BR");
}

TEST_F(BackendManagerTest, DisplayNamesAreNormalisedStoredAtOnceAndSentWhenOnline) {
    auto& manager = Launch();
    struct Case {
        std::string given;
        std::string stored;
    };
    // Stored names end up 5 to 24 characters long: "ab" gains three spaces to reach 5, thirty
    // letters lose six, and the 8 characters of "Zed Zulu" stay as they are. An empty name becomes
    // "Guest" and is not padded with spaces.
    const std::vector<Case> cases = {
        {"", "Guest"},
        {"ab", "ab   "},
        {std::string(30, 'z'), std::string(24, 'z')},
        {"Zed Zulu", "Zed Zulu"},
        // Cut by characters, not bytes: 25 two-byte letters keep 24.
        {[] {
             // Here 25 letters make 50 bytes and the expected 24 make 48. A cut at 24 bytes would
             // leave just 12 letters, and a cut at an odd byte would split one.
             std::string s;
             for (int i = 0; i < 25; ++i)
                 s += "\xc3\xa9";
             return s;
         }(),
         [] {
             std::string s;
             for (int i = 0; i < 24; ++i)
                 s += "\xc3\xa9";
             return s;
         }()},
    };
    for (const auto& c : cases) {
        manager.UpdateDisplayName(c.given, true);
        // Checked before Settle, because the archive must hold the name as soon as the call
        // returns; the service is asked after Settle, when the request has been answered.
        EXPECT_EQ(ArchiveData::GetInstance().GetSelfName(), c.stored) << c.given;
        Settle();
        EXPECT_EQ(ServiceName(manager.GetSelfBackendId()), c.stored) << c.given;
    }
    // The cases above did send names, so their count is the baseline. Giving the current name
    // again must raise no event and add no request.
    const std::size_t sent = CountRequests("updateDisplayName");
    EXPECT_EQ(CountEvents(EventStringEnum::OnSelfInfoChanged,
                          [&] { manager.UpdateDisplayName(manager.selfDisPlayName, false); }),
              0);
    Settle();
    EXPECT_EQ(CountRequests("updateDisplayName"), sent);
}

TEST_F(BackendManagerTest, ANameRefusedByTheServiceStaysOnTheDevice) {
    auto& manager = Launch();
    // Set up after Launch, because a first launch sends a generated name itself and would use up
    // the single refusal.
    transport_->FailNext("updateDisplayName", 1, server::ErrorCode::InvalidDisplayName);
    LogCapture log;
    manager.UpdateDisplayName("Kept Here", true);
    Settle();
    EXPECT_EQ(ArchiveData::GetInstance().GetSelfName(), "Kept Here");
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Backend Error CallBack InvalidDisplayName request "
                             "Error Des: updateDisplayName failed"));
}

TEST_F(BackendManagerTest, ANameChosenOfflineIsReplacedWhenTheServiceNeverGotOne) {
    // Here the device itself reports no network, while the offline test further down cuts the
    // transport instead.
    platform::engine::Application::SetInternetReachability(
        platform::engine::NetworkReachability::NotReachable);
    {
        auto& manager = Launch();
        ASSERT_FALSE(manager.IsLoginedBackend());
        manager.UpdateDisplayName("Offline Name", true);
        EXPECT_EQ(ArchiveData::GetInstance().GetSelfName(), "Offline Name");
    }
    NewRun();
    auto& manager = Launch();
    // The service has no name for this player, since "Offline Name" was never sent. The generated
    // name therefore replaces the one kept on the device, although that one is long enough.
    EXPECT_TRUE(std::regex_match(manager.selfDisPlayName, std::regex("Player[0-9]{4}")));
}

TEST_F(BackendManagerTest, AnswersInEitherOrderEndInTheSameState) {
    for (const bool profileFirst : {true, false}) {
        // An empty preference store keeps what the first pass saved on the device out of the
        // second pass, so both orders begin from the same state.
        store_ = std::make_shared<platform::engine::MemoryPreferenceStore>();
        NewRun();
        // Holding starts before the manager exists, so that even the login answer waits. The
        // manager is created directly and frames are stepped in small numbers, which lets the test
        // decide when each answer arrives.
        transport_->SetHoldAnswers(true);
        BackendManager* manager = BackendManager::CreateObject();
        platform::engine::FrameLoop::Step(2);
        ASSERT_TRUE(transport_->ReleaseHeld("login"));
        platform::engine::FrameLoop::Step(10);
        ASSERT_TRUE(manager->IsLoginedBackend());
        // "leaderboardAroundPlayer" is listed twice because two such requests follow a login, and
        // each release is expected to find one waiting.
        const std::vector<std::string> order =
            profileFirst ? std::vector<std::string>{"playerProfile", "leaderboardAroundPlayer",
                                                    "leaderboardAroundPlayer"}
                         : std::vector<std::string>{"leaderboardAroundPlayer",
                                                    "leaderboardAroundPlayer", "playerProfile"};
        for (const auto& request : order) {
            ASSERT_TRUE(transport_->ReleaseHeld(request)) << request;
            platform::engine::FrameLoop::Step(10);
        }
        // The title data and the record were not released in the loop, so their answers get
        // through from here on. The last check needs this: isFirstDownDownData stays false until
        // the record download has succeeded.
        transport_->SetHoldAnswers(false);
        Settle();
        EXPECT_EQ(ArchiveData::GetInstance().GetSelfName(), manager->selfDisPlayName);
        EXPECT_EQ(ServiceName(manager->GetSelfBackendId()), manager->selfDisPlayName);
        EXPECT_TRUE(manager->isFirstDownDownData);
    }
}

// [SECTION] Offline

TEST_F(BackendManagerTest, OfflineRunsKeepTotalsAndTheNextOnlineBattleSendsThemWhole) {
    onlinetest::RecordingFeed feed;
    transport_->SetOffline(true);
    {
        LogCapture log;
        auto& manager = Launch();
        EXPECT_FALSE(manager.IsLoginedBackend());
        // Without a login the id is the text "null", not an empty string.
        EXPECT_EQ(manager.GetSelfBackendId(), "null");
        EXPECT_TRUE(log.Contains(LogLevel::Error,
                                 "Backend Error CallBack NetworkError request Error Des: login "
                                 "failed: NetworkError: no network connection"));
        EXPECT_EQ(feed.localLoads, 1);
        // The second argument picks the total: false adds to the kills, true to the headshots.
        // Both are stored although nothing can be sent, which gives 3 and 2 after the block.
        manager.UpdateCurrentGameLeaderboard(3, false);
        manager.UpdateCurrentGameLeaderboard(2, true);
        EXPECT_TRUE(log.Contains(LogLevel::Error, " Not LoginedBackend "));
        manager.ClientUpdateUserAvatarUrl("50002");
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Must login backend first!"));
        manager.UpdateUserPublisherData_Client("VKPlayerDataRudezu", "{}");
        Settle();
        // The failed login is the sole request. The statistics, avatar and record calls all gave
        // up before reaching the transport.
        EXPECT_EQ(Requests(), std::vector<std::string>{"login"});
    }
    EXPECT_EQ(ArchiveData::GetInstance().GetKillNum(), 3);
    EXPECT_EQ(ArchiveData::GetInstance().GetHeadshotNum(), 2);

    NewRun();
    transport_->SetOffline(false);
    auto& manager = Launch();
    manager.UpdateCurrentGameLeaderboard(4, false);
    Settle();
    const auto observer = ServiceLogin("observer");
    const auto board = service_->GetLeaderboard(observer.sessionTicket, {kKills, 0, 10, {}});
    ASSERT_EQ(board.value().leaderboard.size(), 1u);
    // The 3 kills from the offline run plus 4 from this one make 7. Sending just the last battle
    // would have left 4 on the service.
    EXPECT_EQ(board.value().leaderboard[0].statValue, 7);
}

// [SECTION] Boards

TEST_F(BackendManagerTest, OwnPlacesComeFromAroundPlayerUntilABoardContainsThePlayer) {
    // Three rivals ahead on kills: one named, one without name, one with an odd avatar.
    const auto named = ServiceLogin("rival-named");
    ASSERT_TRUE(service_->UpdateDisplayName(named.sessionTicket, {"Top Gun"}).ok());
    ASSERT_TRUE(service_->UpdateAvatarUrl(named.sessionTicket, {"50003"}).ok());
    const auto nameless = ServiceLogin("rival-nameless");
    const auto odd = ServiceLogin("rival-odd");
    ASSERT_TRUE(service_->UpdateAvatarUrl(odd.sessionTicket, {"http://elsewhere/a.png"}).ok());
    for (const auto& [session, kills] :
         std::vector<std::pair<server::LoginWithCustomIdResult, int>>{
             {named, 90}, {nameless, 80}, {odd, 70}}) {
        ASSERT_TRUE(
            service_->UpdatePlayerStatistics(session.sessionTicket, {{{kKills, kills}}}).ok());
    }
    // This is the account Launch will log into. With 10 kills against 90, 80 and 70 it stands
    // fourth.
    const auto own = ServiceLogin();
    ASSERT_TRUE(service_->UpdatePlayerStatistics(own.sessionTicket, {{{kKills, 10}}}).ok());

    auto& manager = Launch();
    ASSERT_TRUE(manager._selfKillRankInfo.has_value());
    EXPECT_EQ(manager._selfKillRankInfo->_rank, 4);
    EXPECT_EQ(manager._selfKillRankInfo->_maxRankItemCount, 10);
    // The name the device had when the answer came (the profile answer may rename it later).
    EXPECT_TRUE(
        std::regex_match(manager._selfKillRankInfo->displayName, std::regex("Player[0-9]{4}")));
    EXPECT_FALSE(manager._selfHeadShotRankInfo.has_value());  // no headshots yet: empty answer

    // A better total than the around-player answer knew: the board's row replaces it.
    ASSERT_TRUE(service_->UpdatePlayerStatistics(own.sessionTicket, {{{kKills, 75}}}).ok());
    LogCapture log;
    const int raised = CountEvents(EventStringEnum::OnBackendLeaderBoardChanged, [&] {
        // Despite its name this call loads the kill board, as the two flags below show;
        // DownloadGlobalLeaderBoard is the one that loads the headshot board. Settle belongs
        // inside the action because the event comes with the answer.
        manager.DownloadSelfCountryLeaderBoard();
        Settle();
    });
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(manager.isNeedDownLoadGlobaKillLeaderboard);
    EXPECT_TRUE(manager.isNeedDownLoadGlobaHeadShotLeaderboard);
    EXPECT_TRUE(log.Contains(LogLevel::Log,
                             " statistciName   GlobalKillLeaderboard_MaxNum Leaderboard Count 4"));
    const auto rows = manager.GetSelfCountryLeaderBoardInfoList();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].displayName, "Top Gun");
    EXPECT_EQ(rows[0].displayHeadIndex, 50003);
    EXPECT_EQ(rows[0].countryCode, "UnKnown");
    // A player without a name is listed under the player id, and one without an avatar gets head
    // icon 50001.
    EXPECT_EQ(rows[1].displayName, nameless.playerId);
    EXPECT_EQ(rows[1].displayHeadIndex, 50001);
    EXPECT_EQ(rows[2].backendId, own.playerId);
    EXPECT_EQ(rows[3].displayHeadIndex, 50001);  // the odd avatar address
    EXPECT_EQ(manager._selfKillRankInfo, rows[2]);
    EXPECT_EQ(manager._selfKillRankInfo->_rank, 3);
    // A fresh copy each time.
    auto copy = manager.GetSelfCountryLeaderBoardInfoList();
    copy.clear();
    EXPECT_EQ(manager.GetSelfCountryLeaderBoardInfoList().size(), 4u);
    // Each board is cleared on its own: clearing the headshots must leave the four kill rows
    // alone.
    manager.ClearLeaderBoardInfo(LeaderBoardType::HeadShot);
    EXPECT_EQ(manager.GetSelfCountryLeaderBoardInfoList().size(), 4u);
    manager.ClearLeaderBoardInfo(LeaderBoardType::Kill);
    EXPECT_TRUE(manager.GetSelfCountryLeaderBoardInfoList().empty());
}

TEST_F(BackendManagerTest, ABoardKeepsRanksUpToAHundredAndTheFirstRowOfEachPlayer) {
    // Wraps the fixture's transport and gives board requests a made-up answer, which allows rows
    // the test could not easily get from the service, such as the same player twice.
    auto scripted = std::make_shared<onlinetest::ScriptedTransport>(transport_);
    platform::backend::BackendClient::Instance().SetTransport(scripted);
    nlohmann::json rows = nlohmann::json::array();
    // Positions count from 0 and ranks from 1, so these rows are ranks 1 to 105. Positions 0 to 99
    // are kept and the last five are dropped.
    for (int position = 0; position < 105; ++position) {
        rows.push_back({{"playerId", "p" + std::to_string(position)},
                        {"position", position},
                        {"statValue", 1000 - position},
                        {"displayName", "Name" + std::to_string(position)},
                        {"locations", nlohmann::json::array({nlohmann::json::object()})}});
    }
    // Position 50 is well within the first hundred, so nothing but the rule on repeated players
    // can drop this row. If it were kept, the list would have 101 entries.
    rows.push_back({{"playerId", "p3"}, {"position", 50}, {"statValue", 1}});
    scripted->Answer("leaderboard", {{"leaderboard", rows}});
    auto& manager = Launch();
    manager.DownloadGlobalLeaderBoard();
    Settle();
    const auto list = manager.GetHeadShotLeadboardInfoList();
    ASSERT_EQ(list.size(), 100u);
    EXPECT_EQ(list.back()._rank, 100);
    EXPECT_EQ(list[3]._rank, 4);
    EXPECT_EQ(list[3].displayName, "Name3");
    EXPECT_EQ(list[3].countryCode, "");  // a location without a code
}

TEST_F(BackendManagerTest, AFailedBoardDownloadLeavesItsFlagSoTheNextOpenRetries) {
    auto& manager = Launch();
    // One request fails and the next goes through. The flag stays true after the failure, and that
    // is what lets the second call download again.
    transport_->FailNext("leaderboard");
    LogCapture log;
    manager.DownloadGlobalLeaderBoard();
    Settle();
    EXPECT_TRUE(manager.isNeedDownLoadGlobaHeadShotLeaderboard);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Backend Error CallBack ServiceUnavailable"));
    manager.DownloadGlobalLeaderBoard();
    Settle();
    EXPECT_FALSE(manager.isNeedDownLoadGlobaHeadShotLeaderboard);
}

TEST(BackendManagerAvatar, AvatarAddressesBecomeHeadIconIds) {
    // The whole text must be a decimal number that fits an int; otherwise the icon is 50001. A
    // minus sign is accepted, but a leading space or plus is not, and 99999999999 is too large.
    // std::stoi would not keep these rules: it reads " 7" and "+7" as 7 and "12x" as 12.
    const std::vector<std::pair<std::optional<std::string>, int>> cases = {
        {"50003", 50003}, {std::nullopt, 50001},  {"", 50001},
        {"abc", 50001},   {"12x", 50001},         {" 7", 50001},
        {"+7", 50001},    {"99999999999", 50001}, {"-5", -5},
        {"0", 0},
    };
    for (const auto& [url, id] : cases) {
        EXPECT_EQ(BackendManager::HeadIndexFromAvatarUrl(url), id) << url.value_or("<none>");
    }
}

// [SECTION] Statistics, title data and the record

TEST_F(BackendManagerTest, BattleTotalsAreStoredAndSentWhole) {
    auto& manager = Launch();
    LogCapture log;
    // Headshots are counted apart: the kill total becomes 5 + 4 = 9, not 11. The service must end
    // with the same 9 and not with the last battle's 4.
    manager.UpdateCurrentGameLeaderboard(2, true);
    manager.UpdateCurrentGameLeaderboard(5, false);
    manager.UpdateCurrentGameLeaderboard(4, false);
    Settle();
    EXPECT_EQ(ArchiveData::GetInstance().GetKillNum(), 9);
    EXPECT_TRUE(log.Contains(LogLevel::Log, "UpdatePlayerStatistics    " + std::string(kHeads)));
    EXPECT_TRUE(log.Contains(LogLevel::Log, "Complete"));
    const auto observer = ServiceLogin("observer");
    EXPECT_EQ(service_->GetLeaderboard(observer.sessionTicket, {kKills, 0, 1, {}})
                  .value()
                  .leaderboard.at(0)
                  .statValue,
              9);
}

TEST_F(BackendManagerTest, ThePromotionSwitchFollowsTitleData) {
    struct Case {
        std::optional<std::string> value;
        bool open;
    };
    // The missing key first: the service keeps what later cases set.
    for (const auto& c :
         std::vector<Case>{{std::nullopt, false}, {"1", true}, {"0", false}, {"anything", true}}) {
        NewRun();
        if (c.value) {
            // Goes between NewRun and Launch because the switch is read from the title data during
            // the launch.
            service_->SetTitleData("OpenPromotion", *c.value);
        }
        onlinetest::RecordingFeed feed;
        Launch();
        // OpenPromotion is static and outlasts a run, so changing from closed to open and back
        // shows that every launch sets it anew. "0" and a missing key close it, while "anything"
        // opens it just as "1" does.
        EXPECT_EQ(ArchiveData::OpenPromotion, c.open) << c.value.value_or("<missing>");
    }
}

TEST_F(BackendManagerTest, ATitleDataFailureSendsTheFeedToItsLocalData) {
    onlinetest::RecordingFeed feed;
    // The failure is set before Launch, which is when title data is requested. The feed must then
    // load its local data exactly once, and the switch stays closed.
    transport_->FailNext("titleData");
    LogCapture log;
    Launch();
    EXPECT_TRUE(log.Contains(LogLevel::Log, "Got error getting Regular Title Data:"));
    EXPECT_EQ(feed.localLoads, 1);
    EXPECT_FALSE(ArchiveData::OpenPromotion);
}

TEST_F(BackendManagerTest, TheFeedTextSetsTheIntervalAndReachesTheFeed) {
    onlinetest::RecordingFeed feed;
    auto& manager = Launch();
    // Both texts raise the event, the broken one too. "not json" leaves the interval at the 45
    // read from the first text, and it is still passed on to the feed unchanged.
    const int raised = CountEvents(EventStringEnum::OnHighlyRecommentedDataDownload, [&] {
        manager.DealHighlyPromotionMessages(R"({"ShowInterval":"45","AdContent":[]})");
        manager.DealHighlyPromotionMessages("not json");
    });
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(manager.showInterval, 45);
    ASSERT_GE(feed.applied.size(), 2u);
    EXPECT_EQ(feed.applied.back(), "not json");
}

TEST_F(BackendManagerTest, AFailedRecordDownloadBlocksUploadsForTheRun) {
    // Without this answer the device does not know what record the service holds, and an upload
    // could replace one it has never seen. isFirstDownDownData therefore stays false, and
    // SaveCloudData logs a refusal instead of sending.
    transport_->FailNext("publisherData");
    LogCapture log;
    auto& manager = Launch();
    EXPECT_TRUE(log.Contains(LogLevel::Log, "Got error getting Regular Publisher Data:"));
    EXPECT_FALSE(manager.isFirstDownDownData);
    GamePlayData::SaveCloudData();
    Settle();
    EXPECT_TRUE(log.Contains(LogLevel::Log, "Cannot Upload Data"));
    EXPECT_EQ(CountRequests("updatePublisherData"), 0u);
}

TEST_F(BackendManagerTest, AHeadIconChangeReachesTheServiceOnce) {
    auto& manager = Launch();
    const std::size_t before = CountRequests("updateAvatarUrl");
    // The icon id travels as the text of the avatar address: 50003 is stored as "50003", which
    // HeadIndexFromAvatarUrl can turn back into a number.
    manager.ChangeHeadIconIndex(50003);
    Settle();
    EXPECT_EQ(CountRequests("updateAvatarUrl"), before + 1);
    EXPECT_EQ(manager.GetHeadIconIndex(true), 50003);
    const auto observer = ServiceLogin("observer");
    const auto profile = service_->GetPlayerProfile(
        observer.sessionTicket, {manager.GetSelfBackendId(), false, false, true});
    EXPECT_EQ(profile.value().playerProfile.avatarUrl, std::optional<std::string>("50003"));
}

TEST_F(BackendManagerTest, LeavingForgetsTheSessionOnTheService) {
    auto& manager = Launch();
    manager.ClearBackendData();
    // Checked before Settle, because the client must count as logged out as soon as
    // ClearBackendData returns.
    EXPECT_FALSE(platform::backend::BackendClient::Instance().IsClientLoggedIn());
    Settle();
    // The name update now goes nowhere: it stays on the device.
    manager.UpdateDisplayName("After Leaving", true);
    Settle();
    EXPECT_NE(ServiceName(manager.GetSelfBackendId()), std::optional<std::string>("After Leaving"));
}

// [SECTION] Content for the promotion feed

TEST_F(BackendManagerTest, IconDownloadsAnswerInALaterFrameWithBytesOrFailure) {
    service_->PutContent("Other.png", {9, 8, 7});
    auto& manager = Launch();
    std::vector<std::string> events;
    auto onBytes = [&](const std::string& name, const BackendManager::ContentBytes& bytes) {
        events.push_back(name + ":" + std::to_string(bytes.size()));
    };
    auto onFailed = [&](const std::string& name) { events.push_back(name + ":failed"); };
    LogCapture log;
    manager.DownLoadHighlyPromotionImageFromFileManagement("Other.png", onBytes, onFailed);
    manager.DownLoadHighlyPromotionImageFromFileManagement("Missing.png", onBytes, onFailed);
    manager.DownLoadHighlyPromotionImageFromFileManagement("../escape.png", onBytes, onFailed);
    // None of the three calls may run a callback before it returns, not even for a name that is
    // refused, so callers can finish their own setup first.
    EXPECT_TRUE(events.empty());
    Settle();
    // The order is part of the check: both failures arrive before the bytes, although Other.png
    // was asked for first. Failures report the name exactly as it was given, and the 3 is the size
    // of the content stored above.
    EXPECT_EQ(events, (std::vector<std::string>{"Missing.png:failed", "../escape.png:failed",
                                                "Other.png:3"}));
    EXPECT_TRUE(log.Contains(LogLevel::Log, "DownLoadSuccess"));
}

}  // namespace

}  // namespace backend_manager_test
