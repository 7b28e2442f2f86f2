#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "online/BackendPlayerInfo.h"
#include "online/LeaderBoardType.h"
#include "save/IPlayerDataBackend.h"

#include "platform/engine/Behaviour.h"

namespace platform::backend {
struct BackendError;
}
namespace server {
struct PlayerProfile;
struct LeaderboardResult;
}  // namespace server

// The game's only client of the online backend: anonymous login with the device identifier,
// display name / head icon / country kept in step with the device, the kill and headshot
// totals as statistics, the two global boards for the rankings screen, the title data (the
// promotion switch) and the cloud-save record's transport (IPlayerDataBackend).
//
// One object serves the whole run (it sits on the boot object); it sets `instance` when created.
// Requests go through the installed platform::backend::BackendClient; every answer arrives in a
// later frame, in whatever order the service answers, and is handled on its own. Without an
// installed client, or without network, the login fails and the run stays offline.
class BackendManager : public platform::engine::Behaviour, public IPlayerDataBackend {
public:
    // The live manager; null before it exists and after it is destroyed.
    static BackendManager* instance;

    // The head-icon id of a player who never set an avatar, and of an avatar address that is
    // not the decimal text of an int (another client may write anything there).
    static constexpr int kDefaultHeadIndex = 50001;

    // What the login answer leaves behind: the player's backend id.
    struct LoginResult {
        std::string playerId;
        bool newlyCreated = false;
    };

    BackendManager();
    ~BackendManager() override;

    // Makes the persistent "BackendManager" object unless a manager lives, so one serves the
    // whole run from the first scene on.
    static BackendManager* CreateObject();

    // Logs "BackendManager", sets `instance` and registers as the cloud-record transport.
    void Awake() override;
    // The first frame: the one login of the run.
    void Start() override;
    // Hands the client's arrived answers to their handlers.
    void Update() override;
    void OnDestroy() override;

    // [SECTION] Login state
    bool IsLoginedBackend() const { return _isLoginedBackend; }
    // The player's backend id once logged in; "null" before that (or when the id is empty).
    std::string GetSelfBackendId() const;

    // [SECTION] Profile
    // Normalises the name (0 chars: "Guest"; 1-2: three spaces appended; 25+: first 24),
    // stores it at once and sends it when the client is logged in. With the current name and
    // `isMust` false nothing happens.
    void UpdateDisplayName(const std::string& name, bool isMust);
    // Sets `selfDisPlayName`, stores it as the player's name, raises "On_OnSelfInfoChanged".
    void SetSelfName(const std::string& name);
    // `selfDisPlayName`, filled from the stored name when empty.
    std::string GetSelfDisPlayName();
    // The stored head-icon id, cached in `_headIconIndex`. The argument has no effect.
    int GetHeadIconIndex(bool isUpdateNum);
    // Sends the id as avatar address, stores it and raises "On_OnSelfInfoChanged".
    void ChangeHeadIconIndex(int index);
    // Sends the avatar address; logs "Must login backend first!" when offline.
    void ClientUpdateUserAvatarUrl(const std::string& url) override;

    // [SECTION] Leaderboards
    // Requests the headshot board (top `maxDownloadNum`).
    void DownloadGlobalLeaderBoard();
    // Requests the kill board; it is the global kill board, not a per-country one.
    void DownloadSelfCountryLeaderBoard();
    // Fresh copies of the boards in board order (best first).
    std::vector<BackendPlayerInfo> GetHeadShotLeadboardInfoList() const;
    std::vector<BackendPlayerInfo> GetSelfCountryLeaderBoardInfoList() const;
    // The player's own places, or none.
    std::optional<BackendPlayerInfo> GetSelfHeadShotRankInfo() const;
    std::optional<BackendPlayerInfo> GetSelfKillRankInfo() const;
    // Empties the kill board for Kill, the headshot board for HeadShot, nothing for Null.
    void ClearLeaderBoardInfo(LeaderBoardType lbt);

    // [SECTION] Statistics
    // Adds a battle's count to the stored total of that kind and sends the whole new total.
    void UpdateCurrentGameLeaderboard(int num, bool isHeadShoot);
    // Sends one statistic value; logs " Not LoginedBackend " when offline.
    void UpdatePlayerStatistics(int updateValue, const std::string& targetLeaderboardName);

    // [SECTION] Cloud record transport (IPlayerDataBackend)
    bool IsFirstDownDownData() const override { return isFirstDownDownData; }
    std::string CloudDataKey() const override { return cloudDataKey; }
    // Uploads one publisher-data entry with public permission; nothing when offline.
    void UpdateUserPublisherData_Client(const std::string& key, const std::string& value) override;

    // [SECTION] Title data and promotion feed
    // Hands the built-in feed "HighlyPromotionLocalJson" to the feed, then asks the service
    // for "OpenPromotion" (the promotion switch, ArchiveData::OpenPromotion).
    void LoadTitleData();
    // Reads "ShowInterval" and "IsStartRecommented" from the feed text, hands the text to the
    // registered IPromotionFeed (ApplyJsonData(true, message)) and raises
    // "On_HighlyRecommented_DataDownload". A text that is not a JSON object is logged and
    // still handed over (the feed logs and empties itself).
    void DealHighlyPromotionMessages(const std::string& message);

    // Bytes of a downloaded content item.
    using ContentBytes = std::vector<std::uint8_t>;
    using ContentDownloaded =
        std::function<void(const std::string& textureName, const ContentBytes& bytes)>;
    using ContentFailed = std::function<void(const std::string& textureName)>;
    // Icon download for the promotion feed: asks the service for the content download link of
    // `textureName` (method "GET"), then downloads it. Success logs "DownLoadSuccess" and calls
    // `onDownloaded`; a failed link request or download is logged and calls `onFailed`, so the
    // feed can move on to its next icon. Offline, `onFailed` is called in a later frame.
    // Both callbacks run on the main thread in a later frame, never inside this call, and are
    // dropped if the manager goes away first.
    void DownLoadHighlyPromotionImageFromFileManagement(const std::string& textureName,
                                                        ContentDownloaded onDownloaded,
                                                        ContentFailed onFailed);

    // [SECTION] Leaving and analytics
    // Makes the client forget its stored credentials (and ends the service session); the next
    // run logs in again with the same device identifier and reaches the same account.
    void ClearBackendData();
    // The hook for named moments; records and sends nothing. The trace shows the name
    // (category "analytics") so tests and scripts can see it.
    void TriggerCustomEvent(const std::string& analystics);

    // [SECTION] Fields other classes read
    int maxDownloadNum = 100;
    std::string cloudDataKey = "VKPlayerDataRudezu";
    bool isFirstDownDownData = false;
    bool isNeedDownLoadGlobaHeadShotLeaderboard = true;
    bool isNeedDownLoadGlobaKillLeaderboard = true;
    std::optional<BackendPlayerInfo> _selfHeadShotRankInfo;
    std::optional<BackendPlayerInfo> _selfKillRankInfo;
    std::string selfDisPlayName;
    // Read from the promotion feed text; no behaviour depends on it.
    int showInterval = 0;

    // Statistic names of the two boards.
    static constexpr const char* kHeadShotStatistic = "GlobalHeadShotLeaderboard_MaxNum";
    static constexpr const char* kKillStatistic = "GlobalKillLeaderboard_MaxNum";
    // The title-data key of the promotion switch and the built-in feed resource.
    static constexpr const char* kOpenPromotionKey = "OpenPromotion";
    static constexpr const char* kHighlyPromotionResource = "HighlyPromotionLocalJson";

    // The display-name rule, exposed for the profile screen: by length in characters.
    static std::string NormaliseDisplayName(const std::string& name);
    // A board entry's avatar address as a head-icon id: the decimal text of an int, else
    // kDefaultHeadIndex (absent, empty, signs only, trailing junk or out of int range).
    static int HeadIndexFromAvatarUrl(const std::optional<std::string>& avatarUrl);

private:
    // A board: entries in the order added, one per player id.
    struct Board {
        std::vector<BackendPlayerInfo> entries;
        std::unordered_map<std::string, std::size_t> byId;
        void Clear() {
            entries.clear();
            byId.clear();
        }
    };

    template <typename F>
    auto Guard(F handler);
    void Login();
    void OnLoginSuccess(const LoginResult& result);
    void AskOwnPlace(const std::string& statisticName);
    void OnOwnPlace(const std::string& statisticName, const server::LeaderboardResult& result);
    void AskProfile();
    void OnProfile(const server::PlayerProfile& profile);
    void DownloadPublisherData();
    void DownloadBoard(const std::string& statisticName);
    void OnBoard(const std::string& statisticName, const server::LeaderboardResult& result);
    // The second half of an icon download: the bytes behind the link.
    void DowloadImageFromUrl(const std::string& url, const std::string& textureName,
                             ContentDownloaded onDownloaded, std::function<void()> onFailed);
    // The two error handlers; the first also sends the promotion feed to its local data.
    void OnSharedError(const platform::backend::BackendError& error);
    void OnLoginOrTitleError(const platform::backend::BackendError& error);
    static std::string ErrorText(const platform::backend::BackendError& error);

    std::optional<LoginResult> _loginResult;
    bool _isLoginedBackend = false;
    // Login is tried once per run.
    bool _loginRequested = false;
    std::string _globardHeadShotLeaderBoardName = kHeadShotStatistic;
    std::string _globardKillLeaderBoardName = kKillStatistic;
    Board _globalHeadShotLeaderBoardInfos;
    Board _globalKillLeaderBoardInfos;
    int _headIconIndex = -1;
    // Answers are delivered only while this object lives; handlers check it.
    std::shared_ptr<bool> _alive;
};
