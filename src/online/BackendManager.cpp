#include "online/BackendManager.h"

#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"
#include "save/ArchiveData.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Process.h"
#include "platform/engine/Trace.h"

using platform::engine::Debug;

BackendManager* BackendManager::instance = nullptr;

namespace {

void RaiseSelfInfoChanged() {
    EventDispatcher::GetInstance().GetEventManagerInstance().TriggerEvent(
        EventStringEnum::OnSelfInfoChanged);
}

}  // namespace

BackendManager::BackendManager() : _alive(std::make_shared<bool>(true)) {
    static const bool registered = [] {
        platform::engine::Process::OnReset([] { instance = nullptr; });
        return true;
    }();
    (void)registered;
}

BackendManager::~BackendManager() {
    *_alive = false;
    if (instance == this) {
        instance = nullptr;
    }
    if (IPlayerDataBackend::Current() == this) {
        IPlayerDataBackend::SetCurrent(nullptr);
    }
}

void BackendManager::Awake() {
    Debug::Log("BackendManager");
    instance = this;
    IPlayerDataBackend::SetCurrent(this);
}

void BackendManager::Start() {
    Login();
}

void BackendManager::Update() {}

void BackendManager::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
    if (IPlayerDataBackend::Current() == this) {
        IPlayerDataBackend::SetCurrent(nullptr);
    }
}

std::string BackendManager::GetSelfBackendId() const {
    if (!_isLoginedBackend || !_loginResult || _loginResult->playerId.empty()) {
        return "null";
    }
    return _loginResult->playerId;
}

void BackendManager::UpdateDisplayName(const std::string& name, bool isMust) {
    if (name == selfDisPlayName && !isMust) {
        return;
    }
    SetSelfName(NormaliseDisplayName(name));
}

void BackendManager::SetSelfName(const std::string& name) {
    selfDisPlayName = name;
    ArchiveData::GetInstance().SetSelfName(name);
    RaiseSelfInfoChanged();
}

std::string BackendManager::GetSelfDisPlayName() {
    if (selfDisPlayName.empty()) {
        selfDisPlayName = ArchiveData::GetInstance().GetSelfName();
    }
    return selfDisPlayName;
}

int BackendManager::GetHeadIconIndex(bool /*isUpdateNum*/) {
    _headIconIndex = ArchiveData::GetInstance().GetSelfHeadSpriteIndex();
    return _headIconIndex;
}

void BackendManager::ChangeHeadIconIndex(int index) {
    ArchiveData::GetInstance().SetSelfHeadSpriteIndex(index);
    RaiseSelfInfoChanged();
}

void BackendManager::ClientUpdateUserAvatarUrl(const std::string& /*url*/) {
    if (!_isLoginedBackend) {
        Debug::LogError("Must login backend first!");
    }
}

void BackendManager::DownloadGlobalLeaderBoard() {
    DownloadBoard(_globardHeadShotLeaderBoardName);
}

void BackendManager::DownloadSelfCountryLeaderBoard() {
    DownloadBoard(_globardKillLeaderBoardName);
}

std::vector<BackendPlayerInfo> BackendManager::GetHeadShotLeadboardInfoList() const {
    return _globalHeadShotLeaderBoardInfos.entries;
}

std::vector<BackendPlayerInfo> BackendManager::GetSelfCountryLeaderBoardInfoList() const {
    return _globalKillLeaderBoardInfos.entries;
}

std::optional<BackendPlayerInfo> BackendManager::GetSelfHeadShotRankInfo() const {
    return _selfHeadShotRankInfo;
}

std::optional<BackendPlayerInfo> BackendManager::GetSelfKillRankInfo() const {
    return _selfKillRankInfo;
}

void BackendManager::ClearLeaderBoardInfo(LeaderBoardType lbt) {
    if (lbt == LeaderBoardType::Kill) {
        _globalKillLeaderBoardInfos.Clear();
    } else if (lbt == LeaderBoardType::HeadShot) {
        _globalHeadShotLeaderBoardInfos.Clear();
    }
}

void BackendManager::UpdateCurrentGameLeaderboard(int num, bool isHeadShoot) {
    auto& archive = ArchiveData::GetInstance();
    if (isHeadShoot) {
        const int total = archive.GetHeadshotNum() + num;
        archive.SetHeadshotNum(total);
        UpdatePlayerStatistics(total, _globardHeadShotLeaderBoardName);
    } else {
        const int total = archive.GetKillNum() + num;
        archive.SetKillNum(total);
        UpdatePlayerStatistics(total, _globardKillLeaderBoardName);
    }
}

void BackendManager::UpdatePlayerStatistics(int /*updateValue*/,
                                            const std::string& /*targetLeaderboardName*/) {
    if (!_isLoginedBackend) {
        Debug::LogError(" Not LoginedBackend ");
    }
}

void BackendManager::UpdateUserPublisherData_Client(const std::string& /*key*/,
                                                    const std::string& /*value*/) {}

void BackendManager::LoadTitleData() {}

void BackendManager::DealHighlyPromotionMessages(const std::string& /*message*/) {}

void BackendManager::DownLoadHighlyPromotionImageFromFileManagement(
    const std::string& /*textureName*/, ContentDownloaded /*onDownloaded*/,
    ContentFailed /*onFailed*/) {}

void BackendManager::ClearBackendData() {}

void BackendManager::TriggerCustomEvent(const std::string& analystics) {
    platform::engine::Trace::Record("analytics", analystics);
}

std::string BackendManager::NormaliseDisplayName(const std::string& name) {
    return name.empty() ? std::string("Guest") : name;
}

int BackendManager::HeadIndexFromAvatarUrl(const std::optional<std::string>& /*avatarUrl*/) {
    return kDefaultHeadIndex;
}

void BackendManager::Login() {}
void BackendManager::OnLoginSuccess(const LoginResult& /*result*/) {}
void BackendManager::AskOwnPlace(const std::string& /*statisticName*/) {}
void BackendManager::AskProfile() {}
void BackendManager::DownloadPublisherData() {}
void BackendManager::DownloadBoard(const std::string& /*statisticName*/) {}
void BackendManager::OnSharedError(const platform::backend::BackendError& /*error*/) {}
void BackendManager::OnLoginOrTitleError(const platform::backend::BackendError& /*error*/) {}
std::string BackendManager::ErrorText(const platform::backend::BackendError& /*error*/) {
    return {};
}
