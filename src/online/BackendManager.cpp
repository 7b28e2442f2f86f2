/*
 * Keeps one player's session with the online backend. Start sends a login; its success handler
 * stores the identity, announces it on the named bus and only then asks for own leaderboard
 * places, title data, the profile and the saved records, because those requests need the player
 * id. Answers arrive later through callbacks that write into member fields, ArchiveData or
 * GamePlayData, after which most handlers raise a bus event so that listeners fetch the new state
 * through the getters. Callbacks that capture the manager are wrapped by Guard, which silences
 * them once it is destroyed.
 */
#include "online/BackendManager.h"

#include <charconv>
#include <map>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/LoadingOnces.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"
#include "online/IPromotionFeed.h"
#include "save/ArchiveData.h"
#include "save/GamePlayData.h"

#include "platform/assets/Resources.h"
#include "platform/backend/BackendClient.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Process.h"
#include "platform/engine/Random.h"
#include "platform/engine/SystemInfo.h"
#include "platform/engine/Trace.h"
#include "platform/json/BoundedJson.h"

// [SECTION] Helpers
// [SECTION] Lifecycle and login
// [SECTION] Profile
// [SECTION] Leaderboards
// [SECTION] Statistics
// [SECTION] Cloud record transport
// [SECTION] Title data and promotion feed
// [SECTION] Leaving, analytics and errors

using platform::backend::BackendClient;
using platform::backend::BackendError;
using platform::engine::Debug;

// Non-owning: Awake sets it, and OnDestroy, the destructor or a process reset clears it. Callers
// must expect null before Awake and after teardown.
BackendManager* BackendManager::instance = nullptr;

namespace {

// [SECTION] Helpers

BackendClient& Client() {
    return BackendClient::Instance();
}

void RaiseSelfInfoChanged() {
    // The event carries no arguments, so its listeners must be Callback<>; a non-empty entry of
    // another signature makes the trigger throw. Listeners run before this call returns, so
    // callers store their new values first.
    EventDispatcher::GetInstance().GetEventManagerInstance().TriggerEvent(
        EventStringEnum::OnSelfInfoChanged);
}

// Byte offsets where each character of UTF-8 text starts; a stray byte counts as one.
std::vector<std::size_t> CharacterStarts(const std::string& text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool continuation = (byte & 0xC0) == 0x80;
        // Continuation bytes have the form 10xxxxxx and normally belong to the character before
        // them. The other two tests handle malformed text: a continuation byte at the very start
        // opens a character, and no character grows past four bytes. Five bytes of 0x80 therefore
        // give the starts 0 and 4, while the two bytes C3 A9 give only 0.
        if (!continuation || starts.empty() || i - starts.back() >= 4) {
            starts.push_back(i);
        }
    }
    return starts;
}

// Counts code points, not bytes: a name of four two-byte letters is 8 bytes long but counts as 4.
// The name length limits below rely on this.
std::size_t CharacterCount(const std::string& text) {
    return CharacterStarts(text).size();
}

}  // namespace

// [SECTION] Lifecycle and login

BackendManager::BackendManager() : _alive(std::make_shared<bool>(true)) {
    // The function-local static runs its initialiser once per process, so the reset hook is
    // registered a single time however many managers are constructed. The hook only drops the
    // pointer; it does not delete the object.
    static const bool registered = [] {
        platform::engine::Process::OnReset([] { instance = nullptr; });
        return true;
    }();
    (void)registered;
}

BackendManager::~BackendManager() {
    *_alive = false;
    // Clears the pointer only when it still refers to this object; a manager that woke later has
    // taken it over and must keep it. The same holds for the IPlayerDataBackend registration.
    if (instance == this) {
        instance = nullptr;
    }
    if (IPlayerDataBackend::Current() == this) {
        IPlayerDataBackend::SetCurrent(nullptr);
    }
}

// Returns the present manager if there is one. The pointer is not set here but in Awake, so
// repeated calls yield the same object only once Awake has run.
BackendManager* BackendManager::CreateObject() {
    if (instance != nullptr) {
        return instance;
    }
    platform::engine::GameObject* object = platform::engine::GameObject::Create("BackendManager");
    // Keeps the object across scene loads, so the login and pending answers survive a scene
    // change.
    platform::engine::Object::DontDestroyOnLoad(object);
    return object->AddComponent<BackendManager>();
}

// Takes over both global registrations without looking at earlier holders: the last manager to
// wake is the current one.
void BackendManager::Awake() {
    Debug::Log("BackendManager");
    instance = this;
    IPlayerDataBackend::SetCurrent(this);
}

void BackendManager::Start() {
    Login();
}

void BackendManager::Update() {
    Client().Update();
}

// Repeats the destructor's teardown, because the component may be destroyed in the engine's sense
// before its memory is released. Lowering the flag here stops late answers at that earlier moment.
// Running both is harmless, as each step checks or sets plain state.
void BackendManager::OnDestroy() {
    *_alive = false;
    if (instance == this) {
        instance = nullptr;
    }
    if (IPlayerDataBackend::Current() == this) {
        IPlayerDataBackend::SetCurrent(nullptr);
    }
}

// Wraps a handler so that it does nothing once the manager is gone.
template <typename F>
auto BackendManager::Guard(F handler) {
    // The handlers capture a raw `this`, so they must not run after teardown. Holding the flag
    // weakly covers both stages: after OnDestroy the flag still exists but reads false, and after
    // the destructor lock() yields null. The generic parameter lets one wrapper serve results and
    // errors alike. The lambda is not mutable, so a handler needs a const call operator. With its
    // `auto` return type, Guard has to stay defined above its first use.
    return [alive = std::weak_ptr<bool>(_alive), handler = std::move(handler)](const auto& arg) {
        const auto live = alive.lock();
        if (live && *live) {
            handler(arg);
        }
    };
}

void BackendManager::Login() {
    if (_loginRequested) {
        return;
    }
    // Raised before the request goes out, so a second call while the answer is pending sends
    // nothing. The error handler does not lower it, so a failed login is not repeated by calling
    // Login again.
    _loginRequested = true;
    server::LoginWithCustomIdRequest request;
    // The device identifier serves as the account name, so the same identifier leads back to the
    // same account; createAccount lets the first login from a device succeed by making one.
    request.customId = platform::engine::SystemInfo::deviceUniqueIdentifier();
    request.createAccount = true;
    Client().LoginWithCustomId(
        request, Guard([this](const server::LoginWithCustomIdResult& result) {
            OnLoginSuccess(LoginResult{result.playerId, result.newlyCreated});
        }),
        Guard([this](const BackendError& error) { OnLoginOrTitleError(error); }));
}

void BackendManager::OnLoginSuccess(const LoginResult& result) {
    // The result and the logged-in flag must be set before the event: listeners run inside
    // TriggerEvent and may call GetSelfBackendId, and the requests further down dereference
    // _loginResult without checking it.
    _loginResult = result;
    Debug::Log("LoginResult  Success   " + result.playerId);
    _isLoginedBackend = true;
    EventDispatcher::GetInstance().GetEventManagerInstance().TriggerEvent(
        EventStringEnum::OnBackendLoginSuccess);
    AskOwnPlace(_globardHeadShotLeaderBoardName);
    AskOwnPlace(_globardKillLeaderBoardName);
    LoadTitleData();
    AskProfile();
    DownloadPublisherData();
}

// Without a usable id the answer is the literal text "null", not an empty string, so callers have
// to compare with that text.
std::string BackendManager::GetSelfBackendId() const {
    if (!_isLoginedBackend || !_loginResult || _loginResult->playerId.empty()) {
        return "null";
    }
    return _loginResult->playerId;
}

// [SECTION] Profile

void BackendManager::AskProfile() {
    server::GetPlayerProfileRequest request;
    // Requires a completed login, as _loginResult is dereferenced unchecked; OnLoginSuccess is the
    // caller that guarantees it.
    request.playerId = _loginResult->playerId;
    request.showDisplayName = true;
    request.showLocations = true;
    request.showCreated = true;
    Client().GetPlayerProfile(request, Guard([this](const server::GetPlayerProfileResult& result) {
                                  OnProfile(result.playerProfile);
                              }),
                              Guard([this](const BackendError& error) { OnSharedError(error); }));
}

void BackendManager::OnProfile(const server::PlayerProfile& profile) {
    // Only the first location counts. The optional code is tested before it is read, and a profile
    // without one gives an empty text for the log.
    const std::string firstCountry = !profile.locations.empty() && profile.locations[0].countryCode
                                         ? *profile.locations[0].countryCode
                                         : std::string();
    Debug::Log("PlayerProfile created " + std::to_string(profile.created.value_or(0)) +
               " locations " + std::to_string(profile.locations.size()) + " country " +
               firstCountry);
    // An answer about another player must not overwrite the local name and country, so nothing is
    // stored unless the ids match.
    if (!_loginResult || profile.playerId != _loginResult->playerId) {
        return;
    }
    // A profile without a country leaves the stored code as it was.
    if (!profile.locations.empty() && profile.locations[0].countryCode) {
        ArchiveData::GetInstance().SetSelfCountryCode(*profile.locations[0].countryCode);
        RaiseSelfInfoChanged();
    }
    const auto& name = profile.displayName;
    // The server's name is adopted only if it has at least four characters and is not merely the
    // player id. "Anna" is kept; "Bob", with three, falls through and is replaced by a generated
    // name such as "Player4821".
    if (name && CharacterCount(*name) >= 4 && *name != profile.playerId) {
        selfDisPlayName = *name;
        SetSelfName(*name);
        return;
    }
    const std::string generated =
        "Player" + std::to_string(platform::engine::Random::Range(1000, 10000));
    // The forced flag skips the comparison with the current name, so the generated one is always
    // stored, and sent while the client is logged in.
    UpdateDisplayName(generated, true);
    // Called for its side effect: it refreshes _headIconIndex from the store, and the returned
    // value is not needed.
    GetHeadIconIndex(false);
}

// Brings a name to a length of 3 to 24 characters, or "Guest" for an empty one. One or two
// characters get three spaces appended, so "Al" becomes five characters long. From 25 on, the text
// is cut at the byte where the 25th character starts, which keeps 24 whole characters: with 30
// two-byte letters starts[24] is 48, and the first 48 bytes remain.
std::string BackendManager::NormaliseDisplayName(const std::string& name) {
    const auto starts = CharacterStarts(name);
    if (starts.empty()) {
        return "Guest";
    }
    if (starts.size() <= 2) {
        return name + "   ";
    }
    if (starts.size() >= 25) {
        return name.substr(0, starts[24]);
    }
    return name;
}

void BackendManager::UpdateDisplayName(const std::string& name, bool isMust) {
    if (name == selfDisPlayName && !isMust) {
        return;
    }
    const std::string normalised = NormaliseDisplayName(name);
    // Stored and announced before the login check, so a rename takes effect locally even when
    // offline. If the server accepts the request, its version of the name is stored over this one.
    SetSelfName(normalised);
    if (!Client().IsClientLoggedIn()) {
        return;
    }
    Client().UpdateDisplayName({normalised},
                               Guard([this](const server::UpdateDisplayNameResult& result) {
                                   Debug::Log("Update DisPlayName Success   " + result.displayName);
                                   SetSelfName(result.displayName);
                               }),
                               Guard([this](const BackendError& error) { OnSharedError(error); }));
}

void BackendManager::SetSelfName(const std::string& name) {
    // Both copies are written before the event, so a listener reading either the field or the
    // archive sees the new name.
    selfDisPlayName = name;
    ArchiveData::GetInstance().SetSelfName(name);
    RaiseSelfInfoChanged();
}

std::string BackendManager::GetSelfDisPlayName() {
    // An empty field means the name has not been loaded yet. While the archive's name is empty
    // too, each call reads it again.
    if (selfDisPlayName.empty()) {
        selfDisPlayName = ArchiveData::GetInstance().GetSelfName();
    }
    return selfDisPlayName;
}

// Reads the store on every call, so the cached field cannot lag behind it; the parameter has no
// effect.
int BackendManager::GetHeadIconIndex(bool /*isUpdateNum*/) {
    _headIconIndex = ArchiveData::GetInstance().GetSelfHeadSpriteIndex();
    return _headIconIndex;
}

void BackendManager::ChangeHeadIconIndex(int index) {
    // The store's head-index setter sends the avatar address itself; sending here as well
    // would put the same update on the wire twice.
    ArchiveData::GetInstance().SetSelfHeadSpriteIndex(index);
    RaiseSelfInfoChanged();
}

// Needs a finished login and otherwise logs and drops the address. HeadIndexFromAvatarUrl is the
// reading side: it understands an address only when the whole text is a decimal number.
void BackendManager::ClientUpdateUserAvatarUrl(const std::string& url) {
    if (!_isLoginedBackend) {
        Debug::LogError("Must login backend first!");
        return;
    }
    Client().UpdateAvatarUrl(
        {url}, [](const server::EmptyResult&) {},
        Guard([](const BackendError& error) { Debug::LogError(error.errorMessage); }));
}

// [SECTION] Leaderboards

void BackendManager::AskOwnPlace(const std::string& statisticName) {
    server::GetLeaderboardAroundPlayerRequest request;
    request.statisticName = statisticName;
    request.playerId = _loginResult->playerId;
    // One row around the player is just the player's own row, which is why OnOwnPlace reads only
    // the front of the list.
    request.maxResultsCount = 1;
    Client().GetLeaderboardAroundPlayer(
        request, Guard([this, statisticName](const server::LeaderboardResult& result) {
            OnOwnPlace(statisticName, result);
        }),
        Guard([this](const BackendError& error) { OnSharedError(error); }));
}

void BackendManager::OnOwnPlace(const std::string& statisticName,
                                const server::LeaderboardResult& result) {
    // An empty answer keeps the previous rank info and raises no event.
    if (result.leaderboard.empty() || !_loginResult) {
        return;
    }
    const auto& first = result.leaderboard.front();
    BackendPlayerInfo info;
    const std::string name = GetSelfDisPlayName();
    // Names shorter than three characters are shown as the player id instead.
    info.displayName = CharacterCount(name) >= 3 ? name : _loginResult->playerId;
    // Positions count from zero while ranks count from one: position 0 becomes rank 1.
    info._rank = first.position + 1;
    info.backendId = _loginResult->playerId;
    info._maxRankItemCount = first.statValue;
    if (statisticName == _globardHeadShotLeaderBoardName) {
        _selfHeadShotRankInfo = info;
    } else if (statisticName == _globardKillLeaderBoardName) {
        _selfKillRankInfo = info;
    }
    RaiseSelfInfoChanged();
}

// The avatar address doubles as the head icon index in decimal. The whole text must be a number
// that fits an int: "7" gives 7, whereas "7a", " 7", a real web address or an overflowing
// "99999999999" gives kDefaultHeadIndex. The result is not limited to existing icons, so "-3"
// returns -3.
int BackendManager::HeadIndexFromAvatarUrl(const std::optional<std::string>& avatarUrl) {
    if (!avatarUrl || avatarUrl->empty()) {
        return kDefaultHeadIndex;
    }
    const std::string& text = *avatarUrl;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return kDefaultHeadIndex;
    }
    return value;
}

void BackendManager::DownloadGlobalLeaderBoard() {
    DownloadBoard(_globardHeadShotLeaderBoardName);
}

// Fetches the kill board; the request carries no country filter, despite the method's name.
// GetSelfCountryLeaderBoardInfoList returns the same board.
void BackendManager::DownloadSelfCountryLeaderBoard() {
    DownloadBoard(_globardKillLeaderBoardName);
}

// Asks for the top rows from position 0. The statistic name is copied into the callback, since it
// decides in OnBoard which board the answer fills.
void BackendManager::DownloadBoard(const std::string& statisticName) {
    Debug::Log("DownloadLeaderBoard   " + statisticName);
    server::GetLeaderboardRequest request;
    request.statisticName = statisticName;
    request.startPosition = 0;
    request.maxResultsCount = maxDownloadNum;
    request.show = server::LeaderboardShow{true, true, true};
    Client().GetLeaderboard(request,
                            Guard([this, statisticName](const server::LeaderboardResult& result) {
                                OnBoard(statisticName, result);
                            }),
                            Guard([this](const BackendError& error) { OnSharedError(error); }));
}

void BackendManager::OnBoard(const std::string& statisticName,
                             const server::LeaderboardResult& result) {
    const bool isHeadShot = statisticName == _globardHeadShotLeaderBoardName;
    if (!isHeadShot && statisticName != _globardKillLeaderBoardName) {
        return;
    }
    // Board, own rank and download flag are chosen by the same test, so the three stay in step.
    // The flag is lowered only here, on a successful answer; a failed download leaves it
    // unchanged.
    Board& board = isHeadShot ? _globalHeadShotLeaderBoardInfos : _globalKillLeaderBoardInfos;
    std::optional<BackendPlayerInfo>& self = isHeadShot ? _selfHeadShotRankInfo : _selfKillRankInfo;
    (isHeadShot ? isNeedDownLoadGlobaHeadShotLeaderboard : isNeedDownLoadGlobaKillLeaderboard) =
        false;

    Debug::Log(" statistciName   " + statisticName + " Leaderboard Count " +
               std::to_string(result.leaderboard.size()));
    for (const auto& entry : result.leaderboard) {
        Debug::Log("avatarUrl " + entry.avatarUrl.value_or("") + " displayName " +
                   entry.displayName.value_or("") + " playerId " + entry.playerId + " position " +
                   std::to_string(entry.position) + " value " + std::to_string(entry.statValue) +
                   " locations " + std::to_string(entry.locations.size()));
        BackendPlayerInfo info;
        info.backendId = entry.playerId;
        info.displayName =
            entry.displayName && !entry.displayName->empty() ? *entry.displayName : entry.playerId;
        // Two cases differ: a row without locations is marked "UnKnown", while a location lacking
        // a code gives an empty text.
        info.countryCode = entry.locations.empty()
                               ? std::string("UnKnown")
                               : entry.locations.front().countryCode.value_or("");
        info._rank = entry.position + 1;
        info._maxRankItemCount = entry.statValue;
        info.displayHeadIndex = HeadIndexFromAvatarUrl(entry.avatarUrl);
        // Rows are merged, not replaced: a player already on the board keeps the earlier row, so
        // fresh values for known players require ClearLeaderBoardInfo before the download.
        // Position 99 is rank 100 and is kept; position 100 is rank 101 and is left out.
        if (board.byId.count(info.backendId) == 0 && info._rank <= 100) {
            // byId stores the row's index in entries, so the size must be taken before the
            // push_back.
            board.byId.emplace(info.backendId, board.entries.size());
            board.entries.push_back(info);
        }
        // Outside the filter above on purpose of effect: the player's own info is refreshed even
        // when the row is a duplicate or ranks below 100.
        if (_loginResult && info.backendId == _loginResult->playerId) {
            self = info;
        }
    }
    // Raised once after the whole answer is merged, so listeners never see a half-filled board.
    EventDispatcher::GetInstance().GetEventManagerInstance().TriggerEvent(
        EventStringEnum::OnBackendLeaderBoardChanged);
}

// Returns a copy, so a list being shown does not change under its reader when another answer
// arrives.
std::vector<BackendPlayerInfo> BackendManager::GetHeadShotLeadboardInfoList() const {
    return _globalHeadShotLeaderBoardInfos.entries;
}

std::vector<BackendPlayerInfo> BackendManager::GetSelfCountryLeaderBoardInfoList() const {
    return _globalKillLeaderBoardInfos.entries;
}

// Empty until an answer containing the player's own row has arrived.
std::optional<BackendPlayerInfo> BackendManager::GetSelfHeadShotRankInfo() const {
    return _selfHeadShotRankInfo;
}

std::optional<BackendPlayerInfo> BackendManager::GetSelfKillRankInfo() const {
    return _selfKillRankInfo;
}

// Clears only the chosen board; the player's own rank info and the download flags stay as they
// are.
void BackendManager::ClearLeaderBoardInfo(LeaderBoardType lbt) {
    if (lbt == LeaderBoardType::Kill) {
        _globalKillLeaderBoardInfos.Clear();
    } else if (lbt == LeaderBoardType::HeadShot) {
        _globalHeadShotLeaderBoardInfos.Clear();
    }
}

// [SECTION] Statistics

void BackendManager::UpdateCurrentGameLeaderboard(int num, bool isHeadShoot) {
    // `num` is the gain of one game, but the server receives the new running total: 120 stored
    // plus 5 sends 125. The archive is written first, so gains made while logged out are not lost
    // and are included in the next total that is sent.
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

// Sends `updateValue` unchanged, so callers pass the total and not the increase. Without a login
// the value is logged as unsent and not queued.
void BackendManager::UpdatePlayerStatistics(int updateValue,
                                            const std::string& targetLeaderboardName) {
    if (!_isLoginedBackend) {
        Debug::LogError(" Not LoginedBackend ");
        return;
    }
    Debug::Log("UpdatePlayerStatistics    " + targetLeaderboardName);
    server::UpdatePlayerStatisticsRequest request;
    request.statistics.push_back({targetLeaderboardName, updateValue});
    Client().UpdatePlayerStatistics(
        request, Guard([](const server::EmptyResult&) { Debug::Log("Complete"); }),
        Guard([this](const BackendError& error) { OnSharedError(error); }));
}

// [SECTION] Cloud record transport

void BackendManager::DownloadPublisherData() {
    server::GetUserPublisherDataRequest request;
    request.playerId = _loginResult->playerId;
    Client().GetUserPublisherData(request,
                                  Guard([this](const server::GetUserPublisherDataResult& result) {
                                      Debug::Log("ClientGetUserPublisherData   success");
                                      // Raised before the records are handed over, so code called
                                      // from DealBackendSavedData already sees the download as
                                      // done. A failed download leaves it untouched.
                                      isFirstDownDownData = true;
                                      // GamePlayData takes plain key and value texts, so only the
                                      // value of each server record is passed on.
                                      std::map<std::string, std::string> entries;
                                      for (const auto& [key, record] : result.data) {
                                          entries.emplace(key, record.value);
                                      }
                                      GamePlayData::DealBackendSavedData(entries);
                                  }),
                                  Guard([this](const BackendError& error) {
                                      Debug::Log("Got error getting Regular Publisher Data:");
                                      OnSharedError(error);
                                  }));
}

void BackendManager::UpdateUserPublisherData_Client(const std::string& key,
                                                    const std::string& value) {
    // Without a login the write is dropped silently and not queued; the caller gets no sign of it.
    if (!_isLoginedBackend) {
        return;
    }
    server::UpdateUserPublisherDataRequest request;
    request.data.emplace(key, value);
    request.permission = server::UserDataPermission::Public;
    Client().UpdateUserPublisherData(
        request, Guard([](const server::UpdateUserPublisherDataResult&) {
            Debug::Log("Complete setting Regular User Publisher Data");
        }),
        Guard([this](const BackendError& error) {
            Debug::LogError("Error setting Regular User Publisher Data");
            OnSharedError(error);
        }));
}

// [SECTION] Title data and promotion feed

void BackendManager::LoadTitleData() {
    std::shared_ptr<const platform::assets::Asset> feed;
    // The built-in feed is applied first, so promotions have data before the server answers. A
    // failing load may show up as an exception or as a null asset; both are logged and the title
    // data request still goes out.
    try {
        feed = platform::assets::Resources::Load(kHighlyPromotionResource);
    } catch (const std::exception& error) {
        Debug::LogError(std::string("the built-in promotion feed cannot be read: ") + error.what());
    }
    if (feed) {
        DealHighlyPromotionMessages(std::string(feed->text()));
    } else {
        Debug::LogError(std::string("the built-in promotion feed '") + kHighlyPromotionResource +
                        "' is missing");
    }
    server::GetTitleDataRequest request;
    request.keys = {kOpenPromotionKey};
    Client().GetTitleData(request, Guard([](const server::GetTitleDataResult& result) {
                              for (const auto& [key, value] : result.data) {
                                  if (key == kOpenPromotionKey) {
                                      // Any value other than exactly "0" switches promotions on,
                                      // an empty text included. If the key is absent from the
                                      // answer, the setting keeps its value.
                                      ArchiveData::OpenPromotion = value != "0";
                                  }
                              }
                          }),
                          Guard([this](const BackendError& error) {
                              Debug::Log("Got error getting Regular Title Data:");
                              OnLoginOrTitleError(error);
                          }));
}

void BackendManager::DealHighlyPromotionMessages(const std::string& message) {
    // Parsing is asked not to throw; text that cannot be parsed is then turned away by the
    // is_object() test, together with valid JSON that is an array or a plain number.
    const auto json = platform::json::BoundedJson::Parse(message, nullptr, false);
    if (json.is_object()) {
        if (const auto it = json.find("ShowInterval"); it != json.end()) {
            // The interval may come as a number or as text: 30 and "30" both give 30. "30s" does
            // not parse to its end, so it is ignored and the earlier interval stays, as it does
            // for any other type.
            if (it->is_number_integer()) {
                showInterval = it->get<int>();
            } else if (it->is_string()) {
                int value = 0;
                const std::string text = it->get<std::string>();
                const auto [end, error] =
                    std::from_chars(text.data(), text.data() + text.size(), value);
                if (error == std::errc() && end == text.data() + text.size()) {
                    showInterval = value;
                }
            }
        }
        // Applied only if LoadingOnces exists at this moment; otherwise the value is skipped and
        // not kept for later. Numbers above zero mean true.
        if (const auto it = json.find("IsStartRecommented");
            it != json.end() && it->is_number_integer() && LoadingOnces::Instance != nullptr) {
            LoadingOnces::Instance->isFirstAppShowHighRecommented = it->get<long long>() > 0;
        }
    } else {
        Debug::LogError("the promotion feed text is not a JSON object");
    }
    // The feed receives the raw text, whatever the parse above made of it, and does its own
    // reading. It is updated before the event, so listeners find it filled.
    if (IPromotionFeed* feed = IPromotionFeed::Current()) {
        feed->ApplyJsonData(true, message);
    }
    EventDispatcher::GetInstance().GetEventManagerInstance().TriggerEvent(
        EventStringEnum::OnHighlyRecommentedDataDownload);
}

void BackendManager::DownLoadHighlyPromotionImageFromFileManagement(const std::string& textureName,
                                                                    ContentDownloaded onDownloaded,
                                                                    ContentFailed onFailed) {
    // Shared by both steps of the download, the address request and the content request. It holds
    // copies because it runs after this method has returned, and it tests for an empty callback so
    // that the steps can call it unconditionally.
    auto failed = [onFailed, textureName] {
        if (onFailed) {
            onFailed(textureName);
        }
    };
    // Exactly one of the two callbacks is meant to follow, but neither runs if the manager is
    // destroyed first, as Guard swallows the answer.
    Client().GetContentDownloadUrl(
        {textureName, "GET"},
        Guard([this, textureName, onDownloaded,
               failed](const server::GetContentDownloadUrlResult& result) {
            DowloadImageFromUrl(result.url, textureName, onDownloaded, failed);
        }),
        Guard([this, failed](const BackendError& error) {
            OnSharedError(error);
            failed();
        }));
}

void BackendManager::DowloadImageFromUrl(const std::string& url, const std::string& textureName,
                                         ContentDownloaded onDownloaded,
                                         std::function<void()> onFailed) {
    Client().DownloadContent(url, Guard([textureName, onDownloaded](const ContentBytes& bytes) {
                                 Debug::Log("DownLoadSuccess");
                                 if (onDownloaded) {
                                     onDownloaded(textureName, bytes);
                                 }
                             }),
                             Guard([this, onFailed](const BackendError& error) {
                                 OnSharedError(error);
                                 // Called without a test, so `onFailed` must hold a function; the
                                 // lambda built by the caller above always does.
                                 onFailed();
                             }));
}

// [SECTION] Leaving, analytics and errors

void BackendManager::ClearBackendData() {
    // Affects the client's credentials only: the stored login result and the login flags of this
    // object remain.
    Client().ForgetAllCredentials();
}

void BackendManager::TriggerCustomEvent(const std::string& analystics) {
    // Only writes to the local trace, so it works without a login.
    platform::engine::Trace::Record("analytics", analystics);
}

std::string BackendManager::ErrorText(const BackendError& error) {
    return "Backend Error CallBack " + error.ErrorName() +
           " request Error Des: " + error.GenerateErrorReport();
}

void BackendManager::OnSharedError(const BackendError& error) {
    Debug::LogError(ErrorText(error));
}

// Login and title data share this handler because either failure leaves the feed without server
// data. After a failed login LoadTitleData is not reached, so the feed is told here to load its
// local copy. With no feed registered, the error is just logged.
void BackendManager::OnLoginOrTitleError(const BackendError& error) {
    Debug::LogError(ErrorText(error));
    if (IPromotionFeed* feed = IPromotionFeed::Current()) {
        feed->LoadFromLocalJsonData();
    }
}
