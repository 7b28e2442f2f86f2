#include "save/GamePlayData.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameConfig.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"
#include "save/ArchiveData.h"
#include "save/IPlayerDataBackend.h"
#include "save/MapSettings.h"
#include "save/WeaponManager.h"

#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"

using platform::engine::Debug;
using platform::engine::PlayerPrefs;

const std::string GamePlayData::savedDataVersion = "SavedDataVersion";
const std::string GamePlayData::weapon = "Weapon";
const std::string GamePlayData::money = "PlayerMoney";
const std::string GamePlayData::mapLevel = "PlayerMapLevel";
const std::string GamePlayData::mapIsLocked = "MapIsUnlocked";
const std::string GamePlayData::headshotNum = "HeadshotNum";
const std::string GamePlayData::killNum = "KillNum";
const std::string GamePlayData::headIndex = "HeadIndex";
const std::string GamePlayData::isNeedDownLoadLeaderboard = "IsNeedDownLoadLeaderboard";
const std::string GamePlayData::grenadeNum = "Grenade";
const std::string GamePlayData::healthNum = "Health";

namespace {

// [SECTION] Text helpers

// A JSON string literal. Invalid UTF-8 is replaced rather than thrown on, so any stored text
// yields a valid record.
std::string Quote(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A decimal int32 with optional sign and surrounding blanks.
std::optional<int> ParseInt(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The integer pieces of a comma-separated list, in order; pieces that do not parse are skipped.
std::vector<int> IntegerPieces(const std::string& list) {
    std::vector<int> values;
    std::string_view rest = list;
    while (true) {
        const auto comma = rest.find(',');
        if (const auto value = ParseInt(rest.substr(0, comma))) {
            values.push_back(*value);
        }
        if (comma == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(comma + 1);
    }
    return values;
}

std::string JoinMapValues(int (ArchiveData::*read)(const std::string&) const) {
    const auto& archive = ArchiveData::GetInstance();
    std::string text;
    for (int map = 1; map <= GameConfig::totalMapNum; ++map) {
        if (map > 1) {
            text += ',';
        }
        text += std::to_string((archive.*read)(MapSettings::MapName(map)));
    }
    return text;
}

bool CanUpload(IPlayerDataBackend* backend) {
    return backend != nullptr && backend->IsFirstDownDownData();
}

std::string CloudKey() {
    IPlayerDataBackend* backend = IPlayerDataBackend::Current();
    return backend != nullptr ? backend->CloudDataKey() : GamePlayData::defaultCloudDataKey;
}

// [SECTION] Record check

// A downloaded record, checked field by field before anything is applied.
struct CloudRecord {
    int version = 0;
    std::string weapon;
    int money = 0;
    std::string mapLevel;
    std::string mapIsLocked;
    int headshotNum = 0;
    int killNum = 0;
    int headIndex = 0;
    int isNeedDownLoadLeaderboard = 0;
    int grenadeNum = 0;
    int healthNum = 0;
};

// Numbers may arrive as JSON integers or as decimal text (readers of this record have always
// taken members as text).
bool ReadNumber(const nlohmann::json& record, const std::string& name, int& out,
                std::string& error) {
    const auto it = record.find(name);
    if (it == record.end()) {
        error = "\"" + name + "\" is missing";
        return false;
    }
    if (it->is_number_integer()) {
        if (*it < std::numeric_limits<int>::min() || *it > std::numeric_limits<int>::max()) {
            error = "\"" + name + "\" is out of range";
            return false;
        }
        out = it->get<int>();
        return true;
    }
    if (it->is_string()) {
        if (const auto value = ParseInt(it->get_ref<const std::string&>())) {
            out = *value;
            return true;
        }
    }
    error = "\"" + name + "\" is not a whole number";
    return false;
}

bool ReadText(const nlohmann::json& record, const std::string& name, std::string& out,
              std::string& error) {
    const auto it = record.find(name);
    if (it == record.end()) {
        error = "\"" + name + "\" is missing";
        return false;
    }
    if (!it->is_string()) {
        error = "\"" + name + "\" is not text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

std::optional<CloudRecord> CheckRecord(const std::string& text, std::string& error) {
    const auto document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        error = "the record is not valid JSON";
        return std::nullopt;
    }
    if (!document.is_object()) {
        error = "the record is not a JSON object";
        return std::nullopt;
    }
    CloudRecord r;
    const bool ok = ReadNumber(document, GamePlayData::savedDataVersion, r.version, error) &&
                    ReadText(document, GamePlayData::weapon, r.weapon, error) &&
                    ReadNumber(document, GamePlayData::money, r.money, error) &&
                    ReadText(document, GamePlayData::mapLevel, r.mapLevel, error) &&
                    ReadText(document, GamePlayData::mapIsLocked, r.mapIsLocked, error) &&
                    ReadNumber(document, GamePlayData::headshotNum, r.headshotNum, error) &&
                    ReadNumber(document, GamePlayData::killNum, r.killNum, error) &&
                    ReadNumber(document, GamePlayData::headIndex, r.headIndex, error) &&
                    ReadNumber(document, GamePlayData::isNeedDownLoadLeaderboard,
                               r.isNeedDownLoadLeaderboard, error) &&
                    ReadNumber(document, GamePlayData::grenadeNum, r.grenadeNum, error) &&
                    ReadNumber(document, GamePlayData::healthNum, r.healthNum, error);
    if (!ok) {
        return std::nullopt;
    }
    return r;
}

void ApplyRecord(const CloudRecord& r) {
    auto& archive = ArchiveData::GetInstance();

    PlayerPrefs::SetString(WeaponManager::ownershipKey, r.weapon);
    if (WeaponManager::Instance != nullptr) {
        WeaponManager::Instance->InitWeapon();
    }
    archive.SetPlayerMoney(r.money);

    Debug::Log(r.mapLevel + "  mapLevels");
    int map = 1;
    for (const int level : IntegerPieces(r.mapLevel)) {
        archive.SetMapLevel(MapSettings::MapName(map++), level);
    }
    Debug::Log(r.mapIsLocked + "  maplocks");
    map = 1;
    for (const int flag : IntegerPieces(r.mapIsLocked)) {
        archive.SetADUnLockMap(MapSettings::MapName(map++), flag);
    }

    archive.SetHeadshotNum(r.headshotNum);
    archive.SetKillNum(r.killNum);
    archive.SetSelfHeadSpriteIndex(r.headIndex);
    archive.SetIsNeedDownLoadLeaderboard(r.isNeedDownLoadLeaderboard);
    archive.SetGrenadeNum(r.grenadeNum);
    archive.SetHealthNum(r.healthNum);
    archive.SetLocalSavedVersion(r.version);

    auto& bus = EventDispatcher::GetInstance().GetEventManagerInstance();
    bus.TriggerEvent(EventStringEnum::OnSelfInfoChanged);
    bus.TriggerEvent(EventStringEnum::OnUnlockWeaponChanged);
    bus.TriggerEvent(EventStringEnum::OnUnlockMapByMoney);
    bus.TriggerEvent(EventStringEnum::OnMoneyNumChanged, 0);
}

}  // namespace

// [SECTION] Upload
void GamePlayData::AddLocalDataVersion() {
    auto& archive = ArchiveData::GetInstance();
    archive.SetLocalSavedVersion(archive.GetLocalSavedVersion() + 1);
}

std::string GamePlayData::BuildCloudDataText(int version) {
    auto& archive = ArchiveData::GetInstance();
    std::string text = "{";
    text += Quote(savedDataVersion) + ":" + std::to_string(std::max(version, 1));
    text +=
        ", " + Quote(weapon) + ":" + Quote(PlayerPrefs::GetString(WeaponManager::ownershipKey, ""));
    text += "," + Quote(money) + ":" + std::to_string(archive.GetPlayerMoney());
    text += ", " + Quote(mapLevel) + ":" + Quote(JoinMapValues(&ArchiveData::GetMapLevel));
    text += ", " + Quote(mapIsLocked) + ":" + Quote(JoinMapValues(&ArchiveData::GetADUnLockMap));
    text += "," + Quote(headshotNum) + ":" + std::to_string(archive.GetHeadshotNum());
    text += "," + Quote(killNum) + ":" + std::to_string(archive.GetKillNum());
    text += "," + Quote(headIndex) + ":" + std::to_string(archive.GetPlayCurrentHeadIcon());
    text += "," + Quote(isNeedDownLoadLeaderboard) + ":" +
            std::to_string(archive.GetIsNeedDownLoadLeaderboard());
    text += "," + Quote(grenadeNum) + ":" + std::to_string(archive.GetGrenadeNum());
    text += "," + Quote(healthNum) + ":" + std::to_string(archive.GetHealthNum());
    text += "}";
    return text;
}

void GamePlayData::SaveCloudData() {
    auto& archive = ArchiveData::GetInstance();
    IPlayerDataBackend* backend = IPlayerDataBackend::Current();
    int version = archive.GetLocalSavedVersion();
    const bool upload = CanUpload(backend);
    if (upload) {
        ++version;
        archive.SetLocalSavedVersion(version);
    }
    const std::string text = BuildCloudDataText(version);
    if (upload) {
        backend->UpdateUserPublisherData_Client(backend->CloudDataKey(), text);
    } else {
        Debug::Log("Cannot Upload Data");
    }
}

// [SECTION] Merge
void GamePlayData::DealBackendSavedData(const std::map<std::string, std::string>& result) {
    const int localVersion = ArchiveData::GetInstance().GetLocalSavedVersion();
    const std::string key = CloudKey();
    const auto entry = result.find(key);
    if (entry == result.end()) {
        Debug::Log("SavedData" + std::string(40, ' ') + "1");
        SaveCloudData();
        return;
    }
    Debug::Log("DealBackendSavedData    DealBackendSavedData     " + key);

    std::string error;
    const auto record = CheckRecord(entry->second, error);
    if (!record) {
        Debug::LogError("DealBackendSavedData: " + error + "; the downloaded record is ignored");
        return;
    }
    Debug::Log("DealBackendSavedData localVersion " + std::to_string(localVersion) +
               "   savedVersion  " + std::to_string(record->version));
    if (record->version < localVersion) {
        SaveCloudData();
        return;
    }
    ApplyRecord(*record);
}
